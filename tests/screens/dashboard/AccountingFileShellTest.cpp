// The accounting file as the accounting program leaves it while the whole application runs
// through its composition root: locked at start-up or during the session, damaged, linked
// from "Paramètres". The window never waits for the file, the application's own figures are
// always shown, and the link comes back by itself.

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "host/Host.h"
#include "tests/screens/customer/CustomerScreenTest.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/screens/support/SendRoadFiles.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/StallProbe.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/app/AppHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The dashboard shows the accounting figures: its first tile's count line, no notice.
bool figuresShown(MyApp &app)
{
    MainView *view = AppHarness::dashboardOf(app);
    return view && view->shown() == MainView::Shown::dashboard &&
           !view->datas().accountingFailure() && view->datas().figures().invoiceCount > 0 &&
           view->tiles()[0]->countLine()->isVisibleTo(view) && !view->refresher().isRunning();
}

// Two prepared requests of the application's own, 150 and 250.
void storePreparedRequests()
{
    for (const double amount : {150.0, 250.0}) {
        PaymentRequestModel request = PaymentRequestHelper::New();
        request.InvoiceAmountTTC = amount;
        request.RequestSendDate = QDateTime::currentDateTime();
        PaymentRequestDataSet requests;
        requests.addRow(request);
        requests.sqlUpdateCurrent();
    }
}

class AccountingFileShellTest : public ::testing::Test
{
protected:
    // Shorter waits for the accounting program's lock, so that a lock outlasts them quickly.
    void SetUp() override { QuarvoCompta::busyTimeoutMs = 400; }
    void TearDown() override { QuarvoCompta::busyTimeoutMs = 5000; }
};

} // namespace

// The accounting program holds its write lock while the application starts: the start-up
// does not wait for it, the panel says why the file is not linked, and once the lock is
// released the link, the figures and the company numbers come by themselves.
TEST_F(AccountingFileShellTest, aLockHeldAtStartUpIsRecoveredWithoutTheUserOnceReleased)
{
    AppHarness harness;
    std::optional<AccountingFileLock> lock(std::in_place, harness.accountingPath());
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected;
    }));
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return view->notConnectedPanel()->reason()->isVisibleTo(view); }));
    EXPECT_EQ(view->notConnectedPanel()->reason()->text(),
              NotConnectedPanel::reasonText(FailureKind::locked));
    EXPECT_TRUE(setting::data->company.numnova.isEmpty()) << "the company could not be read";

    // Held a while longer: the attempts go on, and fail, without the user (two of them seen
    // from their start to their end, each waiting for the lock).
    AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(AppHarness::waitUntil([&] { return keeper.working(); }));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return !keeper.working(); }));
    }
    EXPECT_FALSE(QuarvoCompta::connected);

    QElapsedTimer released;
    lock->release();
    released.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }, 10000));
    EXPECT_LT(released.elapsed(), 3000) << "linked and read within 3 s of the release";
    EXPECT_FALSE(view->notConnectedPanel()->reason()->isVisibleTo(view));
    EXPECT_FALSE(setting::data->company.numnova.isEmpty())
        << "the start-up's copy of the company numbers ran once the file could be read";
}

