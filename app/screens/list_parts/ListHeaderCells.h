#pragma once

#include "common/widgets/datas_listview/HeaderCellListView.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

class QWidget;

namespace listparts {

// One caption of a list screen's header row.
struct HeaderCaption
{
    int flex = 0;
    QString text;
    HeaderCellListView::Options options;
};

// A caption that does not order the rows, with a line at its right unless it is the last of
// `count`.
HeaderCellListView::Options fixedCaption(std::size_t at, std::size_t count);

// Brings the header cells laid out in `row` (a ListRowLayout) to `captions`: the cells are
// made again only when their number changes, otherwise each takes its caption in place (a
// click on a caption rebuilds the header without losing the pointer over it).
void syncHeaderCells(QList<HeaderCellListView *> &cells, QWidget *row,
                     const std::vector<HeaderCaption> &captions);

} // namespace listparts
