// The payment request road: the list under each status filter, the keyboard's focus on the
// bar and on a row's button, the list embedded as in a dashboard panel, the detail view, each
// message of the send road, the edit dialog (new, its Ok under the keyboard's focus, in error)
// and the invoice list.

#include "Tour.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/MainWindow.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/administration/SapRequestStatus.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/app/AppHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// Walks the payment request screens in order, driving them with real clicks and keys where it can.
// The first stop fills the databases through prepareRequests(), and later stops consume what it
// made: sends turn prepared requests into sent or doubtful ones, and the edit stops need an
// invoice left without a request. Each send queues its reply on the test server, presses the
// button of the question and waits for a message with an exact title. The helpers find their
// targets through the modal routes, in the top one for messages and forms, in the whole stack for
// the list.
template <typename T> T *topForm()
{
    ModalRoute *route = ModalRoute::top();
    return route ? route->content()->findChild<T *>() : nullptr;
}

// A message is the route's content itself, so it is cast and not searched for below the content as
// topForm() does.
ZuDialogButtons *topMessage()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

// Clicks the middle of the widget; a null one is passed over, so a button that is not there leaves
// the screen as it is.
void press(QWidget *widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Presses the button of the top message for `result`. With no message on top nothing happens, so a
// leave callback may call it even when its message never came.
void answer(ModalDialogActionResults result)
{
    if (ZuDialogButtons *message = topMessage())
        press(message->button(result));
}

// Closes the dialogs above the main window, whatever number the stop left open, and has the
// signature of a leave callback.
void closeAll(TourScene &scene)
{
    Pages::popUntilRoot(&scene.window);
}

// The list of the open dialog; null when none is shown.
PaymentRequestList *openList()
{
    // The whole stack is walked, so the list is found even under a message. The embedded list is
    // not: it lies in a plain panel, outside the routes.
    for (ModalRoute *route : ModalRoute::stack())
        if (auto *list = route->content()->findChild<PaymentRequestList *>())
            return list;
    return nullptr;
}

// Loaded, not busy, and in the top route: the last test keeps a picture of the list from being
// taken with a message or a detail view over it.
bool listReady()
{
    PaymentRequestList *list = openList();
    return list && list->isLoaded() && !list->isBusy() && ModalRoute::top() &&
           ModalRoute::top()->content()->findChild<PaymentRequestList *>() == list;
}

// Changes the filter as a user would, with a click in the middle of the segment. The status value
// serves as the segment's index, so the enumeration and the control must keep the same order.
void chooseStatus(RequestStatus status)
{
    if (PaymentRequestList *list = openList()) {
        ZuSlidingSegmentedControl *filter = list->statusFilter();
        QTest::mouseClick(filter, Qt::LeftButton, {},
                          filter->segmentRect(int(status)).center().toPoint());
    }
}

// The list is already ready under the previous filter when this stop begins, so the status is
// compared too; otherwise the old rows could be pictured.
TourStop statusStop(const QString &name, RequestStatus status)
{
    return {
        .name = name,
        .enter = [status](TourScene &) { chooseStatus(status); },
        .ready =
            [status](TourScene &) { return listReady() && openList()->requestStatus() == status; }};
}

// The first prepared request of the open list ("Préparées" shown first); with `ordinary`, the
// first whose send is not in doubt.
std::optional<PaymentRequestModel> firstPrepared(bool ordinary = false)
{
    // Looks at the rows the list holds now, so the filter must let prepared requests through. The
    // row is returned as a copy, which stays valid if the list reloads.
    PaymentRequestList *list = openList();
    if (!list)
        return std::nullopt;
    for (const PaymentRequestModel &row : list->dataSet().rows())
        if (!row.RequestSend && !(ordinary && requestIsInDoubt(row)))
            return row;
    return std::nullopt;
}

// "Envoyer" on the first prepared request; with `ordinary`, on the first whose send is not in
// doubt (a send in doubt is looked up first).
void startSend(bool ordinary = true)
{
    // The earlier stops may have left another filter, under which no prepared row would be found.
    chooseStatus(RequestStatus::prepare);
    // A row can come from an open list alone, so openList() is not null here. Without a row
    // nothing is sent, and the stop's ready test stays false.
    if (const auto row = firstPrepared(ordinary))
        openList()->send(*row);
}

// The text must match to the character, including the no-break space of the success title. Any
// other message on top gives false.
bool messageTitled(const QString &title)
{
    ZuDialogButtons *message = topMessage();
    return message && message->titleText() && message->titleText()->text() == title;
}

// A send answered by the stand-in with `reply`, up to its outcome message.
TourStop sendStop(const QString &name, UrssafTestServer::Reply reply, const QString &title)
{
    return {.name = name,
            .enter =
                [reply](TourScene &scene) {
                    // Queued before the send begins, so the server has its answer when the request
                    // arrives.
                    scene.harness.server().enqueue(Endpoint::paymentRequest, reply);
                    startSend();
                    // Answers the confirmation at once, which needs startSend() to have put the
                    // question on top already; if there were none, nothing would be pressed.
                    answer(ModalDialogActionResults::yes);
                },
            .ready = [title](TourScene &) { return messageTitled(title); },
            .leave = [](TourScene &) { answer(ModalDialogActionResults::close); }};
}

// Written byte for byte to the status file by prepareRequests(), so it must stay valid JSON. Its
// codes are those of the states given to the sent requests there.
const char *const statusLabels = R"([
{"code":"10","title":"Intégrée","description":""},
{"code":"30","title":"Validée","description":""},
{"code":"40","title":"Refusée","description":""},
{"code":"70","title":"Payée","description":""},
{"code":"110","title":"Annulée","description":""}
])";