// The accounting program holds its lock during the session: a refresh goes on, the window
// answers all along (no event of the interface thread waits for the lock), the accounting
// figures give way to a notice and come back after the release; the link is never given up.
TEST_F(AccountingFileShellTest, aLockDuringTheSessionNeverStallsTheWindow)
{
    QuarvoCompta::busyTimeoutMs = 5000;
    AppHarness harness;
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }));
    MainView *view = AppHarness::dashboardOf(app);
    const int invoices = view->datas().figures().invoiceCount;

    std::optional<AccountingFileLock> lock(std::in_place, harness.accountingPath());
    // Measured until the refresh has told the failure: its redraw (the same as any refresh's)
    // is not the lock's.
    StallProbe probe;
    probe.stopWhen([&] { return view->datas().accountingFailure().has_value(); });
    probe.start();
    view->refresher().request();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !probe.running(); }, 15000));
    // A read waiting on the interface thread would stall it for the whole busy timeout; the
    // bound is far from both that and a loaded machine's ordinary gaps.
    EXPECT_LT(probe.longestGapMs(), QuarvoCompta::busyTimeoutMs / 2)
        << "the interface thread waited for the lock";
    EXPECT_EQ(view->datas().accountingFailure(), FailureKind::locked);
    EXPECT_TRUE(QuarvoCompta::connected) << "a busy file is not a lost link";
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !view->refresher().isRunning(); }));
    EXPECT_EQ(view->shown(), MainView::Shown::dashboard);
    EXPECT_TRUE(view->tiles()[0]->notice()->isVisibleTo(view));
    EXPECT_EQ(view->tiles()[0]->notice()->text(),
              QStringLiteral("Fichier de Quarvo Compta occupé"));

    lock->release();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }, 15000))
        << "the figures come back once the file is free";
    EXPECT_EQ(view->datas().figures().invoiceCount, invoices);
    EXPECT_FALSE(view->tiles()[0]->notice()->isVisibleTo(view));
}

// One bad page in the lines table: the application's own figures, lists and charts are shown,
// the accounting figures give way to a notice saying the file is damaged, and no spinner is
// left turning.
TEST_F(AccountingFileShellTest, aDamagedLinesTableShowsTheOwnFiguresAndSaysSo)
{
    AppHarness harness({.ownDatabase = storePreparedRequests});
    damageTable(harness.accountingPath(), QStringLiteral("BOOKDOCUMENTDETAIL"));
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->refresher().endedCount() >= 1 && !view->refresher().isRunning() &&
               view->datas().accountingFailure().has_value();
    }));
    QTest::qWait(600);

    EXPECT_EQ(view->shown(), MainView::Shown::dashboard) << "the file is linked, not missing";
    EXPECT_EQ(view->datas().accountingFailure(), FailureKind::damaged);
    DashboardTile *prepared = view->tiles()[1];
    EXPECT_EQ(prepared->countLine()->text(), DashboardTile::countText(2));
    EXPECT_EQ(prepared->amountText()->text(), DashboardTile::amountText(400));
    auto *preparedList = qobject_cast<PaymentRequestList *>(view->panels()[0]->list());
    ASSERT_NE(preparedList, nullptr);
    EXPECT_EQ(preparedList->dataSet().length(), 2) << "the list below agrees with its tile";

    EXPECT_TRUE(view->tiles()[0]->notice()->isVisibleTo(view));
    EXPECT_FALSE(view->tiles()[0]->countLine()->isVisibleTo(view));
    EXPECT_TRUE(view->customerChart()->notice()->isVisibleTo(view));
    EXPECT_TRUE(view->customerChart()->notice()->text().contains(QStringLiteral("endommagé")));
    // At the window's first size its lines are many for the chart's width: all are drawn.
    ZuText *chartNotice = view->customerChart()->notice();
    EXPECT_GE(chartNotice->height(), chartNotice->heightForWidth(chartNotice->width()))
        << "the notice is cut: " << chartNotice->width() << " x " << chartNotice->height();
    EXPECT_FALSE(view->turnoverChart()->isWaiting()) << "no spinner after the read failed";
    EXPECT_FALSE(view->requestChart()->isWaiting());
}

// Linking the file from "Paramètres" fills every figure at once, as the panel's road does.
TEST_F(AccountingFileShellTest, aFileLinkedFromTheSettingsFillsTheFigures)
{
    AppHarness harness({.accountingAtDefaultLocation = false});
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected &&
               !view->refresher().isRunning();
    }));
    EXPECT_EQ(view->datas().figures().invoiceCount, 0);

    QCoro::Task<void> screen =
        ScreenActions::open(ScreenAction::settings, &harness.host().window());
    SettingCustomForm *form = awaitFrameBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    harness.fileDialogs().choices = {harness.accountingPath()};
    QWidget *choose = form->databasePicker()->button();
    QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] { return QuarvoCompta::connected; }));
    QWidget *ok = form->buttons()->row()->button(ModalDialogActionResults::ok);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());

    ASSERT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }))
        << "the dashboard read the new file without another road asking";
    EXPECT_GT(view->datas().charts()->registeredCount + view->datas().charts()->nonRegisteredCount,
              0);
}

