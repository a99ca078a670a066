/*
 * Turns one invoice into a row of cells for the invoice grid. columns() is the single source of
 * titles and width shares: rowChild reads both from it by position, so the cells keep the
 * proportions of the captions. Date, number and customer are filled first; the state of the
 * record's amounts then decides whether four amount cells or one wide message cell ends the row.
 */
#include "app/screens/invoice/QuarvoComptaAccountingDocumentListController.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/screens/list_parts/ListCells.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"

namespace {

using listparts::amountCell;
using listparts::cellText;
constexpr QMargins documentTextPadding = listparts::cellTextPadding;

} // namespace

// rowChild addresses this list by the fixed positions 0 to 6, so adding, removing or moving an
// entry means changing its indexes too. The list is built on the first call and later calls return
// the same one.
const std::vector<InvoiceListColumn> &QuarvoComptaAccountingDocumentListController::columns()
{
    // The customer takes two shares, not three: at the select dialog's width (800) a date
    // ("22 sept. 2026") or an amount needs a share of a total of eight.
    static const std::vector<InvoiceListColumn> list{
        {QStringLiteral("Date"), 1},        {QStringLiteral("N° Facture"), 1},
        {QStringLiteral("Client"), 2},      {QStringLiteral("Montant HT"), 1},
        {QStringLiteral("Montant TVA"), 1}, {QStringLiteral("Montant TTC"), 1},
        {QStringLiteral("Payé"), 1}};
    return list;
}

ListRow QuarvoComptaAccountingDocumentListController::rowChild(int index)
{
    // No record at this index, or a record of another type, gives an empty row. The optional stays
    // a named local because row is obtained from it and read until the end.
    const std::optional<DataRow> data = dataOfIndex(index);
    const auto *row = data ? data->as<QuarvoComptaAccountingDocumentModel>() : nullptr;
    if (!row)
        return {};
    // The cells share the width as the header's captions do.
    const auto flex = [](int column) { return columns()[std::size_t(column)].flex; };
    const auto title = [](int column) { return columns()[std::size_t(column)].title; };
    // A missing date is passed on as an invalid QDateTime, which leaves its text to
    // Date::getLocalString.
    ListRow shown{{{.flex = flex(0),
                    .alignment = Qt::AlignCenter,
                    .rightBorder = true,
                    .text = Date::getLocalString(row->DocumentDate.value_or(QDateTime())),
                    .textAlign = ZuTextAlign::center},
                   {.flex = flex(1),
                    .padding = documentTextPadding,
                    .rightBorder = true,
                    .text = cellText(row->DocumentRef)},
                   {.flex = flex(2),
                    .padding = documentTextPadding,
                    .rightBorder = true,
                    .text = cellText(row->CustomerDesc)}}};
    // Its totals are not known: what cannot be read is shown across the amounts.
    if (const auto unreadable = QuarvoComptaAmounts::Unreadable::of(row->UnreadableAmount)) {
        // The message takes the shares of columns 3 to 6, 1 + 1 + 1 + 1 = 4, so the row still adds
        // up to 1 + 1 + 2 + 4 = 8 and its first three cells stay aligned with those of readable
        // rows.
        shown.cells.push_back({.flex = flex(3) + flex(4) + flex(5) + flex(6),
                               .padding = documentTextPadding,
                               .text = QStringLiteral("Montant illisible\u00A0: ") +
                                       cellText(unreadable->shortText())});
        return shown;
    }
    shown.cells.push_back(amountCell(flex(3), row->TotalHT, true, title(3)));
    shown.cells.push_back(amountCell(flex(4), row->TotalTVA, true, title(4)));
    shown.cells.push_back(amountCell(flex(5), row->TotalTTC, true, title(5)));
    shown.cells.push_back(amountCell(flex(6), row->PaymentTotalTTC, false, title(6)));
    return shown;
}
