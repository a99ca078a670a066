#include "app/screens/list_parts/ListCells.h"

#include "common/core/values/Currency.h"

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
    if (text.size() <= cellTextCharacters)
        return text;
    // Never half of a character written as two.
    const qsizetype cut = text[cellTextCharacters - 1].isHighSurrogate() ? cellTextCharacters - 1
                                                                          : cellTextCharacters;
    return text.first(cut) + u'…';
}

} // namespace listparts
