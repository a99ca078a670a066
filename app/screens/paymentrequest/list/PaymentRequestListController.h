#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/screens/paymentrequest/list/RequestListMode.h"
#include "common/widgets/datas_listview/DatasListViewController.h"

#include <QString>

#include <functional>
#include <vector>

// One column of a payment request list: its title and width share.
struct RequestListColumn
{
    QString title;
    int flex = 1;
};

// The grid controller of the payment request list: the cells of each row for the list mode.
// It declares no sortable column (the list draws its own header from `columns(mode)`). The
// row actions (the "Envoyer" button, the eye, the pencil) find the row again by its Id when
// pressed and call `onSelect`, then their action.
class PaymentRequestListController : public DatasListViewController
{
public:
    using RowAction = std::function<void(const PaymentRequestModel &)>;

    static constexpr QRgb sendColor = 0xFFE91E63;         // the pink "Envoyer"
    static constexpr QRgb sendDisabledColor = 0xFFA5D6A7; // light green: marked as sent
    static constexpr QRgb iconColor = 0xFF969696;
    static constexpr QRgb iconOverColor = 0xFF2196F3;
    static constexpr QRgb unconfirmedColor = 0xFFE65100; // deep orange: a send in doubt

    RequestListMode listMode = RequestListMode::standard;
    std::function<void(qint64)> onSelect;
    RowAction onEdit;
    RowAction onSend;
    RowAction onShow;
    // Whether the request `id` is being sent: its "Envoyer" shows busy and does nothing.
    std::function<bool(qint64)> isSending;

    // The header titles and flex of a mode.
    static std::vector<RequestListColumn> columns(RequestListMode mode);
    // "00042" for 42; numbers of more than five digits in full.
    static QString requestNumberText(qint64 number);
    // Sent, with URSSAF's reference.
    static bool isSentWithReference(const PaymentRequestModel &request);
    // Whether a row shows `a` and `b` alike, under every status group and in its menu: they
    // differ at most in what no list reads (the GUID, the user file, the date of the last
    // change, which a backup's relinking writes, the invoice's key, which the keeper's
    // adoption keeps, the dates no cell shows, and the send date of a request not sent).
    static bool showsAlike(const PaymentRequestModel &a, const PaymentRequestModel &b);
    // The caption of the "Envoyer" button while its request is being sent.
    static QString sendingText() { return QStringLiteral("Envoi…"); }
    // The status of a request whose send URSSAF did not confirm.
    static QString unconfirmedText() { return QStringLiteral("Envoi non confirmé"); }
    // What a screen reader reads of a prepared request's status, which shows as its "Envoyer".
    static QString toSendText() { return QStringLiteral("à transmettre"); }

    ListRow rowChild(int index) override;

private:
    std::function<void()> act(qint64 id, RowAction PaymentRequestListController::*action);
    ListRow standardRow(const PaymentRequestModel &row);
    ListRow widgetRow(const PaymentRequestModel &row);
};
