#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "common/widgets/kit/KitTime.h"

// Fixture for kit widget tests: immediate animations, a manual kit clock, and a white host
// window shown on the offscreen platform.
class KitWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts `widget` in the host window at (0, 0) with its size hint (or `size`), and shows it.
    template <typename W> W *place(W *widget, QSize size = {})
    {
        placeWidget(widget, size);
        return widget;
    }
    void placeWidget(QWidget *widget, QSize size);

    kit::ManualClock &clock() { return *_clock; }
    QWidget &host() { return *_host; }

    std::unique_ptr<QWidget> _host;
    std::unique_ptr<kit::ManualClock> _clock;
};

// The colour of one pixel of a widget's grab.
QRgb pixelAt(QWidget *widget, QPoint at);
QRgb pixelAt(const QImage &image, QPoint at);
// Whether any pixel of the rectangle of the grab has exactly `color`.
bool anyPixel(const QImage &image, const QRect &area, QRgb color);
// Whether any pixel differs from `color`.
bool anyPixelOtherThan(const QImage &image, const QRect &area, QRgb color);

// Pointer helpers (real Qt events sent to the widget).
void hover(QWidget *widget, QPoint at = {-1, -1});
void leave(QWidget *widget);

#include <ostream>
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A real double click as platforms deliver it: press, release, double-click press, release.
void doubleClick(QWidget *widget, QPoint at);
