#pragma once

#include "common/widgets/datas_listview/BodyCellListView.h"

#include <QMargins>

namespace listparts {

// Space at both ends of a body cell's text.
constexpr QMargins cellTextPadding{5, 0, 5, 0};

// An amount in euros, right-aligned, with a line at its right when `rightBorder`.
BodyCellListView amountCell(int flex, double amount, bool rightBorder = true);

} // namespace listparts