// Registered customers with requests in every state, made from the sample's invoices through
// the data layer, as the road would have made them.
void prepareRequests()
{
    // The folder is made under the current directory, and that directory is then given to
    // SapRequestStatus before its file path is asked for.
    QDir().mkpath(QStringLiteral("ressources/json"));
    SapRequestStatus::setFolder(QDir::currentPath());
    QFile labels(SapRequestStatus::filePath());
    // When the file cannot be opened nothing is written, and the preparation goes on without new
    // labels.
    if (labels.open(QIODevice::WriteOnly))
        labels.write(statusLabels);
    labels.close();
    // A number already in the settings and in use is kept; this pair goes in when either part is
    // missing, so that the sends find a provider number.
    if (setting::data->company.numnova.isEmpty() || !setting::data->company.usenova) {
        setting::data->company.numnova = QStringLiteral("812345678");
        setting::data->company.usenova = true;
    }

    QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
    invoices.fill();
    // Keyed by the accounting customer's id, which the invoices carry in Id_Ref, and not by the
    // application's own id.
    QHash<qint64, CustomerModel> customers;
    // Ids in order of creation; the second half of this function picks its requests by their
    // position here.
    QList<qint64> prepared;
    const QStringList natures{"10", "30", "50", "80", "120"};
    // One invoice of a registered customer is left for a new request.
    bool leftOne = false;
    for (const QuarvoComptaAccountingDocumentModel &invoice : invoices.rows()) {
        // Ten requests are enough: three that stay prepared, five given a sent state and two more
        // prepared.
        if (prepared.size() >= 10)
            break;
        // The first invoice whose customer is already registered is passed over once. With
        // invoices of A, B, A, A, the third is left and the fourth gets a request. The new-request
        // stop needs such an invoice: unused, and of a known customer.
        if (!leftOne && customers.contains(invoice.Id_Ref)) {
            leftOne = true;
            continue;
        }
        if (!customers.contains(invoice.Id_Ref)) {
            // From the seventh customer on, invoices are skipped and the loop goes on, since a
            // later one may belong to the six already registered.
            if (customers.size() >= 6)
                continue;
            QuarvoComptaCustomerDataSet accounting(AccountingFileLink::openLinked());
            // The filter has to be set before fill(), which then reads this one customer; a count
            // of 0 skips the invoice.
            accounting.idFilter = invoice.Id_Ref;
            if (accounting.fill() == 0)
                continue;
            QuarvoComptaCustomerModel registered = accounting.rows()[0];
            // The same client id goes into the accounting file and into the application's
            // customer, so that the two records agree on the registration.
            const QString idClient = QStringLiteral("urssaf-%1").arg(registered.Id);
            registered.UrssafApiRegistration = true;
            registered.UrssafApiRegistrationDate = QDateTime::currentDateTime().addDays(-30);
            registered.UrssafApiIdClient = idClient;
            // Marks the customer as registered in the accounting file itself, before the local one
            // is made.
            accounting.updateStoredRow(registered);
            CustomerModel local = CustomerHelper::New();
            // This link is how the customer of an invoice is looked up later, by the new-request
            // stop.
            local.IdCustomerQVO = registered.Id;
            local.Civility = registered.Civility;
            local.LastName = registered.Name;
            local.FirstName = registered.ForeName;
            local.DateOfBirth = QDateTime(QDate(1975, 3, 14), QTime(0, 0));
            local.AtpIdClient = idClient;
            local.PostCode = registered.PostCode;
            local.City = registered.City;
            local.Address = registered.Address1;
            // The id must be in the model before it goes into the map, because the requests are
            // made from that copy.
            local.Id = CustomerUtils::insertAsync(local);
            customers.insert(registered.Id, local);
        }
        // Goes through the edit's own steps instead of writing a row by hand: load, choose the
        // nature, read the invoice, save.
        PaymentRequestEdit edit(customers.value(invoice.Id_Ref), invoice);
        edit.load();
        // The natures are dealt out in turn: the third request gets "50", and the sixth starts
        // over with "10".
        edit.request()->CodeServiceType = natures[prepared.size() % natures.size()];
        // Waits for the reading to end, so that save() has what came from the invoice.
        QCoro::waitFor(edit.readInvoice());
        const qint64 id = edit.save();
        // A save that gives -1 is not counted, so the next invoice takes its place and its nature.
        if (id != -1)
            prepared << id;
    }

    // Sent requests in each state; the first three stay prepared.
    struct Sent
    {
        const char *code;
        const char *label;
    };
    // Paired by index with the requests from the fourth on. The order counts when fewer than eight
    // were made: with six, the first three states are given and neither "110" nor "40" appears.
    const Sent states[] = {{"10", "Intégrée"},
                           {"30", "Validée"},
                           {"70", "Payée"},
                           {"110", "Annulée"},
                           {"40", "Refusée"}};
    // Read back after the saves, so the rows hold what was stored.
    PaymentRequestDataSet requests;
    requests.fill();
    // With ten prepared, the requests at positions 3 to 7 change, and those at 0 to 2, 8 and 9
    // stay prepared.
    for (int i = 0; i < 5 && 3 + i < prepared.size(); ++i) {
        PaymentRequestModel *row = requests.rowOfId(prepared[3 + i]);
        if (!row)
            continue;
        row->RequestSend = true;
        // The dates go from ten days ago for the first to six days ago for the fifth.
        row->RequestSendDate = QDateTime::currentDateTime().addDays(-10 + i);
        row->AtpIdDemandePaiement = QStringLiteral("dp-2026-%1").arg(1000 + i);
        row->StatusCode = QString::fromLatin1(states[i].code);
        row->StatusLabel = QString::fromUtf8(states[i].label);
        // A paid request needs its transfer: the invoice amount less the advance, dated two days
        // ago, after the day it was sent.
        if (row->StatusCode == u"70") {
            row->TransfertAmount = row->InvoiceAmountTTC - row->AdvanceAmount;
            row->TransfertDate = QDateTime::currentDateTime().addDays(-2);
        }
        // The refused one gets a code and a comment, so that its reason can be shown.
        if (row->StatusCode == u"40") {
            row->RejectCode = QStringLiteral("R02");
            row->RejectComment = QStringLiteral("Prestation contestée par le client");
        }
        requests.sqlUpdateRow(*row);
    }
}

