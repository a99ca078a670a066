#include "app/screens/invoice/QuarvoComptaAccountingDocumentListController.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/screens/list_parts/ListCells.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"

namespace {

using listparts::amountCell;
constexpr QMargins textPadding = listparts::cellTextPadding;

} // namespace

const std::vector<InvoiceListColumn> &QuarvoComptaAccountingDocumentListController::columns()
{
    static const std::vector<InvoiceListColumn> list{
        {QStringLiteral("Date"), 1},        {QStringLiteral("N° Facture"), 1},
        {QStringLiteral("Client"), 3},      {QStringLiteral("Montant HT"), 1},
        {QStringLiteral("Montant TVA"), 1}, {QStringLiteral("Montant TTC"), 1},
        {QStringLiteral("Payé"), 1}};
    return list;
}

ListRow QuarvoComptaAccountingDocumentListController::rowChild(int index)
{
    const std::optional<DataRow> data = dataOfIndex(index);
    const auto *row = data ? data->as<QuarvoComptaAccountingDocumentModel>() : nullptr;
    if (!row)
        return {};
    return {{{.flex = 1,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = Date::getLocalString(row->DocumentDate.value_or(QDateTime())),
              .textAlign = ZuTextAlign::center},
             {.flex = 1, .padding = textPadding, .rightBorder = true, .text = row->DocumentRef},
             {.flex = 3, .padding = textPadding, .rightBorder = true, .text = row->CustomerDesc},
             amountCell(1, row->TotalHT),
             amountCell(1, row->TotalTVA),
             amountCell(1, row->TotalTTC),
             amountCell(1, row->PaymentTotalTTC, false)}};
}
