// The roads of the payment request list: add, edit, delete, send and show.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/customer/CustomerOfAccountingRow.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/search/SearchHelper.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/detail/ShowSearchPaymentRequestDetail.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/shell/AppFlags.h"
#include "common/core/sql/SqlError.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/feedback/ZuSnackBar.h"

#include <QDebug>

namespace {

void warn(const QString &operation, const SqlError &error)
{
    qWarning().noquote() << QStringLiteral("**ERROR (PaymentRequestList.%1) =>").arg(operation)
                         << error.what();
}

// The invoices already used by the stored requests of a local customer.
QList<qint64> usedInvoices(qint64 idCustomer)
{
    try {
        PaymentRequestDataSet requests;
        requests.idCustomer = idCustomer;
        requests.fill();
        return requests.getInvoiceIdList();
    } catch (const SqlError &error) {
        warn(QStringLiteral("usedInvoices"), error);
        return {};
    }
}

// How many invoices of the accounting customer can still become requests, read off the
// interface thread; 0 when the read fails, -1 when a newer count took over.
QCoro::Task<qint64> offeredInvoiceCount(qint64 idCustomerQVO, QList<qint64> excluded)
{
    const QuarvoComptaInvoiceQuery query{.idCustomer = idCustomerQVO,
                                         .excludeInvoiceIdList = excluded};
    const AccountingRead<QuarvoComptaInvoiceFigures> figures =
        co_await AccountingWorker::shared().invoiceFigures(
            QStringLiteral("requestList.offeredInvoices"), query);
    if (figures.superseded())
        co_return -1;
    if (!figures.ok())
        qWarning().noquote() << "**ERROR (PaymentRequestList.offeredInvoiceCount) =>"
                             << figures.error;
    co_return figures.value.count;
}

QString noLocalCustomerText()
{
    return QStringLiteral(
        "Ce client est inscrit au service de l'Urssaf, mais sa fiche client n'existe pas "
        "dans cette application.\nInscrivez-le à nouveau depuis la liste des clients "
        "(Menu [Fonctions] => [Inscrire vos clients]) pour préparer ses demandes de "
        "paiement.");
}

// The customer's URSSAF reference held by several records of the file: none is taken for it.
QString sharedClientIdText(const QString &idClient)
{
    return QStringLiteral("Ce client porte la référence client Urssaf ") + idClient +
           QStringLiteral(", que d'autres fiches du fichier de Quarvo Compta connecté portent "
                          "aussi : l'application ne peut pas savoir laquelle est celle de "
                          "son client.\nDans Quarvo Compta, ne gardez qu'une fiche pour ce "
                          "client, celle qui porte ses factures, puis préparez ses demandes de "
                          "paiement.");
}

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice.
QCoro::Task<> showRefusal(QWidget *context, QString title, QString text)
{
    const ShowInformationOptions refused{
        .messageText = text, .title = title, .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, refused);
}

// A request whose send is under way is neither edited nor deleted: URSSAF may be storing it.
QString beingSentText(const QString &refused)
{
    return QStringLiteral(
               "Cette demande de paiement est en cours d'envoi à l'Urssaf\u00A0: elle ne "
               "peut pas être ") +
           refused + u'.';
}

const QString editRefused = QStringLiteral("Modification impossible");
const QString deleteRefused = QStringLiteral("Suppression impossible");
const QString sentText = QStringLiteral("Cette demande de paiement a été envoyée à l'Urssaf\u00A0: "
                                        "elle ne peut plus être supprimée.");

// Sent: URSSAF holds it under its reference (or it is marked sent without one).
bool holdsAReference(const PaymentRequestModel &request)
{
    return request.RequestSend || !request.AtpIdDemandePaiement.isEmpty();
}

PaymentRequestList::RegisteredCustomerPicker &registeredCustomerPicker()
{
    static PaymentRequestList::RegisteredCustomerPicker picker;
    return picker;
}

} // namespace

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice.
QCoro::Task<> PaymentRequestList::add()
{
    QPointer<PaymentRequestList> self(this);
    const std::optional<QuarvoComptaCustomerModel> accounting = co_await pickRegisteredCustomer();
    if (!self || !accounting || accounting->Id == -1)
        co_return;

    // The local customer made for it (never another company's of the same Id).
    const CustomerOfAccountingRow found = co_await CustomerOfAccountingRow::find(*accounting);
    if (!self)
        co_return;
    const CustomerModel &customer = found.customer;
    if (customer.isEmpty()) {
        const ShowInformationOptions noLocalCustomer{
            .buttons = dialogButtons::ok,
            .messageText = found.clientIdShared ? sharedClientIdText(accounting->UrssafApiIdClient)
                                                : noLocalCustomerText(),
            .title = QStringLiteral("Client introuvable"),
            .type = dialogInformations::information};
        co_await Dialogs::showInformation(self, noLocalCustomer);
        co_return;
    }

    const QList<qint64> used = usedInvoices(customer.Id);
    const qint64 offered = co_await offeredInvoiceCount(customer.IdCustomerQVO, used);
    if (!self || offered < 0)
        co_return;
    if (offered == 0) {
        const ShowInformationOptions noInvoice{
            .buttons = dialogButtons::ok,
            .messageText = QStringLiteral("Il n'y a pas factures contenant des services à la "
                                          "personne pour ce client."),
            .title = QStringLiteral("Pas de factures disponibles"),
            .type = dialogInformations::information};
        co_await Dialogs::showInformation(self, noInvoice);
        co_return;
    }
    if (!self)
        co_return;

    const InvoiceListDialogOptions invoiceChoice{.excludeInvoiceIdList = used,
                                                 .idCustomer = customer.IdCustomerQVO,
                                                 .selectDialog = true,
                                                 .title =
                                                     QStringLiteral("Sélectionnez une facture"),
                                                 .width = 800};
    const ModalDialogReturn picked =
        co_await ShowQuarvoComptaAccountingDocumentListDialog(self, invoiceChoice);
    const std::optional<QuarvoComptaAccountingDocumentModel> invoice = chosenInvoice(picked);
    if (!self || !invoice)
        co_return;

    const PaymentRequestEditArgs newRequest{.customerDatas = customer, .invoiceDatas = *invoice};
    const ModalDialogReturn saved = co_await ShowPaymentRequestEdit(self, newRequest);
    if (!self || !saved.ok())
        co_return;
    // The prepared requests, with the new one selected.
    _dataSet.requestStatus = RequestStatus::prepare;
    co_await loadData();
    if (!self)
        co_return;
    selectData(saved.id);
    rebuildBottomBar();
    rebuildGrid();
}

