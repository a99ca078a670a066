#pragma once

#include "common/core/charts/ChartSeries.h"

#include <array>

// The colours of the dashboard's charts. They carry meaning and are the same wherever a
// status or a year is shown (Material Design palette).
namespace DashboardColors {

// Current year, prepared requests, registered customers.
inline constexpr ChartColor blueAccent = 0xFF448AFF;
// Previous year.
inline constexpr ChartColor lightBlueAccent = 0xFF40C4FF;
// Customers not registered: blue accent at 60 % opacity.
inline constexpr ChartColor blueAccent60 = 0x99448AFF;
// Sent requests, validated amounts.
inline constexpr ChartColor amber = 0xFFFFC107;
// Paid requests, paid amounts.
inline constexpr ChartColor lightGreen = 0xFF8BC34A;
// Cancelled requests.
inline constexpr ChartColor blueGrey = 0xFF607D8B;
// Rejected requests.
inline constexpr ChartColor red = 0xFFF44336;

// Texts of the charts: titles and axis labels.
inline constexpr ChartColor titleBlue = 0xFF4978B4;
inline constexpr ChartColor axisText = 0xFF282828;
// Black at 26 %: the left and bottom sides of the plot.
inline constexpr ChartColor frame = 0x42000000;
// The grey of the customer counts.
inline constexpr ChartColor grey = 0xFF9E9E9E;
// A notice shown in place of figures that could not be read.
inline constexpr ChartColor noticeRed = 0xFFC62828;

// The colours a serie without one may be given: red, pink, purple, deep purple, indigo,
// blue, light blue, cyan, teal, green, light green, lime, yellow, amber, orange, deep orange,
// brown, blue grey.
inline constexpr std::array<ChartColor, 18> palette{
    0xFFF44336, 0xFFE91E63, 0xFF9C27B0, 0xFF673AB7, 0xFF3F51B5, 0xFF2196F3,
    0xFF03A9F4, 0xFF00BCD4, 0xFF009688, 0xFF4CAF50, 0xFF8BC34A, 0xFFCDDC39,
    0xFFFFEB3B, 0xFFFFC107, 0xFFFF9800, 0xFFFF5722, 0xFF795548, 0xFF607D8B};

} // namespace DashboardColors
