// The payment request list: status groups, selection, rows of both modes, the bar, the row
// menu, the embedded mode's reports and the deletion.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuSnackBar.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include <QAccessible>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <optional>

#include <map>
#include <set>

namespace {

// The invoice numbers shown, in order.
QStringList shownInvoices(PaymentRequestList *list)
{
    QStringList numbers;
    for (const PaymentRequestModel &row : list->dataSet().rows())
        numbers << row.InvoiceNo;
    return numbers;
}

QStringList menuKeys(const QList<ZuMenuItem> &items)
{
    QStringList keys;
    for (const ZuMenuItem &item : items)
        keys << item.key;
    return keys;
}

// The bar's buttons "add", "edit", "delete", (divider), "show" as enabled or not.
std::vector<bool> barEnabled(PaymentRequestList *list)
{
    std::vector<bool> enabled;
    for (QWidget *item : list->buttonBar()->itemWidgets())
        if (auto *icon = qobject_cast<ZuIcon *>(item))
            enabled.push_back(icon->options().enabled);
    return enabled;
}

QStringList headerTitles(PaymentRequestList *list)
{
    QStringList titles;
    for (HeaderCellListView *cell : list->headerCells())
        titles << cell->caption()->text();
    return titles;
}

} // namespace

class RequestListTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        dupont = addCustomer(QStringLiteral("Dupont"), QStringLiteral("Anne"));
    }

    // A request of Dupont: sent with URSSAF's reference and this status, or prepared (empty
    // status), sent the given number of minutes ago (the list shows the most recent first).
    qint64 addRequest(const QString &invoiceNo, const QString &status, int minutesAgo,
                      bool reference = true)
    {
        PaymentRequestModel request = PaymentRequestHelper::New();
        request.IdCustomer = dupont.local.Id;
        request.RequestNumber = ++number;
        request.InvoiceNo = invoiceNo;
        request.InvoiceDate = QDateTime(QDate(2026, 5, 12), QTime(0, 0));
        request.InvoiceAmountTTC = 120;
        request.RequestSendDate = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        request.RequestSend = !status.isEmpty();
        request.AtpIdDemandePaiement =
            reference && !status.isEmpty() ? QStringLiteral("ref-") + invoiceNo : QString();
        request.StatusCode = status;
        request.StatusLabel = status.isEmpty() ? QString() : QStringLiteral("statut ") + status;
        return storeRequest(request);
    }

    // "Ajouter" chooses this accounting customer (none: the choice is cancelled).
    void pickCustomer(std::optional<qint64> accountingId)
    {
        std::optional<QuarvoComptaCustomerModel> customer;
        if (accountingId) {
            QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
            EXPECT_EQ(customers.fill({.id = *accountingId}), 1);
            customer = customers.rows()[0];
        }
        PaymentRequestList::setRegisteredCustomerPicker(
            [this,
             customer](QPointer<QWidget>) -> QCoro::Task<std::optional<QuarvoComptaCustomerModel>> {
                ++customerChoices;
                co_return customer;
            });
    }

    RegisteredCustomer dupont;
    qint64 number = 0;
    int customerChoices = 0;
};

// Every status code under every segment of the filter, through the list's own control; the
// list opens on "Préparées" and the first row is selected after every change.
TEST_F(RequestListTest, theStatusFilterKeepsTheGroupsOfEachCode)
{
    const QStringList codes{"10", "20", "30", "40", "60", "70", "110", "111", "112", "120"};
    for (int i = 0; i < codes.size(); ++i)
        addRequest(QStringLiteral("F") + codes[i], codes[i], 100 - i);
    addRequest(QStringLiteral("Fprep"), QString(), 200);

    PaymentRequestList *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->requestStatus(), RequestStatus::prepare);
    EXPECT_EQ(shownInvoices(list), QStringList{"Fprep"});
    EXPECT_EQ(list->selectedId(), list->dataSet().getFirstId());

    const std::map<RequestStatus, std::set<QString>> groups{
        {RequestStatus::all,
         {"10", "20", "30", "40", "60", "70", "110", "111", "112", "120", "prep"}},
        {RequestStatus::prepare, {"prep"}},
        {RequestStatus::sent, {"10", "20", "30"}},
        {RequestStatus::valid, {"30"}},
        {RequestStatus::paid, {"70", "120"}},
        {RequestStatus::cancel, {"110", "111", "112"}},
        {RequestStatus::reject, {"40", "60"}},
    };
    for (const auto &[status, expected] : groups) {
        SCOPED_TRACE(toString(status).toStdString());
        chooseStatus(list, status);
        EXPECT_EQ(list->requestStatus(), status);
        EXPECT_EQ(list->statusFilter()->groupValue().toInt(), int(status));
        std::set<QString> shown;
        for (const QString &invoice : shownInvoices(list))
            shown.insert(invoice.mid(1));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(list->selectedId(), list->dataSet().getFirstId()) << "the first row selected";
        EXPECT_EQ(list->grid()->selectedIndex(), 0);
    }
    // Most recent first.
    chooseStatus(list, RequestStatus::sent);
    EXPECT_EQ(shownInvoices(list), (QStringList{"F30", "F20", "F10"}));
}

