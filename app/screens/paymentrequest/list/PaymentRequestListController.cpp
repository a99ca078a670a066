/*
 * Turns the payment requests of the list into grid rows, and decides whether two reads of one
 * request would look the same on screen. The grid asks for a row by index; the list mode then
 * chooses the wide row or the compact one. Both derive what they offer (show, check, send or edit)
 * from the request's stored state and from isSending, asked while the row is built, so a change of
 * either shows only once the row is built again. Presses go out through the controller's
 * callbacks, carrying the request found at that moment rather than the one drawn.
 */
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"

#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/list_parts/ListCells.h"
#include "common/core/records/sqlModelHelper.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/widgets/kit/Glyphs.h"

namespace {

using listparts::amountCell;
constexpr QMargins textPadding = listparts::cellTextPadding;

// An unset date is passed on as a null QDateTime, so the text for a missing date is decided by
// Date::getLocalString.
QString dateText(const std::optional<QDateTime> &date)
{
    return Date::getLocalString(date.value_or(QDateTime()));
}

// The invoice number over its date.
CellContent invoiceCell(const PaymentRequestModel &row, ZuTextAlign align)
{
    return CellContent{{CellText{.text = row.InvoiceNo,
                                 .style = {.color = 0xFF323232, .fontSize = 12, .fontWeight = 600},
                                 .textBelow = dateText(row.InvoiceDate),
                                 .belowStyle = {.color = 0xFF323232, .fontSize = 8},
                                 .align = align}}};
}

} // namespace

// Order and widths matter beyond the header: standardRow lays its cells out in the same order with
// the same shares, and takes the spoken names of its two amounts from positions 3 and 4. Inserting
// a column means changing both places.
std::vector<RequestListColumn> PaymentRequestListController::columns(RequestListMode mode)
{
    if (mode == RequestListMode::widget)
        return {{QStringLiteral("Facture"), 2},
                {QStringLiteral("Client"), 5},
                {QStringLiteral("Montant"), 2}};
    return {{QStringLiteral("Code"), 1},     {QStringLiteral("Client"), 5},
            {QStringLiteral("Facture"), 2},  {QStringLiteral("Montant"), 2},
            {QStringLiteral("Paiement"), 2}, {QStringLiteral("Date d'envoi"), 2},
            {QStringLiteral("Statut"), 2}};
}