QCoro::Task<> PaymentRequestList::edit(PaymentRequestModel request)
{
    QPointer<PaymentRequestList> self(this);
    if (RoadsInFlight::sending(request.Id)) {
        co_await showRefusal(self, editRefused, beingSentText(QStringLiteral("modifiée")));
        co_return;
    }
    // The row may tell a state its request has left (linked by a look-up, sent from another
    // list): what is stored decides.
    const std::optional<PaymentRequestModel> stored = readAgain(request);
    if (!stored)
        co_return;
    if (holdsAReference(*stored)) {
        co_await showDetail(*stored);
        co_return;
    }
    const PaymentRequestEditArgs edited{.requestDatas = *stored};
    const ModalDialogReturn saved = co_await ShowPaymentRequestEdit(self, edited);
    if (self && saved.ok())
        loadData();
}

QCoro::Task<> PaymentRequestList::deleteRequest(qint64 id)
{
    QPointer<PaymentRequestList> self(this);
    const QString beingSent = beingSentText(QStringLiteral("supprimée"));
    if (RoadsInFlight::sending(id)) {
        co_await showRefusal(self, deleteRefused, beingSent);
        co_return;
    }
    // What is stored decides, whatever the row still shows.
    std::optional<PaymentRequestModel> stored;
    if (const PaymentRequestModel *row = _dataSet.anyRowOfId(id)) {
        stored = readAgain(*row);
        if (!stored)
            co_return;
        if (holdsAReference(*stored)) {
            co_await showRefusal(self, deleteRefused, sentText);
            co_return;
        }
    }
    // A send in doubt: URSSAF may hold the request. It is deleted only once a look-up found
    // that URSSAF does not.
    std::optional<QDateTime> settled;
    if (stored && requestIsInDoubt(*stored)) {
        const PaymentRequestModel inDoubt = *stored;
        const PaymentRequestSend::OnStored onStored = [self](const PaymentRequestModel &stored) {
            if (self)
                self->applySent(stored);
        };
        const QPointer<QWidget> context(this);
        settled = co_await PaymentRequestSend::settleBeforeDeletion(context, inDoubt, onStored);
        if (!settled || !self)
            co_return;
    }
    const QString question =
        QStringLiteral("Confirmez-vous la suppression de cette demande de paiement\u00A0?");
    const QString title = QStringLiteral("Suppression");
    const dialogReturn confirmed = co_await Dialogs::showConfirm(self, question, title);
    if (!confirmed.ok())
        co_return;
    // A send may have started, or ended, while the question was open.
    if (RoadsInFlight::sending(id)) {
        if (self)
            co_await showRefusal(self, deleteRefused, beingSent);
        co_return;
    }
    PreparedRequestState found = PreparedRequestState::prepared;
    try {
        found = PaymentRequestUtils::deletePrepared(id, settled);
    } catch (const SqlError &error) {
        warn(QStringLiteral("deleteRequest"), error);
        co_return;
    }
    if (!self)
        co_return;
    if (found == PreparedRequestState::sent) {
        co_await showRefusal(self, deleteRefused, sentText);
        co_return;
    }
    if (found == PreparedRequestState::unconfirmed && !settled) {
        // A send ended in doubt while the question was open.
        const QString inDoubt = QStringLiteral("L'envoi de cette demande de paiement à l'Urssaf "
                                               "n'a pas été confirmé\u00A0: elle n'a pas été "
                                               "supprimée.");
        co_await showRefusal(self, deleteRefused, inDoubt);
        co_return;
    }

    const int index = _dataSet.indexOfId(id);
    const bool wasSelected = id == _selectedId;
    _dataSet.removeRowsOfId(id);
    if (wasSelected) {
        const int count = _dataSet.length();
        if (count > 0)
            selectData(_dataSet.idOfIndex(qMin(index, count - 1)));
        else
            onChangeData(PaymentRequestModel());
    }
    if (_options.onCount)
        _options.onCount(_dataSet.length());
    rebuildBottomBar();
    rebuildGrid();
    ZuSnackBarPresenter::show(
        window(), ZuSnackBar(QStringLiteral("La demande de paiement a été supprimée\u00A0!")));
}

