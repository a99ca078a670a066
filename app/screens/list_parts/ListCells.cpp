/*
 * Builds what the body cells of a list show: amounts become formatted, right-aligned text that may
 * shrink to a least size, and free text is cut to a bounded length.
 */
#include "app/screens/list_parts/ListCells.h"

#include "common/core/values/Currency.h"
#include "common/core/values/Strings.h"

namespace listparts {

BodyCellListView amountCell(int flex, double amount, bool rightBorder, const QString &column)
{
    return {.flex = flex,
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .padding = cellTextPadding,
            .rightBorder = rightBorder,
            .text = Currency::formatToString(amount),
            .textAlign = ZuTextAlign::right,
            .textMinFontSize = amountMinFontSize,
            .spokenLabel = column};
}

QString cellText(const QString &text)
{
    return Strings::shownStart(text, cellTextCharacters);
}

} // namespace listparts