TEST_F(RequestListTest, rowsShowTheRequestInBothModes)
{
    number = 6;
    const qint64 seven = addRequest(QStringLiteral("FA7"), QString(), 1);
    number = 123455;
    const qint64 big = addRequest(QStringLiteral("FA8"), QStringLiteral("70"), 2);
    // Marked sent but without URSSAF's reference.
    const qint64 marked = addRequest(QStringLiteral("FA9"), QStringLiteral("10"), 3, false);

    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(headerTitles(list), (QStringList{"Code", "Client", "Facture", "Montant", "Paiement",
                                               "Date d'envoi", "Statut"}));
    PaymentRequestListController &controller = list->controller();
    const auto row = [&](qint64 id) { return controller.rowChild(list->dataSet().indexOfId(id)); };
    const auto part = [](const ListRow &cells, int cell, int at) {
        return cells.cells[std::size_t(cell)].child->parts[std::size_t(at)];
    };

    const ListRow sevenRow = row(seven);
    const ListRow bigRow = row(big);
    const ListRow markedRow = row(marked);
    EXPECT_EQ(sevenRow.cells[0].text, QStringLiteral("00007"));
    EXPECT_EQ(bigRow.cells[0].text, QStringLiteral("123456"));
    EXPECT_EQ(sevenRow.cells[1].text, QStringLiteral("Dupont Anne"));
    EXPECT_EQ(sevenRow.cells[5].text, QStringLiteral("-")) << "not sent: no send date";
    const CellButton sendButton = std::get<CellButton>(part(sevenRow, 6, 0));
    EXPECT_EQ(sendButton.text, QStringLiteral("Envoyer"));
    EXPECT_TRUE(sendButton.enabled);

    // Sent with a reference: its status label and the eye.
    EXPECT_EQ(std::get<CellText>(part(bigRow, 6, 0)).text, QStringLiteral("statut 70"));
    EXPECT_TRUE(std::holds_alternative<CellIcon>(part(bigRow, 6, 1)));

    // Marked sent without reference: its date, a disabled light-green "Envoyer", "Préparées".
    EXPECT_NE(markedRow.cells[5].text, QStringLiteral("-"));
    const CellButton disabled = std::get<CellButton>(part(markedRow, 6, 0));
    EXPECT_FALSE(disabled.enabled);
    EXPECT_EQ(disabled.disableColor, PaymentRequestListController::sendDisabledColor);
    EXPECT_EQ(menuKeys(list->menuItems(marked)), (QStringList{"add", "show"}));
    EXPECT_EQ(menuKeys(list->menuItems(seven)), (QStringList{"add", "edit", "delete", "send"}));
    chooseStatus(list, RequestStatus::prepare);
    EXPECT_EQ(shownInvoices(list), (QStringList{"FA7", "FA9"}));

    // The compact columns: a paid request shows its customer, the others their status label;
    // the marked one's pencil does nothing.
    controller.listMode = RequestListMode::widget;
    list->dataSet().requestStatus = RequestStatus::all;
    list->dataSet().filterExec();
    EXPECT_EQ(row(big).cells[2].text, QStringLiteral("Dupont Anne"));
    EXPECT_EQ(row(marked).cells[2].text, QStringLiteral("statut 10"));
    EXPECT_FALSE(std::get<CellIcon>(part(row(marked), 3, 0)).onPressed);
    EXPECT_TRUE(std::get<CellIcon>(part(row(seven), 3, 0)).onPressed);
}

TEST_F(RequestListTest, anEmptyTableOffersOnlyToAdd)
{
    PaymentRequestList *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataSet().length(), 0);
    EXPECT_EQ(menuKeys(list->menuItems(list->selectedId())), QStringList{"add"});
    EXPECT_EQ(barEnabled(list), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(list->selectedRequest().isEmpty());
}