namespace {

// The message dialog on top; null when the top route holds none.
ZuDialogButtons *topMessage()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

// The message dialog on top once one titled `title` is; null when none came.
ZuDialogButtons *messageTitled(const QString &title)
{
    AppHarness::waitUntil(
        [&] { return topMessage() && topMessage()->titleText()->text() == title; });
    ZuDialogButtons *found = topMessage();
    return found && found->titleText()->text() == title ? found : nullptr;
}

void press(ZuDialogButtons *message, ModalDialogActionResults result)
{
    DialogButton *button = message->button(result);
    ASSERT_NE(button, nullptr);
    clickAt(button, button->rect().center());
}

// The invoice's URSSAF reference as stored in the file; empty when not marked.
QString invoiceReference(const QString &path)
{
    const std::shared_ptr<SqliteConnection> file = SqliteConnection::open(path, {.readOnly = true});
    const QList<RowMap> rows = file->query(
        QStringLiteral("SELECT [UrssafApiIdDemandePaiement] FROM [BOOKDOCUMENT] WHERE [Id] = 1"));
    return rows.isEmpty() ? QString() : rows.first().valueAt(0).toString();
}

} // namespace

// URSSAF accepts a request while the accounting program holds its lock: the window is not
// held, the user is told the invoice's mark is pending, and the mark is written by itself once
// the file is free.
TEST_F(AccountingFileShellTest, aMarkAfterAnAcceptedSendWhileTheFileIsLockedIsWrittenOnceFree)
{
    QuarvoCompta::busyTimeoutMs = 5000;
    AppHarness harness(
        {.accounting = sendRoadAccounting, .credentials = true, .ownDatabase = sendRoadRequest});
    harness.server().enqueue(UrssafTestServer::Endpoint::paymentRequest,
                             {.status = 200,
                              .body =
                                  R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                                  R"("numFactureTiers":"FA00001","statut":"10","errors":null})"});
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(harness, app); }));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }));
    // "Envoyer" of the request's row in the list of the menu's "Demandes" screen.
    QCoro::Task<void> screen =
        ScreenActions::open(ScreenAction::paymentRequestList, &harness.host().window());
    auto *prepared = awaitFrameBody<PaymentRequestList>();
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return prepared->dataSet().length() == 1; }));
    const qint64 request = prepared->dataSet().getFirstId();

    // The invoice is checked before the POST; the accounting program takes its lock while
    // URSSAF's answer is on its way.
    harness.server().holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
    const QRectF send = prepared->grid()->partRect(prepared->dataSet().indexOfId(request), 6, 0);
    ASSERT_FALSE(send.isEmpty());
    clickAt(prepared->grid(), send.center());
    ZuDialogButtons *confirm = messageTitled(QStringLiteral("Envoi de la demande de paiement"));
    ASSERT_NE(confirm, nullptr)
        << (topMessage() ? topMessage()->titleText()->text() : QString()).toStdString();
    press(confirm, ModalDialogActionResults::yes);
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return harness.server().requests(UrssafTestServer::Endpoint::paymentRequest).size() == 1;
    }));
    std::optional<AccountingFileLock> lock(std::in_place, harness.accountingPath());
    harness.server().releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ZuDialogButtons *sent = messageTitled(QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    ASSERT_NE(sent, nullptr)
        << (topMessage() ? topMessage()->titleText()->text() : QString()).toStdString();
    press(sent, ModalDialogActionResults::close);
    ZuDialogButtons *pending = messageTitled(QStringLiteral("Facture en attente de marquage"));
    ASSERT_NE(pending, nullptr) << "told the mark is pending, not lost";
    EXPECT_TRUE(pending->messageText()->text().contains(QStringLiteral("dp-0042")));
    press(pending, ModalDialogActionResults::close);

    lock->release();
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return invoiceReference(harness.accountingPath()) == QStringLiteral("dp-0042"); },
        15000))
        << "the kept mark is written once the file is free";

    QWidget *fermer = prepared->closeButton()->row()->button(ModalDialogActionResults::close);
    QTest::mouseClick(fermer, Qt::LeftButton, {}, fermer->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
}

