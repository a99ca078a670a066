/*
 * Turns the description of a list row into rectangles and shaped text, then paints and hit-tests
 * from that result. layout() splits the width between the cells, places the parts of each and
 * prepares their texts and glyphs; paint() only draws what was prepared, with the colours that
 * follow the pointer read from the row. The row and its geometry are matched by index, so a
 * geometry goes with the row it was laid out from or with one laysOutAlike() accepts. A
 * CellPartRef from partAt() leads to the part, and from there to its tooltip and press action.
 */
#include "common/widgets/datas_listview/ListRowPainter.h"

#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/gfx/TextFit.h"
#include "common/widgets/gfx/TextPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Least room left and right of a button's content. partNaturalWidth() and prepareButton() must use
// the same value, or a button of natural width would cut its own caption.
constexpr qreal buttonPadding = 8;
// Counted only when a button has both an icon and a caption.
constexpr qreal buttonIconGap = 5;

// Merges several lambdas into one overload set for std::visit. A part kind without a matching
// lambda does not compile, so a new kind has to be handled at each visit.
template <class... F> struct Visitor : F...
{
    using F::operator()...;
};

// `end` counts as right and whatever is not listed as left, whatever the layout direction.
Qt::Alignment rowHorizontal(ZuTextAlign align)
{
    switch (align) {
    case ZuTextAlign::right:
    case ZuTextAlign::end:
        return Qt::AlignRight;
    case ZuTextAlign::center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Leaves the number of lines open; fit() sets it for wrapping text.
gfx::TextBlock block(const QString &text, const kit::TextStyle &style, bool wrap, ZuTextAlign align)
{
    return {.text = text, .style = style, .wrap = wrap, .align = rowHorizontal(align)};
}

// Rounded up to a whole pixel: a font 16.4 high gives lines of 17.
qreal rowLineHeight(const kit::TextStyle &style)
{
    return std::ceil(QFontMetricsF(style.toFont()).height());
}

// The width on a single line, without wrapping; empty text takes no room and is not measured.
qreal naturalTextWidth(const QString &text, const kit::TextStyle &style)
{
    return text.isEmpty() ? 0 : gfx::TextBlock{.text = text, .style = style}.naturalSize().width();
}

// A block ready to paint in `width` with at most the lines `height` holds (one when it does
// not wrap), and its height.
struct Fitted
{
    gfx::TextBlock block;
    qreal height = 0;
};

// Shared by the pass that measures and the one that shapes, so that both limit the text in the
// same way. Empty text comes back with height 0.
Fitted fit(const QString &text, const kit::TextStyle &style, bool wrap, ZuTextAlign align,
           qreal width, qreal height)
{
    Fitted f{block(text, style, wrap, align)};
    if (text.isEmpty())
        return f;
    const qreal line = rowLineHeight(style);
    if (!wrap) {
        // One line is one line high whatever its width: no need to measure it.
        f.height = std::min(height, line);
        return f;
    }
    // Only whole lines count: 40 of height with lines of 17 gives 2.35, so 2. The lower bound of 1
    // keeps a line even in a box lower than one line.
    f.block.maxLines = std::max(1, static_cast<int>(std::floor(height / line)));
    // The measured height is cut to the room given, and a negative width is measured as 0.
    f.height = std::min(height, f.block.sizeForWidth(std::max<qreal>(0, width)).height());
    return f;
}

// The line below is served first and the main text wraps in what remains: with 29 of room and a
// line below of 14, the main text has 15. prepareText() makes the same deduction, and the two must
// stay in step.
qreal textPartHeight(const CellText &t, qreal width, qreal room)
{
    const qreal below = t.textBelow.isEmpty() ? 0 : rowLineHeight(t.belowStyle);
    return fit(t.text, t.style, t.multiLines, t.align, width, room - below).height + below;
}

// An icon of 16 and a caption of 40 give 16 + 5 + 40 = 61; an icon alone gives 16, with no gap.
qreal buttonContentWidth(const CellButton &b)
{
    const qreal text =
        naturalTextWidth(b.text, {.fontSize = b.textFontSize, .fontWeight = b.textFontWeight});
    const qreal icon = b.icon.isNull() ? 0 : b.iconSize;
    return icon + (icon > 0 && text > 0 ? buttonIconGap : 0) + text;
}

// A text is as wide as the wider of its two lines. A button's own width wins over the computed
// one, which for a content of 61 is 61 + 2 * 8 = 77.
qreal partNaturalWidth(const CellPart &part)
{
    return std::visit(Visitor{[](const CellText &t) {
                                  return std::max(naturalTextWidth(t.text, t.style),
                                                  naturalTextWidth(t.textBelow, t.belowStyle));
                              },
                              [](const CellIcon &i) { return i.size; },
                              [](const CellButton &b) {
                                  return b.width.value_or(buttonContentWidth(b) +
                                                          2 * buttonPadding);
                              },
                              [](const CellGap &g) { return g.width; }},
                      part);
}

// Only text depends on the width and room given. Icons and buttons return their own size, which
// layoutParts() then cuts to the cell. A gap has no height, so its rectangle is empty and contains
// no point.
qreal partHeight(const CellPart &part, qreal width, qreal room)
{
    return std::visit(Visitor{[&](const CellText &t) { return textPartHeight(t, width, room); },
                              [](const CellIcon &i) { return i.size; },
                              [](const CellButton &b) { return b.height; },
                              [](const CellGap &) { return qreal(0); }},
                      part);
}

// Only texts can take the leftover width; other kinds keep their natural one.
bool expands(const CellPart &part)
{
    const auto *text = std::get_if<CellText>(&part);
    return text && text->expanded;
}

// Without a top or bottom flag the content is centred: a height of 17 in an area of 29 starts 6
// below the top.
qreal alignedTop(Qt::Alignment alignment, const QRectF &area, qreal height)
{
    if (alignment & Qt::AlignTop)
        return area.top();
    if (alignment & Qt::AlignBottom)
        return area.bottom() - height;
    return area.top() + (area.height() - height) / 2;
}

// Measures the fixed parts first, then shares what is left equally between the expanded texts. In
// 200 of width with a spacing of 5, an icon of 20 and a button of 77 around one expanded text take
// 107 with the two spacings, so the text gets 93.
void layoutParts(const CellContent &content, Qt::Alignment alignment, const QRectF &area,
                 std::vector<RowGeometry::Part> &rects)
{
    const std::size_t count = content.parts.size();
    std::vector<qreal> widths(count);
    // The spacing lies between parts only. The test on count matters because count is unsigned: 0
    // - 1 would wrap to a huge number.
    qreal fixed = content.spacing * (count > 0 ? count - 1 : 0);
    int expanding = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (expands(content.parts[i])) {
            ++expanding;
        } else {
            widths[i] = partNaturalWidth(content.parts[i]);
            fixed += widths[i];
        }
    }
    // Fixed parts wider than the cell leave 0, and the expanded texts then get no width.
    const qreal room = std::max<qreal>(0, area.width() - fixed);
    for (std::size_t i = 0; i < count; ++i) {
        if (expands(content.parts[i]))
            widths[i] = room / expanding;
    }
    qreal total = fixed + (expanding > 0 ? room : 0);
    qreal x = area.left();
    // Horizontal alignment only matters when width is left over, which an expanded text would have
    // taken. Content too wide starts at the left edge, so it is cut on the right.
    if (expanding == 0 && total < area.width()) {
        if (alignment & Qt::AlignHCenter)
            x += (area.width() - total) / 2;
        else if (alignment & Qt::AlignRight)
            x += area.width() - total;
    }
    // One rectangle is pushed for each part, even one with no width left, so that an index is
    // valid in both lists.
    rects.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // A part that would pass the cell's right edge keeps what is left.
        const qreal w = std::max<qreal>(0, std::min(widths[i], area.right() - x));
        // Measured with the width already cut, since wrapped text gets higher as it gets narrower.
        const qreal h = std::min(area.height(), partHeight(content.parts[i], w, area.height()));
        rects.push_back({QRectF(x, alignedTop(alignment, area, h), w, h)});
        // Moves on by the full width, not the cut one: once a part has passed the right edge,
        // those after it get a width of 0 instead of squeezing in.
        x += widths[i] + content.spacing;
    }
}