// Gives the keyboard focus to `widget` as Tab does, in its window made active; true once it
// holds it.
bool focusByKeyboard(QWidget *widget)
{
    if (!widget)
        return false;
    // The window is made active first, because a widget in an inactive one does not report the
    // focus.
    QApplication::setActiveWindow(widget->window());
    if (!widget->hasFocus())
        widget->setFocus(Qt::TabFocusReason);
    return widget->hasFocus();
}

// The "Préparées" list with the keyboard on its bar's first button ("add").
TourStop keyboardBarStop()
{
    // Begins by going back to "Préparées", as the stop before leaves the list on the refused
    // requests.
    return {.name = QStringLiteral("requests-07a-clavier-barre"),
            .enter = [](TourScene &) { chooseStatus(RequestStatus::prepare); },
            .ready =
                [](TourScene &) {
                    if (!listReady() || openList()->requestStatus() != RequestStatus::prepare)
                        return false;
                    const QList<QWidget *> &items = openList()->buttonBar()->itemWidgets();
                    // The focus is given from the ready test, once the bar has its items; an empty
                    // bar makes the stop wait.
                    return !items.isEmpty() && focusByKeyboard(items.first());
                }};
}

// The keyboard on the "Envoyer" of the selected row.
TourStop keyboardRowStop()
{
    // There is no enter callback: the keys are pressed from the ready test, each after a look at
    // what is already reached, so that asking again does not move the selection further.
    return {.name = QStringLiteral("requests-07b-clavier-ligne-envoyer"),
            .ready =
                [](TourScene &) {
                    PaymentRequestList *list = openList();
                    if (!list || !focusByKeyboard(list->grid()))
                        return false;
                    // Down selects a row when none is, since the row's buttons are reached from a
                    // selected row.
                    if (list->grid()->selectedIndex() < 0)
                        QTest::keyClick(list->grid(), Qt::Key_Down);
                    // Right goes from the row to its first button; it is not pressed again once a
                    // part of the row has the keyboard.
                    if (!list->grid()->keyboardPart().isValid())
                        QTest::keyClick(list->grid(), Qt::Key_Right);
                    return list->grid()->keyboardPart().isValid();
                },
            .leave =
                [](TourScene &) {
                    // Left takes the keyboard back from the button to the row, for the stops that
                    // follow.
                    if (PaymentRequestList *list = openList())
                        QTest::keyClick(list->grid(), Qt::Key_Left);
                }};
}