// The bar follows the selected request; a press on a row's "Envoyer" selects that row first.
TEST_F(RequestListTest, theBarActsOnTheSelectedRequest)
{
    const qint64 sent = addRequest(QStringLiteral("FS"), QStringLiteral("10"), 1);
    const qint64 first = addRequest(QStringLiteral("F1"), QString(), 2);
    const qint64 second = addRequest(QStringLiteral("F2"), QString(), 3);
    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedId(), sent);
    EXPECT_EQ(barEnabled(list), (std::vector<bool>{true, false, false, true}));

    pressRow(list, first);
    EXPECT_EQ(list->selectedId(), first);
    EXPECT_EQ(barEnabled(list), (std::vector<bool>{true, true, true, false}));

    // "Envoyer" of the second row: it is selected before the confirmation shows.
    pressStatusPart(list, second);
    EXPECT_EQ(list->selectedId(), second);
    ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
    answer(ModalDialogActionResults::no);
    EXPECT_TRUE(server->requests(UrssafTestServer::Endpoint::paymentRequest).isEmpty());

    // The bar's "Supprimer" asks about the selected (second) request.
    ZuIcon *bin = barButton(list, 2);
    tap(bin);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Suppression"));
    answer(ModalDialogActionResults::no);
    EXPECT_NE(storedRequest(second).Id, -1);
}

// A double click opens the edit dialog of a prepared request and the detail of a sent one.
TEST_F(RequestListTest, aDoubleClickEditsOrShowsTheRequest)
{
    const qint64 sent = addRequest(QStringLiteral("FS"), QStringLiteral("70"), 1);
    const qint64 prepared = addRequest(QStringLiteral("FP"), QString(), 2);
    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);

    QTest::mouseDClick(
        list->grid(), Qt::LeftButton, {},
        list->grid()->rowRect(list->dataSet().indexOfId(prepared)).center().toPoint());
    EXPECT_NE(topBody<PaymentRequestEditCustomForm>(), nullptr);
    Pages::pop(topFrame());
    settle();

    QTest::mouseDClick(list->grid(), Qt::LeftButton, {},
                       list->grid()->rowRect(list->dataSet().indexOfId(sent)).center().toPoint());
    EXPECT_NE(topBody<SearchPaymentRequestDetailForm>(), nullptr);
}

// Deleting: the exact confirmation, the neighbour selected, the row gone from every group, the
// snack bar, and the invoice free for a new request.
TEST_F(RequestListTest, aDeletedRequestLeavesEveryGroupAndFreesItsInvoice)
{
    const qint64 invoice = addInvoice(dupont.accountingId, {{50, 2, 20}});
    const PaymentRequestModel prepared = prepare(dupont, invoice);
    const qint64 other = addRequest(QStringLiteral("F2"), QString(), -5); // shown first
    PaymentRequestList *list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->dataSet().length(), 2);
    ASSERT_EQ(list->dataSet().idOfIndex(1), prepared.Id);
    int count = -1;
    PaymentRequestList::Options options = list->options();
    options.onCount = [&count](int n) { count = n; };
    list->setOptions(options);

    pressRow(list, prepared.Id);
    list->actions(QStringLiteral("delete"), list->selectedRequest());
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Suppression"));
    EXPECT_EQ(topMessageText(),
              QStringLiteral("Confirmez-vous la suppression de cette demande de paiement\u00A0?"));
    answer(ModalDialogActionResults::yes);

    EXPECT_EQ(list->dataSet().length(), 1);
    EXPECT_EQ(list->selectedId(), other) << "the new last row";
    EXPECT_EQ(count, 1);
    ZuSnackBarNotice *notice = ZuSnackBarPresenter::current(list->window());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message()->text(),
              QStringLiteral("La demande de paiement a été supprimée\u00A0!"));
    chooseStatus(list, RequestStatus::all);
    EXPECT_EQ(list->dataSet().indexOfId(prepared.Id), -1) << "not under \"Tout\" either";

    EXPECT_TRUE(storedRequest(prepared.Id).isEmpty());
    PaymentRequestDataSet used;
    used.idCustomer = dupont.local.Id;
    used.fill();
    EXPECT_FALSE(used.getInvoiceIdList().contains(invoice)) << "offered again";
}

