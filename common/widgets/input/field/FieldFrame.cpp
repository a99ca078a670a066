/*
 * Works out where the parts of a decorated field go and paints them, keeping no state of its own.
 * layout() turns the look, the wanted content size and a width into a Geometry, and paint() draws
 * the same look into it; a Geometry made from another look would not fit the label, the border or
 * the error line. Painting goes from back to front: the fill, the border with a gap for the label,
 * then the texts.
 */
#include "common/widgets/input/field/FieldFrame.h"

#include "common/widgets/kit/KitTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The extra room under the floating label of a frame that is not an outline.
constexpr int labelGapBelow = 2;

// An empty string counts as a label here, so layout() still gives it a line although paint() draws
// nothing for it.
bool hasLabel(const FieldDecoration &d)
{
    return d.labelText.has_value();
}

int lineHeight(qreal pixelSize)
{
    return QFontMetrics(kit::font(pixelSize)).height();
}

// The frame's shape does not change with the focus: the enabled border's decides.
bool isOutline(const FieldDecoration &d)
{
    // The general border counts only without an enabled one; with neither, the frame is taken as
    // an underline and the label stays inside.
    const InputBorder shape =
        d.enabledBorder ? *d.enabledBorder : d.border.value_or(InputBorder::underline(0));
    return shape.kind == InputBorderKind::outline;
}

// Lays one colour over another. The channels are not premultiplied, hence the division by the
// resulting alpha. Black at alpha 128 over opaque white: a is 128/255, b is 127/255, alpha is 1
// and each channel becomes 127.
QRgb blend(QRgb over, QRgb under)
{
    const qreal a = qAlpha(over) / 255.0;
    const qreal b = qAlpha(under) / 255.0 * (1 - a);
    const qreal alpha = a + b;
    if (alpha <= 0)
        return 0;
    auto channel = [&](int o, int u) { return qRound((o * a + u * b) / alpha); };
    return qRgba(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
                 channel(qBlue(over), qBlue(under)), qRound(alpha * 255));
}

// The container's outline, for the fill and the frame.
QPainterPath containerPath(const QRectF &box, const InputBorder &border)
{
    QPainterPath path;
    switch (border.kind) {
    case InputBorderKind::outline:
        path.addRoundedRect(box, border.radius, border.radius);
        break;
    case InputBorderKind::underline: {
        // Only the top corners are rounded; the bottom ones stay square where the line runs. The
        // radius is held to half the height: 10 in a box 12 high becomes 6.
        const qreal r = std::min<qreal>(border.radius, box.height() / 2);
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left(), box.top() + r);
        path.quadTo(box.left(), box.top(), box.left() + r, box.top());
        path.lineTo(box.right() - r, box.top());
        path.quadTo(box.right(), box.top(), box.right(), box.top() + r);
        path.lineTo(box.right(), box.bottom());
        path.closeSubpath();
        break;
    }
    case InputBorderKind::none:
        path.addRect(box);
        break;
    }
    return path;
}