// A white panel over the main window holding the list in its compact mode, as the dashboard
// shows it.
QPointer<QWidget> embeddedPanel;

// The panel is a child of the main window and not a route, so popUntilRoot() does not remove it;
// the stop deletes it through the guarded pointer.
void showEmbedded(TourScene &scene)
{
    auto *panel = new QWidget(&scene.window);
    // A child widget lets its parent show through by default; without this the white of the
    // palette would not be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setGeometry(40, 120, 460, 340);
    auto *title = new ZuText(QStringLiteral("Demandes en préparation"),
                             {.margin = QMargins(12, 10, 12, 10),
                              .textColor = 0xFF505050,
                              .textFontSize = 16,
                              .textFontWeight = 600},
                             panel);
    title->setGeometry(0, 0, 460, 40);
    // The list covers the whole panel, and its top padding of 40 equals the title's height, so the
    // rows begin just under the title.
    auto *list = new PaymentRequestList({.requestStatus = RequestStatus::prepare,
                                         .headerVisible = false,
                                         .listMode = RequestListMode::widget,
                                         .listPadding = QMargins(0, 40, 0, 0)},
                                        panel);
    list->setGeometry(0, 0, 460, 340);
    // The list was made after the title and lies over it, so the title has to be brought to the
    // front.
    title->raise();
    // A child added to a window already on screen stays hidden until it is shown.
    panel->show();
    embeddedPanel = panel;
}

} // namespace