// Embedded, without header or bar: the compact columns, the counts reported (first for every
// row, then for the group), and a reload reads the rows again.
TEST_F(RequestListTest, theEmbeddedListReportsItsCountsAndReloads)
{
    addRequest(QStringLiteral("F70"), QStringLiteral("70"), 1);
    addRequest(QStringLiteral("F10"), QStringLiteral("10"), 2);
    addRequest(QStringLiteral("Fprep"), QString(), 3);
    std::vector<int> counts;
    int reloads = 0;
    auto *list = new PaymentRequestList({.requestStatus = RequestStatus::paid,
                                         .headerVisible = false,
                                         .listMode = RequestListMode::widget,
                                         .listPadding = QMargins(0, 40, 0, 0),
                                         .onCount = [&counts](int n) { counts.push_back(n); },
                                         .onUpdateDatas = [&reloads] { ++reloads; }},
                                        &mainWindow());
    list->setGeometry(0, 0, 400, 300);
    EXPECT_TRUE(list->isBusy());
    list->show();
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    EXPECT_FALSE(list->isBusy());
    EXPECT_EQ(list->buttonBar(), nullptr);
    EXPECT_FALSE(list->headerCells().isEmpty() && list->headerCells()[0]->isVisible());
    EXPECT_EQ(counts, (std::vector<int>{3, 1}));
    EXPECT_EQ(shownInvoices(list), QStringList{"F70"});
    EXPECT_EQ(list->grid()->geometry().top(), 40);

    addRequest(QStringLiteral("F120"), QStringLiteral("120"), 0);
    counts.clear();
    list->reload();
    // The rows are read off the interface thread.
    ASSERT_TRUE(waitFor([list] { return list->followsCaughtUp(); }));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(counts.back(), 2);
    EXPECT_EQ(shownInvoices(list), (QStringList{"F120", "F70"}));
    delete list;
}

// The own file can no longer be read after the list was (a failing disk): the reload shows none
// of the rows read before and says which file, that it was left as it is and where the
// backups are; once the file reads again, so do the rows.
TEST_F(RequestListTest, aReloadThatCannotReadTheOwnFileShowsNoEarlierRowAndSaysWhy)
{
    addRequest(QStringLiteral("F70"), QStringLiteral("70"), 1);
    addRequest(QStringLiteral("F71"), QStringLiteral("70"), 2);
    std::vector<int> counts;
    auto *list = new PaymentRequestList({.requestStatus = RequestStatus::paid,
                                         .headerVisible = false,
                                         .listMode = RequestListMode::widget,
                                         .onCount = [&counts](int n) { counts.push_back(n); }},
                                        &mainWindow());
    list->setGeometry(0, 0, 400, 300);
    list->show();
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    ASSERT_EQ(shownInvoices(list), (QStringList{"F70", "F71"}));

    // A damaged copy of the file in place of the application's connection.
    const QString damaged = current->filePath(QStringLiteral("endommagé.db"));
    ASSERT_TRUE(QFile::copy(current->filePath(QStringLiteral("quarvo_desk.db")), damaged));
    damageTable(damaged, QStringLiteral("PAYMENT_REQUEST"));
    sqlite::database = SqliteConnection::open(damaged);
    list->reload();
    ASSERT_TRUE(waitFor([list] { return list->followsCaughtUp(); }));
    EXPECT_TRUE(shownInvoices(list).isEmpty());
    EXPECT_EQ(counts.back(), 0);
    EXPECT_EQ(list->notice()->text(), OwnDatabaseNotice::text(FailureKind::damaged));
    EXPECT_TRUE(list->notice()->isVisible());
    // Every line of it: the notice is as tall as its text at its width, within the list.
    const ZuText *notice = list->notice();
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
    EXPECT_TRUE(list->rect().contains(notice->geometry())) << notice->height();
    EXPECT_FALSE(list->isBusy());

    sqlite::database = own;
    list->reload();
    ASSERT_TRUE(waitFor([list] { return list->followsCaughtUp(); }));
    EXPECT_EQ(shownInvoices(list), (QStringList{"F70", "F71"}));
    EXPECT_FALSE(list->notice()->isVisible());
    delete list;
}