// A null glyph gives an empty result, which paintGlyph() skips.
PreparedGlyph prepareGlyph(const Glyph &glyph, qreal size, const QRectF &box)
{
    if (glyph.isNull())
        return {};
    PreparedGlyph prepared{IconFonts::font(glyph.family, size), QStaticText(glyph.text())};
    // Keeps QStaticText from guessing whether the string is rich text.
    prepared.glyph.setTextFormat(Qt::PlainText);
    // Shapes now, with the font paintGlyph() will set; drawing with another font would make
    // QStaticText lay the glyph out again.
    prepared.glyph.prepare(QTransform(), prepared.font);
    // Centred as drawText(box, Qt::AlignCenter) would: the advance across, the font's height down.
    const QFontMetricsF metrics(prepared.font);
    // The position is the top-left corner of the text, not its baseline, as drawStaticText()
    // expects. In a box 20 high, a font 16 high starts 2 below the top.
    prepared.position = QPointF(box.center().x() - metrics.horizontalAdvance(glyph.text()) / 2,
                                box.center().y() - metrics.height() / 2);
    return prepared;
}

// Leaves the painter's font and pen changed.
void paintGlyph(QPainter &painter, const PreparedGlyph &glyph, QRgb color)
{
    if (glyph.isEmpty())
        return;
    painter.setFont(glyph.font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawStaticText(glyph.position, glyph.glyph);
}

// Needs the part's rectangle already set. The line below follows the main text directly, at its
// fitted height, rather than sitting at the bottom of the rectangle.
void prepareText(const CellText &t, RowGeometry::Part &place)
{
    const QRectF &rect = place.rect;
    const qreal below = t.textBelow.isEmpty() ? 0 : rowLineHeight(t.belowStyle);
    const Fitted main =
        fit(t.text, t.style, t.multiLines, t.align, rect.width(), rect.height() - below);
    place.main =
        gfx::PreparedText(main.block, QRectF(rect.left(), rect.top(), rect.width(), main.height));
    // The second line does not wrap. Without one, `below` stays as constructed.
    if (below > 0)
        place.below =
            gfx::PreparedText(block(t.textBelow, t.belowStyle, false, t.align),
                              QRectF(rect.left(), rect.top() + main.height, rect.width(), below));
}

void prepareButton(const CellButton &b, RowGeometry::Part &place)
{
    const QRectF &rect = place.rect;
    const qreal content = buttonContentWidth(b);
    // Centres icon and caption as one group, but never nearer to the left edge than the padding. A
    // content of 61 starts at 19.5 in a button of 100; in one of 70 it would start at 4.5, so 8 is
    // taken.
    qreal x = rect.left() + std::max<qreal>(buttonPadding, (rect.width() - content) / 2);
    if (!b.icon.isNull()) {
        place.glyph = prepareGlyph(
            b.icon, b.iconSize,
            QRectF(x, rect.top() + (rect.height() - b.iconSize) / 2, b.iconSize, b.iconSize));
        // The caption starts after the icon and the gap; without an icon it starts at x itself.
        x += b.iconSize + buttonIconGap;
    }
    if (!b.text.isEmpty()) {
        // The caption's colour is fixed here, not when painting, so enabling or disabling a button
        // needs a new geometry. laysOutAlike() compares `enabled` and `disableTextColor` for that
        // reason.
        const gfx::TextBlock caption{.text = b.text,
                                     .style = {.color = b.enabled ? 0xFFFFFFFF : b.disableTextColor,
                                               .fontSize = b.textFontSize,
                                               .fontWeight = b.textFontWeight}};
        const qreal h = caption.naturalSize().height();
        // The caption ends at the right padding; its width falls to 0 when the icon has used up
        // the room.
        place.main = gfx::PreparedText(
            caption, QRectF(x, rect.top() + (rect.height() - h) / 2,
                            std::max<qreal>(0, rect.right() - buttonPadding - x), h));
    }
}

// Runs after layoutParts(), whose rectangle it reads, and fills only the fields its kind of part
// uses.
void preparePart(const CellPart &part, RowGeometry::Part &place)
{
    std::visit(
        Visitor{[&](const CellText &t) { prepareText(t, place); },
                [&](const CellIcon &i) { place.glyph = prepareGlyph(i.icon, i.size, place.rect); },
                [&](const CellButton &b) { prepareButton(b, place); }, [](const CellGap &) {}},
        part);
}

} // namespace