// The order is part of the data: the sends use up prepared requests and leave doubtful ones that
// later stops show, and the edit stops follow one another in the same open dialog.
void addPaymentRequestStops(Tour &tour)
{
    tour.add({.name = QStringLiteral("requests-01-liste-preparees"),
              .enter =
                  [](TourScene &scene) {
                      // Credentials already present are kept; the test ones go in when there are
                      // none, and the provider's numbers are then confirmed for them.
                      if (!ApiAccess.checkConnexion()) {
                          ApiAccess.clientId = QStringLiteral("test-client-id");
                          ApiAccess.clientSecret = QStringLiteral("test-client-secret");
                          SettingCredentialsData::confirmNumbersInForce();
                      }
                      // The requests must be stored before the list opens, so that its first load
                      // has them.
                      prepareRequests();
                      ScreenActions::open(ScreenAction::paymentRequestList, &scene.window);
                  },
              .ready = [](TourScene &) { return listReady() && ApiAccess.checkConnexion(); }});
    tour.add(statusStop(QStringLiteral("requests-02-liste-tout"), RequestStatus::all));
    tour.add(statusStop(QStringLiteral("requests-03-liste-envoyees"), RequestStatus::sent));
    tour.add(statusStop(QStringLiteral("requests-04-liste-validees"), RequestStatus::valid));
    tour.add(statusStop(QStringLiteral("requests-05-liste-payees"), RequestStatus::paid));
    tour.add(statusStop(QStringLiteral("requests-06-liste-annulees"), RequestStatus::cancel));
    tour.add(statusStop(QStringLiteral("requests-07-liste-rejetees"), RequestStatus::reject));
    tour.add(keyboardBarStop());
    tour.add(keyboardRowStop());
    tour.add(
        {.name = QStringLiteral("requests-08-detail"),
         .enter =
             [](TourScene &) {
                 PaymentRequestList *list = openList();
                 if (!list)
                     return;
                 // The selected request of "Rejetées", else any sent one.
                 PaymentRequestModel shown = list->selectedRequest();
                 // The keyboard stops have put the filter back on "Préparées", so the selected
                 // request is not a sent one and the search below runs. It does not stop at a
                 // match: the last sent row read is the one shown.
                 if (!shown.RequestSend) {
                     PaymentRequestDataSet requests;
                     requests.fill();
                     for (const PaymentRequestModel &row : requests.rows())
                         if (row.RequestSend)
                             shown = row;
                 }
                 list->actions(QStringLiteral("show"), shown);
             },
         .ready = [](TourScene &) { return topForm<SearchPaymentRequestDetailForm>() != nullptr; },
         .leave =
             [](TourScene &) {
                 // Pops the top route if it is the detail view; otherwise the list's own dialog
                 // would be closed, which the next stops still need.
                 if (topForm<SearchPaymentRequestDetailForm>())
                     ModalRoute::top()->pop();
             }});
    // Pictures the question itself. It is answered with "no", so the request stays prepared for
    // the send that follows.
    tour.add({.name = QStringLiteral("requests-09-envoi-confirmation"),
              .enter = [](TourScene &) { startSend(); },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Envoi de la demande de paiement"));
                  },
              .leave = [](TourScene &) { answer(ModalDialogActionResults::no); }});
    // The request accepted here leaves the prepared ones, so the next send takes another.
    tour.add(sendStop(QStringLiteral("requests-10-envoi-reussi"),
                      {.status = 200,
                       .body = R"({"idClient":"urssaf","idDemandePaiement":"dp-2026-2001",)"
                               R"("numFactureTiers":"F","statut":"10","errors":null})"},
                      QStringLiteral("Demande de paiement envoyée\u00A0!!")));
    tour.add(sendStop(
        QStringLiteral("requests-11-envoi-refuse"),
        {.status = 400,
         .body = QStringLiteral(R"({"code":"ERR_PERIODE_EMPLOI","message":"La période d'emploi )"
                                R"(dépasse un mois civil.","description":"Les dates de début )"
                                R"(et de fin d'emploi doivent être dans le même mois."})")
                     .toUtf8()},
        QStringLiteral("Echec d'envoi de la demande")));
    // A body that is plain text, not JSON, under the same title as the refusal above: the failure
    // has to be told without an error code to read.
    tour.add(sendStop(QStringLiteral("requests-12-envoi-erreur-inconnue"),
                      {.status = 404, .body = "Ressource introuvable", .contentType = "text/plain"},
                      QStringLiteral("Echec d'envoi de la demande")));
    // The connection ends without a reply, so the outcome is unknown and the request stays
    // prepared but in doubt. startSend() passes over it from now on.
    tour.add(sendStop(QStringLiteral("requests-12a-envoi-non-confirme"),
                      UrssafTestServer::closingAfterBody(),
                      QStringLiteral("Envoi de la demande non confirmé")));
    // A server error after the request left: in doubt, its "Erreur inconnue !!" line kept.
    tour.add(sendStop(QStringLiteral("requests-12b-envoi-erreur-serveur"),
                      UrssafTestServer::htmlBadGateway(),
                      QStringLiteral("Envoi de la demande non confirmé")));
    tour.add({.name = QStringLiteral("requests-12c-liste-envoi-non-confirme"),
              .enter = [](TourScene &) { chooseStatus(RequestStatus::prepare); },
              .ready =
                  [](TourScene &) {
                      // Both doubtful sends are in the list by now; the test waits until no
                      // message covers it.
                      return listReady() && openList()->requestStatus() == RequestStatus::prepare;
                  }});
    tour.add(
        {.name = QStringLiteral("requests-12d-suppression-envoi-non-confirme"),
         .enter =
             [](TourScene &) {
                 // Called without `ordinary`, so a doubtful request qualifies. The first
                 // unconfirmed send took the first prepared row, which is therefore the one met
                 // here, and its deletion is refused.
                 if (const auto row = firstPrepared())
                     openList()->actions(QStringLiteral("delete"), *row);
             },
         .ready =
             [](TourScene &) { return messageTitled(QStringLiteral("Suppression impossible")); },
         .leave = [](TourScene &) { answer(ModalDialogActionResults::no); }});
    tour.add(
        {.name = QStringLiteral("requests-13-envoi-pas-de-connexion"),
         .enter =
             [](TourScene &scene) {
                 // The token taken away and the one the press asks for refused; the next
                 // press asks for a token again.
                 scene.harness.server().enqueue(Endpoint::token, UrssafTestServer::unauthorized());
                 // Without an expiry the token held no longer counts, so the send has to ask for
                 // one and meets the refusal queued just above.
                 ApiAccess.expiration.reset();
                 // The expected message comes in place of the confirmation, so no "yes" is pressed
                 // here.
                 startSend();
             },
         .ready = [](TourScene &) { return messageTitled(QStringLiteral("Pas de connexion")); },
         .leave = [](TourScene &) { answer(ModalDialogActionResults::close); }});
    tour.add({.name = QStringLiteral("requests-14-envoi-impossible"),
              .enter =
                  [](TourScene &) {
                      // Said to be the same provider's numbers, as the user answers the
                      // question about the credentials.
                      setting::data->company.numnova = QStringLiteral("12345");
                      SettingCredentialsData::confirmNumbersInForce();
                      startSend();
                  },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Envoi de la demande impossible"));
                  },
              .leave =
                  [](TourScene &) {
                      answer(ModalDialogActionResults::close);
                      // The number is put back after the message is closed and confirmed again, as
                      // the change on entering was, so that the stops after this one work with a
                      // complete number.
                      setting::data->company.numnova = QStringLiteral("812345678");
                      SettingCredentialsData::confirmNumbersInForce();
                  }});
    tour.add({.name = QStringLiteral("requests-15-suppression"),
              .enter =
                  [](TourScene &) {
                      // An ordinary request is needed: one in doubt would bring the "Suppression
                      // impossible" message instead. The question is closed without a "yes", so
                      // nothing is deleted.
                      if (const auto row = firstPrepared(true))
                          openList()->actions(QStringLiteral("delete"), *row);
                  },
              .ready = [](TourScene &) { return messageTitled(QStringLiteral("Suppression")); },
              .leave = closeAll});
    tour.add({.name = QStringLiteral("requests-16-liste-embarquee"),
              .enter = showEmbedded,
              .ready =
                  [](TourScene &) {
                      // The guarded pointer is null before the panel exists and again after it is
                      // deleted, so the test can be asked at either time.
                      auto *list = embeddedPanel ? embeddedPanel->findChild<PaymentRequestList *>()
                                                 : nullptr;
                      return list && list->isLoaded();
                  },
              .leave = [](TourScene &) { delete embeddedPanel.data(); }});
    tour.add(
        {.name = QStringLiteral("requests-17-edition-nouvelle"),
         .enter =
             [](TourScene &scene) {
                 // An invoice that no request uses yet.
                 PaymentRequestDataSet requests;
                 requests.fill();
                 QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
                 // The exclusion has to be set before fill(), so that invoices which already have
                 // a request are not read.
                 invoices.excludeInvoiceIdList = requests.getInvoiceIdList();
                 invoices.fill();
                 for (const QuarvoComptaAccountingDocumentModel &invoice : invoices.rows()) {
                     const CustomerModel customer =
                         CustomerUtils::getAsync({.idCustomerQVO = invoice.Id_Ref});
                     // An invoice of a customer unknown to the application is skipped; the one
                     // left aside by prepareRequests() has a known one.
                     if (customer.isEmpty())
                         continue;
                     ShowPaymentRequestEdit(&scene.window,
                                            {.customerDatas = customer, .invoiceDatas = invoice});
                     // One dialog is enough. If no invoice suits, none opens and the ready test
                     // stays false.
                     return;
                 }
             },
         .ready = [](TourScene &) { return topForm<PaymentRequestEditCustomForm>() != nullptr; }});
    tour.add({.name = QStringLiteral("requests-17a-edition-clavier-ok"), .ready = [](TourScene &) {
                  // The Ok button belongs to the dialog's frame and not to the form, so the
                  // route's content is cast to the frame.
                  auto *frame =
                      ModalRoute::top()
                          ? qobject_cast<CustomModalDialog *>(ModalRoute::top()->content())
                          : nullptr;
                  return frame &&
                         focusByKeyboard(frame->buttonsRow()->button(ModalDialogActionResults::ok));
              }});
    tour.add({.name = QStringLiteral("requests-18-edition-en-erreur"),
              .enter =
                  [](TourScene &) {
                      auto *frame = qobject_cast<CustomModalDialog *>(ModalRoute::top()->content());
                      // Ok is pressed with the nature still empty, which leaves the dialog open
                      // with its error.
                      if (frame)
                          press(frame->buttonsRow()->button(ModalDialogActionResults::ok));
                  },
              .ready =
                  [](TourScene &) {
                      auto *form = topForm<PaymentRequestEditCustomForm>();
                      // No error at all reads as an empty text, which differs from the one
                      // awaited.
                      return form && form->jobTypeField()->decoration().errorText.value_or(
                                         QString()) == QStringLiteral("Donnée obligatoire");
                  }});
    // A text that names no nature.
    tour.add({.name = QStringLiteral("requests-18b-edition-nature-non-valide"),
              .enter =
                  [](TourScene &) {
                      auto *form = topForm<PaymentRequestEditCustomForm>();
                      if (!form)
                          return;
                      // Typed keys need the focus, and the focus needs an active window.
                      QApplication::setActiveWindow(form->window());
                      FieldLineEdit *editor = form->jobTypeField()->editor();
                      editor->setFocus();
                      // Typed without Return: the error awaited has to come from the text alone.
                      QTest::keyClicks(editor, QStringLiteral("Entretien de la"));
                  },
              .ready =
                  [](TourScene &) {
                      auto *form = topForm<PaymentRequestEditCustomForm>();
                      return form && form->jobTypeField()->decoration().errorText.value_or(
                                         QString()) == QStringLiteral("Nature d'emploi non valide");
                  }});
    // A valid nature, a period over two months.
    tour.add(
        {.name = QStringLiteral("requests-19-edition-periode-incorrecte"),
         .enter =
             [](TourScene &) {
                 auto *form = topForm<PaymentRequestEditCustomForm>();
                 auto *frame = qobject_cast<CustomModalDialog *>(ModalRoute::top()->content());
                 if (!form || !frame)
                     return;
                 QApplication::setActiveWindow(form->window());
                 FieldLineEdit *editor = form->jobTypeField()->editor();
                 editor->setFocus();
                 // The unfinished text of the stop before is selected, so that the new one
                 // replaces it instead of following it.
                 editor->selectAll();
                 QTest::keyClicks(editor, QStringLiteral("30"));
                 // Return settles the choice, so that the period is the error left when Ok is
                 // pressed.
                 QTest::keyClick(editor, Qt::Key_Return);
                 ZuInputDateSpanDesktopPicker *dates = form->serviceDatesField();
                 // One month after the begin always falls in the next calendar month: 10 March to
                 // 10 April. A period must stay within one month.
                 dates->setEndDateChange(dates->beginDate().addMonths(1));
                 press(frame->buttonsRow()->button(ModalDialogActionResults::ok));
             },
         .ready =
             [](TourScene &) {
                 auto *form = topForm<PaymentRequestEditCustomForm>();
                 // The error is read on the begin field, where the form puts the one for the whole
                 // period.
                 return form &&
                        form->serviceDatesField()->beginField()->decoration().errorText.value_or(
                            QString()) == QStringLiteral("Saisie incorrecte");
             },
         .leave = closeAll});
    tour.add({.name = QStringLiteral("requests-20-factures"),
              .enter =
                  [](TourScene &scene) {
                      ScreenActions::open(ScreenAction::invoiceList, &scene.window);
                  },
              .ready =
                  [](TourScene &) {
                      // Opened from the main window once the edit dialog is closed; the list must
                      // be in the top route and have its rows.
                      auto *list = topForm<QuarvoComptaAccountingDocumentList>();
                      return list && list->isLoaded();
                  },
              .leave = closeAll});
}