// First run: the accounting file is not where the accounting program puts it, and the user
// links it from the not-connected panel. The provider's numbers are taken from its company as
// the start-up takes them from a file it finds, so the first "Envoyer" passes the check of the
// provider's identifier.
TEST_F(AccountingFileShellTest, aFileLinkedFromThePanelGivesItsCompanyNumbersToTheFirstSend)
{
    AppHarness harness(
        {.accountingAtDefaultLocation = false, .credentials = true, .ownDatabase = [] {
             PaymentRequestModel prepared = PaymentRequestHelper::New();
             prepared.InvoiceNo = QStringLiteral("FA00001");
             PaymentRequestDataSet requests;
             requests.sqlUpdateRow(prepared);
         }});
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected &&
               !view->refresher().isRunning();
    }));
    EXPECT_EQ(setting::data->company.numnova, QString()) << "no file found at the start";

    harness.fileDialogs().choices = {harness.accountingPath()};
    QWidget *select = view->notConnectedPanel()->selectButton();
    clickAt(select, select->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(harness, app); }));

    QCoro::Task<void> screen =
        ScreenActions::open(ScreenAction::paymentRequestList, &harness.host().window());
    auto *prepared = awaitFrameBody<PaymentRequestList>();
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return prepared->dataSet().length() == 1; }));
    const QRectF send = prepared->grid()->partRect(0, 6, 0);
    ASSERT_FALSE(send.isEmpty());
    clickAt(prepared->grid(), send.center());
    ZuDialogButtons *confirm = messageTitled(QStringLiteral("Envoi de la demande de paiement"));
    ASSERT_NE(confirm, nullptr)
        << "told: "
        << (topMessage() ? topMessage()->messageText()->text() : QString()).toStdString();
    press(confirm, ModalDialogActionResults::no);
    EXPECT_EQ(harness.server().posts(UrssafTestServer::Endpoint::paymentRequest), 0);

    // The numbers of the accounting company, in force and stored.
    SettingData stored;
    stored.load();
    for (const SettingCompanyData &company : {setting::data->company, stored.company}) {
        EXPECT_EQ(company.numnova, QStringLiteral("812345678"));
        EXPECT_EQ(company.numsiren, QStringLiteral("812345678"));
        EXPECT_EQ(company.numsiret, QStringLiteral("00015"));
    }

    QWidget *fermer = prepared->closeButton()->row()->button(ModalDialogActionResults::close);
    QTest::mouseClick(fermer, Qt::LeftButton, {}, fermer->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
}

// A first run: the file is linked from "Paramètres", whose company numbers were empty when it
// opened and are left so: "Ok" keeps the numbers copied from the accounting company meanwhile
// instead of storing the empty ones over them; numbers the user typed win.
TEST_F(AccountingFileShellTest, aFileLinkedFromTheSettingsKeepsItsCompanyNumbersThroughOk)
{
    const struct
    {
        const char *what;
        QString typed;
        QString kept;
    } cases[] = {
        {"left empty", QString(), QStringLiteral("812345678")},
        {"typed", QStringLiteral("111222333"), QStringLiteral("111 222 333")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness harness({.accountingAtDefaultLocation = false});
        MyApp &app = harness.start();
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            MainView *view = AppHarness::dashboardOf(app);
            return view && view->shown() == MainView::Shown::notConnected;
        }));
        ASSERT_EQ(setting::data->company.numnova, QString());

        QCoro::Task<void> screen =
            ScreenActions::open(ScreenAction::settings, &harness.host().window());
        auto *form = awaitFrameBody<SettingCustomForm>();
        ASSERT_NE(form, nullptr);
        if (!c.typed.isEmpty()) {
            activateTopRouteWindow();
            form->novaField()->editor()->setFocus();
            QTest::keyClicks(form->novaField()->editor(), c.typed);
            ASSERT_EQ(setting::temp->company.numnova, c.kept) << "typed";
        }
        harness.fileDialogs().choices = {harness.accountingPath()};
        QWidget *choose = form->databasePicker()->button();
        QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
        ASSERT_TRUE(AppHarness::waitUntil([] { return QuarvoCompta::connected; }));
        ASSERT_TRUE(
            AppHarness::waitUntil([] { return !AccountingLinkKeeper::shared().companyStepDue(); }));

        QWidget *ok = form->buttons()->row()->button(ModalDialogActionResults::ok);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        ASSERT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
        SettingData stored;
        stored.load();
        EXPECT_EQ(setting::data->company.numnova, c.kept);
        EXPECT_EQ(stored.company.numnova, c.kept);
    }
}

