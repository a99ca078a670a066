#pragma once

#include "common/widgets/gfx/zuRectangle.h"
#include "common/widgets/kit/TextStyle.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

// Text measurement.
class gfxUtils
{
public:
    // Width and height of `text` laid out left to right, no width limit, at most `maxLines`.
    static QSizeF textSize(const QString &text, const kit::TextStyle &style, int maxLines = 1);
};

// Filled, anti-aliased drawing on a painter. Every shape draws nothing for a fully transparent
// colour (0x00000000).
class skiaDraw
{
public:
    static void circle(QPainter &canvas, QPointF center, QRgb color, qreal radius);
    // Text centred on `center`.
    static void text(QPainter &canvas, const QString &text, QRgb color, QPointF center,
                     qreal fontSize, int textWeight = 400);
    // 11-px text in 0xDD000000, left-aligned, centred vertically, elided with ".".
    static void textRect(QPainter &canvas, const zuRectangle &rect, const QString &text);
    // Filled ellipse inscribed in the rectangle.
    static void arc(QPainter &canvas, const zuRectangle &rect, QRgb color);
    // Triangles start at the canvas origin: they use the rectangle's width and height only.
    static void triangleDown(QPainter &canvas, const zuRectangle &rect, QRgb color);
    static void triangleUp(QPainter &canvas, const zuRectangle &rect, QRgb color);
    static void rectangle(QPainter &canvas, const zuRectangle &rect, QRgb color);
};

class skiaUtils
{
public:
    // Largest whole font size from 1 to 100 at which `text` fits the box.
    static int adjustTextSizeInBound(QSizeF box, const QString &text);
};
