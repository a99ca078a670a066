#pragma once

#include "common/widgets/gesture/GestureTypes.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class GestureCore;

// What a cell draws behind its text: nothing, a filled disc, or the line under a day name.
enum class DayCellShape { none, circle, bottomBorder };

struct MonthCalendarDayCellOptions
{
    int month = 0; // month of the grid
    qreal width = 20;
    qreal height = 20;
    QString text;
    QRgb textColor = 0xFF000000;
    qreal fontSize = 12;
    int fontWeight = 400;
    QDateTime day; // null for day-name cells
    DayCellShape shape = DayCellShape::none;
    QRgb shapeColor = 0;
    std::optional<QRgb> backgroundColor;
    // The month's keyboard day: a ring round the disc.
    bool focusRing = false;
    // Both receive the cell's day. A cell with neither takes no pointer input.
    std::function<void(const QDateTime &)> onTap;
    std::function<void(const QDateTime &)> onDoubleTap;
};

// One cell of a month grid: a day number or a day-name letter, centred, on the cell's disc or
// above its bottom line, on the column's background. A clickable cell shows a dark disc while
// the pointer is over it and reports clicks and double clicks (a single click waits for the
// double-click delay, as the gesture wrapper does).
class MonthCalendarDayCell : public QWidget
{
    Q_OBJECT
public:
    using Options = MonthCalendarDayCellOptions;

    static constexpr QRgb hoverColor = 0x28000000;
    static constexpr QRgb bottomBorderColor = 0xFFDCDCDC;

    explicit MonthCalendarDayCell(Options options, QWidget *parent = nullptr);
    ~MonthCalendarDayCell() override;

    void setOptions(Options options);
    const Options &options() const { return _options; }
    bool isClickable() const;
    // `enter` while the pointer is over a clickable cell, else `exit`.
    GestureEvents hoverState() const { return _hover; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
    GestureEvents _hover = GestureEvents::exit;
    GestureCore *_gesture = nullptr;
};
