#pragma once

#include "common/widgets/input/decoration/FieldDecoration.h"

#include <QMargins>
#include <QRect>
#include <QSize>

class QPainter;

// How a decorated field is drawn at one moment: the decoration, the state flags and the spaces
// around it.
struct FieldFrameLook
{
    FieldDecoration decoration;
    bool focused = false;
    bool empty = false;
    bool enabled = true;
    bool hovered = false;
    QMargins padding{};      // outside the frame (and its error line)
    QMargins innerPadding{}; // between the frame's content insets and the content row
};

// The geometry and painting of a field frame (label, fill, border, hint, error line), as the
// kit's text field decorator lays them out. Pure: the widget base `DecoratedField` uses it.
class FieldFrame
{
public:
    struct Geometry
    {
        QRect container; // the framed box (fill and border)
        QRect content;   // where the content row goes
        QRect label;     // the floating label's line (empty when none)
        QRect error;     // the error line (empty when none)
        int height = 0;  // the whole field, outer padding included
    };

    // The layout for a field `width` wide whose content row wants `contentSize`.
    static Geometry layout(const FieldFrameLook &look, QSize contentSize, int width);
    // The width the field wants for a content row of `contentSize`.
    static int preferredWidth(const FieldFrameLook &look, QSize contentSize);

    // The fill of the container for the state (transparent when not filled).
    static QRgb fillColor(const FieldFrameLook &look);

    static void paint(QPainter &painter, const FieldFrameLook &look, const Geometry &geometry);
    // The label as `paint` draws it: the whole text, or cut with an ellipsis where its line is
    // too short.
    static QString shownLabel(const FieldFrameLook &look, const Geometry &geometry);
};