QCoro::Task<> PaymentRequestList::send(PaymentRequestModel request)
{
    QPointer<PaymentRequestList> self(this);
    // Sent meanwhile: its detail; in doubt meanwhile: looked up, as the road of a doubt does.
    // Deleted meanwhile: the road tells it.
    const std::optional<PaymentRequestModel> stored = readAgain(request);
    if (stored && holdsAReference(*stored) && !RoadsInFlight::sending(stored->Id)) {
        co_await showDetail(*stored);
        co_return;
    }
    request = stored.value_or(request);
    const QPointer<QWidget> context(this);
    const SapRequestStatusList labels = _statusLabels;
    const PaymentRequestSend::OnStored onStored = [self](const PaymentRequestModel &stored) {
        if (self)
            self->applySent(stored);
    };
    // The pressed "Envoyer" shows busy while the press waits for its URSSAF connection.
    const qint64 id = request.Id;
    const ApiUtils::PressBusy busy = [self, id](bool waiting) {
        if (!self)
            return;
        if (waiting)
            self->_pressWaiting.insert(id);
        else
            self->_pressWaiting.remove(id);
        self->rebuildGrid();
    };
    const PaymentRequestSent result =
        co_await PaymentRequestSend::run(context, request, labels, onStored, busy);
    // The dashboard's figures and panels follow a request that left "Préparées", or whose
    // send is now in doubt.
    switch (result.outcome) {
    case PaymentRequestSent::Outcome::accepted:
    case PaymentRequestSent::Outcome::found:
    case PaymentRequestSent::Outcome::inDoubt:
    case PaymentRequestSent::Outcome::duplicateNotFound:
        AppFlags::requestRefresh();
        break;
    default:
        break;
    }
    // A send in doubt shows as such at once.
    if (self && (result.outcome == PaymentRequestSent::Outcome::inDoubt ||
                 result.outcome == PaymentRequestSent::Outcome::duplicateNotFound))
        self->applySent(result.request);
    if (self)
        rebuildGrid();
}

QCoro::Task<> PaymentRequestList::showDetail(PaymentRequestModel request)
{
    if (request.isEmpty())
        co_return;
    QPointer<PaymentRequestList> self(this);
    const SearchModel entry = SearchHelper::fromPaymentRequest(request);
    CustomerModel customer;
    try {
        customer = CustomerUtils::getAsync({.id = request.IdCustomer});
    } catch (const SqlError &error) {
        warn(QStringLiteral("showDetail"), error);
    }
    co_await ShowSearchPaymentRequestDetail(self, customer, entry);
}

void PaymentRequestList::setRegisteredCustomerPicker(RegisteredCustomerPicker picker)
{
    registeredCustomerPicker() = std::move(picker);
}

QCoro::Task<std::optional<QuarvoComptaCustomerModel>> PaymentRequestList::pickRegisteredCustomer()
{
    const RegisteredCustomerPicker picker = registeredCustomerPicker();
    if (!picker) {
        qWarning().noquote()
            << "**ERROR (PaymentRequestList.add) => no customer list to choose from";
        co_return std::nullopt;
    }
    const QPointer<QWidget> context(this);
    co_return co_await picker(context);
}