// "Fermer" asks the shell to rebuild and the dashboard to reload, and ends the dialog; the
// registry entry is open exactly while the dialog is.
TEST_F(RequestListTest, fermerClosesTheDialogAndAsksForARefresh)
{
    const auto listOpen = [] {
        const WindowsManager &registry = WindowsManager::instance();
        const int index = registry.indexOf(QStringLiteral("payment_request_list"));
        return index >= 0 && registry.entries()[index].isOpen;
    };
    AppFlags::dashboardRefreshRequested = false;
    AppFlags::shellRebuildRequested = false;
    PaymentRequestList *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(listOpen());
    click(list->closeButton()->row()->button(ModalDialogActionResults::close));
    settle();
    EXPECT_EQ(topFrame(), nullptr);
    EXPECT_FALSE(listOpen());
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    EXPECT_TRUE(AppFlags::shellRebuildRequested);
}

// "Ajouter": a registered customer, then one of its invoices not used by a request, then the
// edit dialog; once saved the list shows "Préparées" with the new request selected. A customer
// without a local record or without an invoice left is told so and nothing else opens.
TEST_F(RequestListTest, theAddRoadPreparesARequestFromAnUnusedInvoice)
{
    using R = ModalDialogActionResults;
    const qint64 used = addInvoice(dupont.accountingId, {{50, 2, 20}});
    prepare(dupont, used);
    const qint64 unused = addInvoice(dupont.accountingId, {{30, 1, 10}}, QDate(2026, 5, 20));
    const qint64 sent = addRequest(QStringLiteral("FS"), QStringLiteral("10"), -5);
    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->selectedId(), sent);
    pickCustomer(dupont.accountingId);

    tap(barButton(list, 0));
    EXPECT_EQ(customerChoices, 1);
    // The invoice list opens once the accounting worker has counted the offered invoices.
    ASSERT_TRUE(waitFor([] { return topBody<QuarvoComptaAccountingDocumentList>() != nullptr; }));
    auto *invoices = topBody<QuarvoComptaAccountingDocumentList>();
    ASSERT_TRUE(waitFor([invoices] { return invoices->isLoaded(); }));
    ASSERT_EQ(invoices->dataSet().length(), 1) << "the used invoice is not offered";
    EXPECT_EQ(invoices->dataSet().rows()[0].Id, unused);
    click(invoices->buttons()->row()->button(R::ok));
    settle();

    auto *form = topBody<PaymentRequestEditCustomForm>();
    ASSERT_NE(form, nullptr);
    activateTopRoute();
    chooseNature(form, QStringLiteral("10"));
    click(topFrame()->buttonsRow()->button(R::ok));
    // The invoice's lines are read off the interface thread before the save.
    waitFor([list] { return topBody<PaymentRequestList>() == list; });
    ASSERT_EQ(topBody<PaymentRequestList>(), list) << "back on the list";

    PaymentRequestDataSet stored;
    stored.fill();
    qint64 added = -1;
    for (const PaymentRequestModel &row : stored.rows())
        if (row.IdInvoice == unused)
            added = row.Id;
    ASSERT_NE(added, -1);
    // The rows are read again off the interface thread.
    ASSERT_TRUE(waitFor([list, added] {
        return list->followsCaughtUp() && list->dataSet().indexOfId(added) != -1;
    }));
    EXPECT_EQ(list->requestStatus(), RequestStatus::prepare);
    EXPECT_EQ(list->statusFilter()->groupValue().toInt(), int(RequestStatus::prepare));
    EXPECT_EQ(list->selectedId(), added);
    EXPECT_EQ(list->dataSet().length(), 2);
    EXPECT_NE(list->dataSet().indexOfId(added), -1);

    // Every invoice of Dupont is now used.
    tap(barButton(list, 0));
    ASSERT_TRUE(waitFor([] { return topMessage() != nullptr; }));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Pas de factures disponibles"));
    EXPECT_EQ(topMessageText(), QStringLiteral("Il n'y a pas factures contenant des services à "
                                               "la personne pour ce client."));
    answer(ModalDialogActionResults::ok);
    EXPECT_EQ(topBody<PaymentRequestList>(), list);

    // Registered in the accounting file, but no customer record here.
    const RegisteredCustomer stranger =
        addCustomer(QStringLiteral("Leroy"), QStringLiteral("Paul"), false);
    addInvoice(stranger.accountingId, {{40, 1, 20}});
    pickCustomer(stranger.accountingId);
    tap(barButton(list, 0));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Client introuvable"));
    answer(ModalDialogActionResults::ok);

    // The choice cancelled: nothing opens, the list is as it was.
    pickCustomer(std::nullopt);
    tap(barButton(list, 0));
    EXPECT_EQ(topBody<PaymentRequestList>(), list);
    EXPECT_EQ(list->selectedId(), added);
    EXPECT_EQ(customerChoices, 4);
}

