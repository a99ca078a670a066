#pragma once

#include "common/widgets/datas_listview/BodyCellListView.h"
#include "common/widgets/gfx/TextPainter.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStaticText>

#include <vector>

class QPainter;

// One part of one cell of a row.
struct CellPartRef
{
    int cell = -1;
    int part = -1;
    bool isValid() const { return cell >= 0 && part >= 0; }
    bool operator==(const CellPartRef &) const = default;
};

// A glyph shaped once, drawn in the pen of the moment (an icon's colour follows the pointer).
struct PreparedGlyph
{
    QFont font;
    QStaticText glyph;
    QPointF position;
    bool isEmpty() const { return glyph.text().isEmpty(); }
};

// Where the cells of a row and their content lie, relative to the row's top-left corner, with
// their texts and glyphs laid out and shaped: painting a described row shapes no text again.
struct RowGeometry
{
    struct Part
    {
        QRectF rect;
        gfx::PreparedText main;  // a text's caption, a button's caption
        gfx::PreparedText below; // a text's line below
        PreparedGlyph glyph;     // an icon, a button's icon
    };
    struct Cell
    {
        QRectF box;              // the whole cell, borders included
        QRectF text;             // the plain text (cells without child)
        gfx::PreparedText label; // the plain text, laid out
        std::vector<Part> parts; // one per part of the child
    };
    std::vector<Cell> cells;
    qreal width = 0;
};

// Lays out, paints and hit-tests the rows the grid shows (their description comes from the
// screen's rowChild). Stateless.
namespace ListRowPainter {

RowGeometry layout(const ListRow &row, qreal width);
// Whether two descriptions lay out the same (their actions aside): one's geometry serves the
// other, and a list shown again after a write shapes only the rows that changed.
bool laysOutAlike(const ListRow &a, const ListRow &b);
// Paints the row with its top-left corner at the painter's origin.
void paint(QPainter &painter, const ListRow &row, const RowGeometry &geometry,
           CellPartRef hovered = {}, CellPartRef pressed = {});
// The part under a point of the row; invalid when none.
CellPartRef partAt(const ListRow &row, const RowGeometry &geometry, QPointF point);
const CellPart *part(const ListRow &row, CellPartRef ref);
// Whether a part reacts to the pointer (an icon or an enabled button with a press action).
bool isInteractive(const CellPart &part);
// The parts of a row that react, left to right.
std::vector<CellPartRef> interactiveParts(const ListRow &row);
QString tooltipOf(const CellPart &part);
std::function<void()> pressActionOf(const CellPart &part);
// The natural width of a cell: its padding and its content on one line.
qreal naturalWidth(const BodyCellListView &cell);

} // namespace ListRowPainter