// The file found at start-up is held by the accounting program, so the link is tried again at
// every tick of the shell. The user chooses another file from the panel, one the accounting
// program is writing for a moment: the choice waits for that file and links it, where a retry
// of the file found used to drop it and the user was told the file was not an accounting file.
TEST_F(AccountingFileShellTest, aFileChosenWhileTheLinkIsRetriedWaitsForItAndIsLinked)
{
    QuarvoCompta::busyTimeoutMs = 2500;
    AppHarness harness;
    const QString chosen = QDir(harness.folder()).filePath(QStringLiteral("choisi.db"));
    ASSERT_TRUE(QFile::copy(harness.accountingPath(), chosen));
    std::optional<AccountingFileLock> found(std::in_place, harness.accountingPath());
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected &&
               view->notConnectedPanel()->reason()->isVisibleTo(view);
    }));

    // Held past the next ticks, released well within the choice's wait for it.
    std::optional<AccountingFileLock> writing(std::in_place, chosen);
    const QObject releaser;
    QTimer::singleShot(1000, &releaser, [&] { writing->release(); });
    harness.fileDialogs().choices = {chosen};
    QWidget *select = view->notConnectedPanel()->selectButton();
    clickAt(select, select->rect().center());

    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app) || topMessage(); }, 10000));
    ASSERT_EQ(topMessage(), nullptr) << "told: " << topMessage()->titleText()->text().toStdString();
    EXPECT_EQ(QuarvoCompta::dbPath, chosen);
    EXPECT_EQ(QuarvoCompta::loadPath(), chosen);

    // The retry still waiting for the file found does not take the link back once it is free
    // (its end waited for).
    found->release();
    ASSERT_TRUE(AppHarness::waitUntil([] { return !AccountingLinkKeeper::shared().working(); }));
    EXPECT_EQ(QuarvoCompta::dbPath, chosen);
    EXPECT_TRUE(figuresShown(app));
}

// The file at the accounting program's place is not an accounting file (its customers' table
// is missing): the panel names the file and says why, beside its button; once the file is the
// accounting program's again, the link comes by itself and the reason goes.
TEST_F(AccountingFileShellTest, aFileThatIsNoAccountingFileIsNamedWithWhyOnThePanel)
{
    AppHarness harness({.accounting = [](AccountingDbBuilder &db) {
        AccountingSample::fill(db, QDate::currentDate());
        db.execute(QStringLiteral("ALTER TABLE [CUSTOMER] RENAME TO [CLIENTS]"));
    }});
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected &&
               view->notConnectedPanel()->reason()->isVisibleTo(view);
    }));
    EXPECT_EQ(view->notConnectedPanel()->reason()->text(),
              QStringLiteral("Le fichier trouvé\n") +
                  QDir::toNativeSeparators(harness.accountingPath()) +
                  QStringLiteral("\nn'est pas un fichier de la base de données du logiciel "
                                 "Quarvo Compta\u00A0: la table CUSTOMER n'y est pas."));
    EXPECT_FALSE(QuarvoCompta::connected);

    {
        SqliteConnection file(harness.accountingPath());
        file.execute(QStringLiteral("ALTER TABLE [CLIENTS] RENAME TO [CUSTOMER]"));
    }
    ASSERT_TRUE(AppHarness::waitUntil([&] { return figuresShown(app); }));
    EXPECT_FALSE(view->notConnectedPanel()->reason()->isVisibleTo(view));
}