QString PaymentRequestListController::requestNumberText(qint64 number)
{
    // Pads with zeros to five digits and never cuts: 42 gives "00042", 123456 stays "123456".
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// Both conditions count. A request marked as sent but without a reference is not offered its
// detail by either row layout, and falls through to their later cases.
bool PaymentRequestListController::isSentWithReference(const PaymentRequestModel &request)
{
    return request.RequestSend && !request.AtpIdDemandePaiement.isEmpty();
}

// The comparison works by exclusion: a column not named below counts as shown. A new column that
// no cell displays has to be added to the list, otherwise a write to it alone makes the row count
// as changed.
bool PaymentRequestListController::showsAlike(const PaymentRequestModel &a,
                                              const PaymentRequestModel &b)
{
    // What no cell shows, the invoice's key (which the keeper's adoption keeps on every request
    // at start-up) and the dates included: an unset date reads as the moment it was read, so
    // that two reads of the same row never agree on it.
    static const QStringList notShown = {
        QStringLiteral("IdKey"),          QStringLiteral("IdFile"),
        QStringLiteral("ModDate"),        QStringLiteral("AtpInvoiceKey"),
        QStringLiteral("DeletedDate"),    QStringLiteral("CustomerDateOfBirth"),
        QStringLiteral("BeginDate"),      QStringLiteral("EndDate"),
        QStringLiteral("AdvanceDate"),    QStringLiteral("TransfertDate"),
        QStringLiteral("RequestSendDate")};
    // RequestSend is not among the excluded names, so past this test both requests agree on it and
    // looking at `a` alone is enough below. Two unsent requests with different send dates are
    // alike; two sent ones are not.
    if (!sqlModelHelper<PaymentRequestModel>::sameValues(a, b, notShown))
        return false;
    // The send date shows, and places the row, once the request is sent.
    return !a.RequestSend || a.RequestSendDate == b.RequestSendDate;
}

ListRow PaymentRequestListController::rowChild(int index)
{
    const std::optional<DataRow> data = dataOfIndex(index);
    const PaymentRequestModel *row = data ? data->as<PaymentRequestModel>() : nullptr;
    // An index without a row, or a row of another type, gives an empty ListRow rather than a
    // failure.
    if (!row)
        return {};
    return listMode == RequestListMode::widget ? widgetRow(*row) : standardRow(*row);
}

// The press handlers find the row again by its Id: a reload may have replaced the rows.
std::function<void()>
PaymentRequestListController::act(qint64 id, RowAction PaymentRequestListController::*action)
{
    // Captures the id and the controller, not the request, so the controller has to outlive the
    // rows that hold this handler.
    return [this, id, action] {
        if (onSelect)
            onSelect(id);
        // Looked up after onSelect, since selecting may have the list rebuild or change its rows.
        // If the request is no longer there, or the host set no handler for the action, the press
        // has only selected.
        const std::optional<DataRow> pressed = dataOfIndex(indexOfId(id));
        const auto *request = pressed ? pressed->as<PaymentRequestModel>() : nullptr;
        if (request && this->*action)
            (this->*action)(*request);
    };
}

// The order of the cases for the status cell matters. A request being sent is also in doubt until
// its answer arrives, so isSending is tested before requestIsInDoubt; the other way round, a send
// on its way would offer the look-up instead of the busy button.
ListRow PaymentRequestListController::standardRow(const PaymentRequestModel &row)
{
    CellContent status;
    // What the status column says to a screen reader where it shows only a button.
    QString spokenStatus;
    if (isSentWithReference(row)) {
        status = CellContent{
            {CellText{.text = row.StatusLabel,
                      .style = {.color = 0xFF323232, .fontSize = 10, .fontWeight = 600},
                      .multiLines = true,
                      .expanded = true},
             CellIcon{.icon = Glyphs::eye,
                      .color = iconColor,
                      .size = 18,
                      .hoverColor = iconOverColor,
                      .tooltip = QStringLiteral("Voir le détail de la demande"),
                      .onPressed = act(row.Id, &PaymentRequestListController::onShow)}}};
    } else if (isSending && isSending(row.Id)) {
        // Disabled and without a press handler, so a second press cannot start the same send again
        // while the first is on its way.
        status = CellContent{{CellButton{.text = sendingText(),
                                         .icon = Glyphs::sync,
                                         .color = sendColor,
                                         .height = 24,
                                         .textFontSize = 12,
                                         .enabled = false,
                                         .disableColor = 0x80E91E63,
                                         .disableIconColor = 0xFFFFFFFF,
                                         .disableTextColor = 0xFFFFFFFF}}};
    } else if (requestIsInDoubt(row)) {
        // Not an ordinary prepared request: URSSAF may hold it. Its send looks it up first.
        status = CellContent{
            {CellText{.text = unconfirmedText(),
                      .style = {.color = unconfirmedColor, .fontSize = 10, .fontWeight = 600},
                      .multiLines = true,
                      .expanded = true},
             CellIcon{.icon = Glyphs::sync,
                      .color = unconfirmedColor,
                      .size = 18,
                      .hoverColor = iconOverColor,
                      .tooltip = QStringLiteral("Vérifier l'envoi auprès de l'Urssaf"),
                      .onPressed = act(row.Id, &PaymentRequestListController::onSend)}}};
    } else {
        // A request marked as sent can still arrive here when it has no reference. Its button is
        // then disabled, and it must not be announced as waiting to be sent.
        if (!row.RequestSend)
            spokenStatus = toSendText();
        status = CellContent{
            {CellButton{.text = QStringLiteral("Envoyer"),
                        .icon = Glyphs::send,
                        .color = sendColor,
                        .height = 24,
                        .textFontSize = 12,
                        .enabled = !row.RequestSend,
                        .disableColor = sendDisabledColor,
                        .disableIconColor = 0xFFFFFFFF,
                        .disableTextColor = 0xFFFFFFFF,
                        .onPressed = act(row.Id, &PaymentRequestListController::onSend)}}};
    }

    // The two amounts side by side are read with their columns' names.
    const std::vector<RequestListColumn> heads = columns(RequestListMode::standard);
    // The shares repeat those of columns(), 1+5+2+2+2+2+2 = 16, so the customer gets about 5/16 of
    // the width. The send date appears only once the request is sent, with a dash before; that is
    // why showsAlike can ignore the date of an unsent request.
    return {{{.flex = 1,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = requestNumberText(row.RequestNumber),
              .textAlign = ZuTextAlign::center},
             {.flex = 5, .padding = textPadding, .rightBorder = true, .text = row.CustomerDesc},
             {.flex = 2,
              .alignment = Qt::AlignCenter,
              .child = invoiceCell(row, ZuTextAlign::center),
              .rightBorder = true},
             amountCell(2, row.InvoiceAmountTTC, true, heads[3].title),
             amountCell(2, row.TransfertAmount, true, heads[4].title),
             {.flex = 2,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = row.RequestSend ? dateText(row.RequestSendDate) : QStringLiteral("-"),
              .textAlign = ZuTextAlign::center},
             {.flex = 2,
              .alignment = Qt::AlignCenter,
              .child = std::move(status),
              .padding = QMargins(4, 0, 4, 0),
              .spokenLabel = spokenStatus}}};
}

ListRow PaymentRequestListController::widgetRow(const PaymentRequestModel &row)
{
    const bool sent = isSentWithReference(row);
    // Affects the text only: such a request shows its customer's name where the others show a
    // status. It is tested before the doubt there, while the icon follows `sent` and `inDoubt`
    // alone.
    const bool paid = row.StatusCode == u"70" || row.StatusCode == u"120";
    // A send on its way is in doubt until its answer: it shows as the prepared request it was.
    const bool inDoubt = requestIsInDoubt(row) && !(isSending && isSending(row.Id));
    // Stays empty for a request marked as sent that has no reference and is not in doubt: the icon
    // is drawn, but pressing it does nothing.
    std::function<void()> onIcon;
    Glyph glyph = Glyphs::edit;
    QString tooltip = QStringLiteral("Modifier la demande");
    if (sent) {
        onIcon = act(row.Id, &PaymentRequestListController::onShow);
        glyph = Glyphs::eye;
        tooltip = QStringLiteral("Voir le détail de la demande");
    } else if (inDoubt) {
        onIcon = act(row.Id, &PaymentRequestListController::onSend);
        glyph = Glyphs::sync;
        tooltip = QStringLiteral("Vérifier l'envoi auprès de l'Urssaf");
    } else if (!row.RequestSend) {
        // An unsent request whose send is on its way comes here too, as `inDoubt` leaves it out.
        // The pencil stays, and refusing the edit is left to the list's own road.
        onIcon = act(row.Id, &PaymentRequestListController::onEdit);
    }
    CellContent icon{{CellIcon{.icon = glyph,
                               .color = inDoubt ? unconfirmedColor : iconColor,
                               .size = 18,
                               .hoverColor = iconOverColor,
                               .tooltip = tooltip,
                               .onPressed = std::move(onIcon)}}};

    // The amount gets as much room as the invoice: at the window's first size a panel is about
    // 330 px wide, and a narrower column cut amounts such as "1 400,00 €".
    return {{{.flex = 3, .child = invoiceCell(row, ZuTextAlign::left), .padding = textPadding},
             amountCell(3, row.InvoiceAmountTTC, false),
             {.flex = 4,
              .multiLines = true,
              .padding = textPadding,
              .text = paid      ? row.CustomerDesc
                      : inDoubt ? unconfirmedText()
                                : row.StatusLabel},
             {.flex = 0,
              .alignment = Qt::AlignCenter,
              .child = std::move(icon),
              .padding = QMargins(4, 0, 8, 0)}}};
}
