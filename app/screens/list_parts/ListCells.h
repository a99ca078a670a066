#pragma once

#include "common/widgets/datas_listview/BodyCellListView.h"

#include <QMargins>

namespace listparts {

// Space at both ends of a body cell's text.
constexpr QMargins cellTextPadding{5, 0, 5, 0};

// The least size an amount's text shrinks to in a narrow cell before it is cut.
constexpr qreal amountMinFontSize = 9;

// An amount in euros, right-aligned, with a line at its right when `rightBorder`; in a narrow
// cell its font shrinks (down to `amountMinFontSize`) before a digit or the currency is cut.
// `column`: the column's name, read before the amount by screen readers where amounts stand
// side by side.
BodyCellListView amountCell(int flex, double amount, bool rightBorder = true,
                            const QString &column = {});

// The characters of a text a cell shows at most: more than the widest cell can hold.
constexpr qsizetype cellTextCharacters = 256;
// `text` as a cell shows it: whole when short, else its start and "…". A value of another
// program's file may be megabytes long; laid out whole, it would stop the window.
QString cellText(const QString &text);

} // namespace listparts
