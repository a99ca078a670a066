#pragma once

#include "common/widgets/gesture/GestureTypes.h"
#include "common/widgets/gfx/TextPainter.h"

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
    // The month's keyboard day: a ring along the cell's edge, clear of the number.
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
    // The keyboard's ring keeps this much space from the number's glyphs; on a disc it is the
    // disc's colour darkened by this factor (as a pill button's).
    static constexpr qreal ringGap = 1;
    static constexpr int ringDarker = 150;

    explicit MonthCalendarDayCell(Options options, QWidget *parent = nullptr);
    ~MonthCalendarDayCell() override;

    void setOptions(Options options);
    const Options &options() const { return _options; }
    bool isClickable() const;
    // `enter` while the pointer is over a clickable cell, else `exit`.
    GestureEvents hoverState() const { return _hover; }

    QSize sizeHint() const override;
    // Where the number's glyphs lie in the cell; empty without text.
    QRectF textInk() const;
    // The corner radius of a ring along `box`'s edge, inside it, whose inner edge keeps `gap`
    // from `ink`: as round as the box allows when the text leaves room, squarer as the text
    // reaches towards the corners.
    static qreal ringRadius(const QRectF &box, const QRectF &ink, qreal gap);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    gfx::TextBlock textBlock() const;
    // The line the text is painted in: centred in the cell, above 1 of padding.
    QRectF textBox() const;

    Options _options;
    GestureEvents _hover = GestureEvents::exit;
    GestureCore *_gesture = nullptr;
};