void paintOutline(QPainter &painter, const QRectF &container, const InputBorder &border,
                  const QRectF &gap)
{
    if (border.width <= 0 || qAlpha(border.color) == 0)
        return;
    // The pen is centred on its path, so the box shrinks by half the width to keep the whole
    // stroke inside the container: a width of 2 moves the path in by 1.
    const qreal half = border.width / 2;
    const QRectF box = container.adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(box, border.radius, border.radius);
    painter.save();
    if (!gap.isEmpty()) {
        // The label sits in a gap of the top side.
        QPainterPath clip;
        // Drawing is allowed in the container plus 2 on each side, minus the gap, so the stroke
        // breaks off around the label. The restore() below drops this clip; with it still set, the
        // label painted later in the gap would be cut away.
        clip.addRect(container.adjusted(-2, -2, 2, 2));
        QPainterPath hole;
        hole.addRect(gap);
        painter.setClipPath(clip.subtracted(hole));
    }
    painter.setPen(QPen(QColor::fromRgba(border.color), border.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void paintUnderline(QPainter &painter, const QRectF &container, const InputBorder &border)
{
    if (border.width <= 0 || qAlpha(border.color) == 0)
        return;
    const qreal y = container.bottom() - border.width / 2;
    painter.setPen(QPen(QColor::fromRgba(border.color), border.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(container.left(), y), QPointF(container.right(), y));
}

} // namespace

// Places the container, the content row, the label and the error line, then sums up the height.
// The wanted content height makes the container grow, but the width is given and the content is
// fitted to it; widths stop at 0 in a field narrower than its paddings.
FieldFrame::Geometry FieldFrame::layout(const FieldFrameLook &look, QSize contentSize, int width)
{
    using namespace decorationTheme;
    const FieldDecoration &d = look.decoration;
    Geometry g;
    const QMargins pad = look.padding;
    const QMargins insets = d.contentPadding + look.innerPadding;
    const bool label = hasLabel(d);
    const int labelLine = label ? lineHeight(labelFontSize) : 0;
    const bool outline = isOutline(d);
    // An outline's label straddles its top side; other frames keep it inside, above the text.
    const int topReserve = outline ? labelLine / 2 : 0;
    const int labelBlock = outline ? 0 : (label ? labelLine + labelGapBelow : 0);

    int containerHeight = insets.top() + labelBlock + contentSize.height() + insets.bottom();
    if (!d.dense)
        containerHeight = std::max(containerHeight, minFrameHeight);
    const int containerWidth = std::max(0, width - pad.left() - pad.right());
    g.container = QRect(pad.left(), pad.top() + topReserve, containerWidth, containerHeight);

    // Without a label to show, the room a frame keeps above the text for one is not the text's:
    // the text lies in the middle of the frame, not on its bottom border.
    const bool roomForLabel = (label && !d.labelText->isEmpty()) || insets.top() <= insets.bottom();
    // Example without a label, with insets of 20 above and 8 below, a container 48 high and
    // content 20 high: the space starts at 8 and is 48 - 8 - 8 = 32 high, so the content starts at
    // 8 + 6 = 14 and leaves 14 below.
    const int contentTop =
        g.container.top() + (roomForLabel ? insets.top() + labelBlock : insets.bottom());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge below
    // it.
    const int contentSpace = g.container.bottom() + 1 - insets.bottom() - contentTop;
    const int contentHeight = std::min(std::max(0, contentSpace), contentSize.height());
    g.content = QRect(g.container.left() + insets.left(),
                      contentTop + std::max(0, (contentSpace - contentHeight) / 2),
                      std::max(0, containerWidth - insets.left() - insets.right()), contentHeight);

    if (label) {
        // With a label line of 14, an outline's label starts 7 above the container, in the room
        // topReserve kept. In other frames it hangs from contentPadding alone, so innerPadding
        // moves the content row but not the label.
        const int labelTop = outline ? g.container.top() - labelLine / 2
                                     : g.container.top() + d.contentPadding.top();
        g.label =
            QRect(g.container.left() + d.contentPadding.left(), labelTop,
                  std::max(0, containerWidth - d.contentPadding.left() - d.contentPadding.right()),
                  labelLine);
    }
    int bottom = g.container.bottom() + 1;
    if (d.hasError()) {
        const int errorLine = lineHeight(errorFontSize);
        g.error =
            QRect(g.container.left() + d.contentPadding.left(), bottom + errorGap,
                  std::max(0, containerWidth - d.contentPadding.left() - d.contentPadding.right()),
                  errorLine);
        bottom = g.error.bottom() + 1;
    }
    g.height = bottom + pad.bottom();
    return g;
}

int FieldFrame::preferredWidth(const FieldFrameLook &look, QSize contentSize)
{
    using namespace decorationTheme;
    const FieldDecoration &d = look.decoration;
    const QMargins insets = d.contentPadding + look.innerPadding;
    int inner = contentSize.width() + insets.left() + insets.right();
    // A long label widens the field, so that it is not cut when the field gets its preferred
    // width.
    if (d.labelText && !d.labelText->isEmpty()) {
        const int labelWidth =
            QFontMetrics(kit::font(labelFontSize)).horizontalAdvance(*d.labelText) +
            d.contentPadding.left() + d.contentPadding.right() + 8;
        inner = std::max(inner, labelWidth);
    }
    return inner + look.padding.left() + look.padding.right();
}

QRgb FieldFrame::fillColor(const FieldFrameLook &look)
{
    const FieldDecoration &d = look.decoration;
    if (!d.filled)
        return 0x00000000;
    // A focused or disabled field keeps its plain fill under the mouse.
    if (look.hovered && look.enabled && !look.focused)
        return blend(d.hoverColor, d.fillColor);
    return d.fillColor;
}

QString FieldFrame::shownLabel(const FieldFrameLook &look, const Geometry &geometry)
{
    using namespace decorationTheme;
    const QString label = look.decoration.labelText.value_or(QString());
    return QFontMetrics(kit::font(labelFontSize))
        .elidedText(label, Qt::ElideRight, geometry.label.width());
}

void FieldFrame::paint(QPainter &painter, const FieldFrameLook &look, const Geometry &g)
{
    using namespace decorationTheme;
    const FieldDecoration &d = look.decoration;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The focus may change the border drawn here, while the geometry was settled by the enabled
    // border.
    const InputBorder border = d.activeBorder(look.focused);
    const QRectF container(g.container);

    const QRgb fill = fillColor(look);
    if (qAlpha(fill) > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill));
        painter.drawPath(containerPath(container, border));
    }

    const QFont labelFont = kit::font(labelFontSize);
    const QString label = shownLabel(look, g);
    if (border.kind == InputBorderKind::outline) {
        QRectF gap;
        if (!label.isEmpty()) {
            // Measured on the label as cut by shownLabel(), so the gap matches the text drawn in
            // it. It reaches 2 beyond the stroke above and below: with a width of 1, from -2 to 3
            // around the container's top.
            const qreal labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);
            gap = QRectF(g.label.left() - labelGapPadding, container.top() - 2,
                         labelWidth + 2 * labelGapPadding, border.width + 4);
        }
        paintOutline(painter, container, border, gap);
    } else if (border.kind == InputBorderKind::underline) {
        paintUnderline(painter, container, border);
    }

    if (!label.isEmpty()) {
        painter.setFont(labelFont);
        painter.setPen(QColor::fromRgba(d.activeLabelColor(look.focused)));
        painter.drawText(g.label, Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    if (look.empty && d.hintText && !d.hintText->isEmpty()) {
        const QFont hintFont = kit::font(d.hintSize.value_or(hintFontSize));
        painter.setFont(hintFont);
        painter.setPen(QColor::fromRgba(d.hintColor.value_or(hintColor)));
        painter.drawText(
            g.content, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(hintFont).elidedText(*d.hintText, Qt::ElideRight, g.content.width()));
    }

    // layout() reserves the line on hasError() alone; an empty text just leaves it blank.
    if (d.hasError() && !d.errorText->isEmpty()) {
        const QFont errorFont = kit::font(errorFontSize);
        painter.setFont(errorFont);
        painter.setPen(QColor::fromRgba(errorColor));
        painter.drawText(
            g.error, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(errorFont).elidedText(*d.errorText, Qt::ElideRight, g.error.width()));
    }
    painter.restore();
}
