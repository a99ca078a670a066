/*
 * Keeps a header row's widgets in step with a list of captions, reusing them as long as their
 * number holds.
 */
#include "app/screens/list_parts/ListHeaderCells.h"

#include <QLayout>
#include <QWidget>

namespace listparts {

HeaderCellListView::Options fixedCaption(std::size_t at, std::size_t count)
{
    // Of 3 captions, 0 and 1 get the line (1 < 3, 2 < 3) and 2 does not.
    return {.enable = false, .rightBorder = at + 1 < count};
}

void syncHeaderCells(QList<HeaderCellListView *> &cells, QWidget *row,
                     const std::vector<HeaderCaption> &captions)
{
    if (cells.size() != qsizetype(captions.size())) {
        // A deleted widget leaves its layout by itself; the emptied list then sends every caption
        // to the creating branch below.
        qDeleteAll(cells);
        cells.clear();
    }
    for (std::size_t at = 0; at < captions.size(); ++at) {
        const HeaderCaption &caption = captions[at];
        if (qsizetype(at) < cells.size()) {
            cells[qsizetype(at)]->setOptions(caption.flex, caption.text, caption.options);
        } else {
            auto *cell = new HeaderCellListView(caption.flex, caption.text, caption.options, row);
            row->layout()->addWidget(cell);
            cells.append(cell);
        }
    }
}

} // namespace listparts