namespace ListRowPainter {

// Adds back what layout() takes away, so the content fits exactly: a text of 50 with paddings of 4
// and 4 and a right line needs 59. Expanded texts count with their natural width here.
qreal naturalWidth(const BodyCellListView &cell)
{
    qreal content = 0;
    if (cell.child) {
        const auto &parts = cell.child->parts;
        for (const CellPart &part : parts)
            content += partNaturalWidth(part);
        if (!parts.empty())
            content += cell.child->spacing * (parts.size() - 1);
    } else {
        content = naturalTextWidth(cell.text, BodyCellListView::textStyle());
    }
    return content + cell.padding.left() + cell.padding.right() + (cell.rightBorder ? 1 : 0);
}

RowGeometry layout(const ListRow &row, qreal width)
{
    RowGeometry geometry;
    geometry.width = width;
    std::vector<FlexSlot> widths;
    widths.reserve(row.cells.size());
    // Cells with a flex of 1 or more pass 0 and are not measured; only the others need their
    // content's width.
    for (const BodyCellListView &cell : row.cells)
        widths.push_back({cell.flex, cell.flex >= 1 ? 0 : naturalWidth(cell)});
    const auto spans = flexSpans(widths, width);
    geometry.cells.resize(row.cells.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const BodyCellListView &cell = row.cells[i];
        RowGeometry::Cell &place = geometry.cells[i];
        place.box =
            QRectF(spans[i].first, 0, spans[i].second - spans[i].first, BodyCellListView::height);
        // The content stays clear of the bottom line and of the right line.
        const QRectF inner = place.box.adjusted(0, 0, cell.rightBorder ? -1 : 0, -1);
        const QRectF area = inner.marginsRemoved(QMarginsF(cell.padding));
        if (cell.child) {
            layoutParts(*cell.child, cell.alignment, area, place.parts);
            for (std::size_t p = 0; p < place.parts.size(); ++p)
                preparePart(cell.child->parts[p], place.parts[p]);
        } else {
            // A single-line text may get a smaller font to fit the width, with textMinFontSize
            // passed as the limit; wrapping text keeps the standard size.
            kit::TextStyle style = BodyCellListView::textStyle();
            if (!cell.multiLines)
                style.fontSize = gfx::fittedFontSize(block(cell.text, style, false, cell.textAlign),
                                                     area.width(), cell.textMinFontSize);
            const Fitted text =
                fit(cell.text, style, cell.multiLines, cell.textAlign, area.width(), area.height());
            // The rectangle spans the whole area because the horizontal alignment is held by the
            // text block; only the vertical one is applied here.
            place.text = QRectF(area.left(), alignedTop(cell.alignment, area, text.height),
                                area.width(), text.height);
            place.label = gfx::PreparedText(text.block, place.text);
        }
    }
    return geometry;
}

// The width is not compared: a geometry serves the other row only at the width it was laid out
// for.
bool laysOutAlike(const ListRow &a, const ListRow &b)
{
    // Every field but the press actions, which a row made again always holds anew.
    const auto sameText = [](const CellText &x, const CellText &y) {
        return x.text == y.text && x.style == y.style && x.multiLines == y.multiLines &&
               x.textBelow == y.textBelow && x.belowStyle == y.belowStyle && x.align == y.align &&
               x.expanded == y.expanded;
    };
    // Two std::function objects can't be compared, so only the presence of an action is: it
    // decides whether the part is interactive.
    const auto sameIcon = [](const CellIcon &x, const CellIcon &y) {
        return x.icon == y.icon && x.color == y.color && x.size == y.size &&
               x.hoverColor == y.hoverColor && x.tooltip == y.tooltip &&
               bool(x.onPressed) == bool(y.onPressed);
    };
    const auto sameButton = [](const CellButton &x, const CellButton &y) {
        return x.text == y.text && x.icon == y.icon && x.color == y.color && x.height == y.height &&
               x.textFontSize == y.textFontSize && x.textFontWeight == y.textFontWeight &&
               x.iconSize == y.iconSize && x.width == y.width && x.enabled == y.enabled &&
               x.disableColor == y.disableColor && x.disableIconColor == y.disableIconColor &&
               x.disableTextColor == y.disableTextColor && x.tooltip == y.tooltip &&
               bool(x.onPressed) == bool(y.onPressed);
    };
    // The kinds are compared first, since std::get throws when the other part holds another kind.
    const auto samePart = [&](const CellPart &x, const CellPart &y) {
        if (x.index() != y.index())
            return false;
        return std::visit(
            Visitor{[&](const CellText &t) { return sameText(t, std::get<CellText>(y)); },
                    [&](const CellIcon &i) { return sameIcon(i, std::get<CellIcon>(y)); },
                    [&](const CellButton &b) { return sameButton(b, std::get<CellButton>(y)); },
                    [&](const CellGap &g) { return g.width == std::get<CellGap>(y).width; }},
            x);
    };
    // The form of std::equal with both ends also returns false when the numbers of parts differ.
    const auto sameContent = [&](const CellContent &x, const CellContent &y) {
        return x.spacing == y.spacing && std::equal(x.parts.cbegin(), x.parts.cend(),
                                                    y.parts.cbegin(), y.parts.cend(), samePart);
    };
    // The order counts: both children are dereferenced only after the test that both cells have
    // one.
    const auto sameCell = [&](const BodyCellListView &x, const BodyCellListView &y) {
        return x.flex == y.flex && x.alignment == y.alignment && x.multiLines == y.multiLines &&
               x.padding == y.padding && x.rightBorder == y.rightBorder && x.text == y.text &&
               x.textAlign == y.textAlign && x.textMinFontSize == y.textMinFontSize &&
               x.child.has_value() == y.child.has_value() &&
               (!x.child || sameContent(*x.child, *y.child));
    };
    return std::equal(a.cells.cbegin(), a.cells.cend(), b.cells.cbegin(), b.cells.cend(), sameCell);
}

// The default references, -1 and -1, match no part, so nothing is drawn as hovered or pressed.
void paint(QPainter &painter, const ListRow &row, const RowGeometry &geometry, CellPartRef hovered,
           CellPartRef pressed)
{
    const QColor border = QColor::fromRgba(BodyCellListView::borderColor);
    for (std::size_t i = 0; i < row.cells.size() && i < geometry.cells.size(); ++i) {
        const BodyCellListView &cell = row.cells[i];
        const RowGeometry::Cell &place = geometry.cells[i];
        const QRectF box = place.box;
        // The lines lie inside the box, on the strips that layout() kept clear of content.
        painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), border);
        if (cell.rightBorder)
            painter.fillRect(QRectF(box.right() - 1, box.top(), 1, box.height()), border);
        if (!cell.child) {
            place.label.paint(painter);
            continue;
        }
        for (std::size_t p = 0; p < cell.child->parts.size() && p < place.parts.size(); ++p) {
            const CellPartRef ref{static_cast<int>(i), static_cast<int>(p)};
            const RowGeometry::Part &look = place.parts[p];
            std::visit(
                Visitor{[&](const CellText &) {
                            look.main.paint(painter);
                            look.below.paint(painter);
                        },
                        [&](const CellIcon &icon) {
                            // An icon without a hover colour looks the same under the pointer.
                            const bool over = ref == hovered && icon.hoverColor;
                            paintGlyph(painter, look.glyph, over ? *icon.hoverColor : icon.color);
                        },
                        [&](const CellButton &b) {
                            // Limits antialiasing to the button's face, so the parts and lines
                            // drawn next keep the painter's own settings.
                            painter.save();
                            painter.setRenderHint(QPainter::Antialiasing);
                            // A radius of half the height makes the ends full half circles.
                            ZuIconButton::paintFace(painter, look.rect, look.rect.height() / 2,
                                                    b.enabled ? b.color : b.disableColor, b.enabled,
                                                    ref == hovered, ref == pressed);
                            painter.restore();
                            paintGlyph(painter, look.glyph,
                                       b.enabled ? 0xFFFFFFFF : b.disableIconColor);
                            look.main.paint(painter);
                        },
                        [](const CellGap &) {}},
                cell.child->parts[p]);
        }
    }
}