// "Ajouter" counts the customer's offered invoices off the interface thread: while the
// accounting program holds the file under its write lock the window keeps handling events, and
// the invoice list opens once the lock is gone. A count that cannot be read offers no invoice.
TEST_F(RequestListTest, theAddRoadCountsTheOfferedInvoicesOffTheInterfaceThread)
{
    const qint64 invoice = addInvoice(dupont.accountingId, {{50, 2, 20}});
    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    pickCustomer(dupont.accountingId);

    accounting->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    int ticks = 0;
    bool waitingAtRelease = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 20) {
            waitingAtRelease = topFrame() && topFrame()->body() == list;
            accounting->execute(QStringLiteral("COMMIT"));
        }
    });
    timer.start();
    tap(barButton(list, 0));
    ASSERT_TRUE(waitFor([] { return topBody<QuarvoComptaAccountingDocumentList>() != nullptr; }));
    timer.stop();
    EXPECT_GE(ticks, 20) << "the event loop ran while the count waited";
    EXPECT_TRUE(waitingAtRelease) << "nothing opened before the count";
    auto *invoices = topBody<QuarvoComptaAccountingDocumentList>();
    ASSERT_TRUE(waitFor([invoices] { return invoices->isLoaded(); }));
    ASSERT_EQ(invoices->dataSet().length(), 1);
    EXPECT_EQ(invoices->dataSet().rows()[0].Id, invoice);
    click(invoices->buttons()->row()->button(ModalDialogActionResults::cancel));
    settle();
    ASSERT_EQ(topBody<PaymentRequestList>(), list);

    // The accounting file unlinked meanwhile: the neutral count, no invoice to offer.
    QuarvoCompta::connected = false;
    tap(barButton(list, 0));
    ASSERT_TRUE(waitFor([] { return topMessage() != nullptr; }));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Pas de factures disponibles"));
    answer(ModalDialogActionResults::ok);
    EXPECT_EQ(topBody<PaymentRequestList>(), list);
}

namespace {

// A screen reader reads a row as a sighted user reads it: a prepared request says it is still
// to send (its status shows only as its "Envoyer"), a sent one its status label; the two
// amounts side by side come with their columns' names. The status filter is a group of radio
// buttons named "Statut".
TEST_F(RequestListTest, screenReadersReadEachRowWithItsStatusAndItsAmountsByColumn)
{
    number = 6;
    const qint64 prepared = addRequest(QStringLiteral("FA7"), QString(), 1);
    const qint64 sent = addRequest(QStringLiteral("FA8"), QStringLiteral("70"), 2);
    PaymentRequestList *list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->grid());
    ASSERT_NE(rows, nullptr);
    struct Case
    {
        qint64 id;
        QString sendDate;
        QString status;
    };
    const Case cases[] = {
        {prepared, QStringLiteral("-"), QStringLiteral("à transmettre")},
        {sent, QString(), QStringLiteral("statut 70")},
    };
    for (const Case &c : cases) {
        const int index = list->dataSet().indexOfId(c.id);
        ASSERT_GE(index, 0);
        const PaymentRequestModel &row = list->dataSet().rows()[index];
        SCOPED_TRACE(row.InvoiceNo.toStdString());
        const QString sendDate =
            c.sendDate.isEmpty() ? Date::getLocalString(*row.RequestSendDate) : c.sendDate;
        const QString expected =
            QStringList(
                {PaymentRequestListController::requestNumberText(row.RequestNumber),
                 QStringLiteral("Dupont Anne"),
                 row.InvoiceNo + u' ' + Date::getLocalString(*row.InvoiceDate),
                 QStringLiteral("Montant ") + Currency::formatToString(row.InvoiceAmountTTC),
                 QStringLiteral("Paiement ") + Currency::formatToString(row.TransfertAmount),
                 sendDate, c.status})
                .join(QStringLiteral(", "));
        EXPECT_EQ(rows->child(index)->text(QAccessible::Name), expected);
    }

    QAccessibleInterface *filter = QAccessible::queryAccessibleInterface(list->statusFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->text(QAccessible::Name), QStringLiteral("Statut"));
    ASSERT_GT(filter->childCount(), 0);
    EXPECT_EQ(filter->child(0)->role(), QAccessible::RadioButton);
}

} // namespace