// Looks for the cell first, then for the part inside it. QRectF counts its edges as inside, so a
// point on the edge two cells share goes to the first one.
CellPartRef partAt(const ListRow &row, const RowGeometry &geometry, QPointF point)
{
    for (std::size_t i = 0; i < geometry.cells.size() && i < row.cells.size(); ++i) {
        const RowGeometry::Cell &place = geometry.cells[i];
        if (!place.box.contains(point))
            continue;
        for (std::size_t p = 0; p < place.parts.size(); ++p) {
            if (place.parts[p].rect.contains(point))
                return {static_cast<int>(i), static_cast<int>(p)};
        }
        // The point is in this cell but between or around its parts, so the later cells are not
        // tried.
        return {};
    }
    return {};
}

// Null for an invalid reference, one out of range or a cell without child. The pointer leads into
// the row itself and is good only while that row's parts stay in place.
const CellPart *part(const ListRow &row, CellPartRef ref)
{
    if (ref.cell < 0 || ref.cell >= static_cast<int>(row.cells.size()))
        return nullptr;
    const auto &child = row.cells[std::size_t(ref.cell)].child;
    if (!child || ref.part < 0 || ref.part >= static_cast<int>(child->parts.size()))
        return nullptr;
    return &child->parts[std::size_t(ref.part)];
}

bool isInteractive(const CellPart &part)
{
    if (const auto *icon = std::get_if<CellIcon>(&part))
        return static_cast<bool>(icon->onPressed);
    if (const auto *button = std::get_if<CellButton>(&part))
        return button->enabled && button->onPressed;
    return false;
}

// Goes by the description alone, so it needs no geometry; a part cut to no width is still listed.
std::vector<CellPartRef> interactiveParts(const ListRow &row)
{
    std::vector<CellPartRef> found;
    for (int cell = 0; cell < static_cast<int>(row.cells.size()); ++cell) {
        const auto &child = row.cells[std::size_t(cell)].child;
        if (!child)
            continue;
        for (int at = 0; at < static_cast<int>(child->parts.size()); ++at) {
            if (isInteractive(child->parts[std::size_t(at)]))
                found.push_back({cell, at});
        }
    }
    return found;
}

// Does not ask whether the part is interactive: a disabled button still gives its tooltip.
QString tooltipOf(const CellPart &part)
{
    if (const auto *icon = std::get_if<CellIcon>(&part))
        return icon->tooltip;
    if (const auto *button = std::get_if<CellButton>(&part))
        return button->tooltip;
    return {};
}

// Returns a copy, which stays callable after the row is replaced; empty when the part doesn't
// react.
std::function<void()> pressActionOf(const CellPart &part)
{
    if (!isInteractive(part))
        return {};
    if (const auto *icon = std::get_if<CellIcon>(&part))
        return icon->onPressed;
    // isInteractive() accepts only icons and buttons, so what is not an icon here is a button.
    return std::get<CellButton>(part).onPressed;
}

} // namespace ListRowPainter
