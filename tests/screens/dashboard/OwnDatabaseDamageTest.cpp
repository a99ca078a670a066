// A damaged page in the application's own file, as a failing disk or a stray `dd` leaves it:
// the running application says which file is damaged, that it left it as it is and where the
// backups are, and nothing waits for figures that will never come.

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/MyApp.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/charts/ZuChartPie.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString damagedOwnDatabaseFile(const AppHarness &harness)
{
    return QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"));
}

} // namespace

TEST(OwnDatabaseDamageTest, aDamagedPageOfTheRequestsIsToldOnTheDashboardAndNothingTurns)
{
    AppHarness harness({.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"), QDateTime::currentDateTime(),
                                 QStringLiteral("10")));
        storeRequest(PaymentRequestHelper::New());
    }});
    damageTable(damagedOwnDatabaseFile(harness), QStringLiteral("PAYMENT_REQUEST"));

    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::dashboard &&
               view->refresher().endedCount() >= 1 && !view->refresher().isRunning();
    }));

    const QString inPlace = QStringLiteral("Fichier de l'application endommagé");
    for (std::size_t at = 1; at < view->tiles().size(); ++at) {
        SCOPED_TRACE(view->tiles()[at]->label()->text().toStdString());
        EXPECT_EQ(view->tiles()[at]->notice()->text(), inPlace);
        EXPECT_TRUE(view->tiles()[at]->notice()->isVisible());
        EXPECT_FALSE(view->tiles()[at]->amountText()->isVisible()) << "no 0.00 as if none";
    }
    for (EvolutionChartFrame *chart : {static_cast<EvolutionChartFrame *>(view->turnoverChart()),
                                       static_cast<EvolutionChartFrame *>(view->requestChart())}) {
        SCOPED_TRACE(chart->title().toStdString());
        EXPECT_FALSE(chart->isWaiting()) << "no indicator turns for figures that cannot come";
        EXPECT_EQ(chart->notice()->text(), inPlace);
        EXPECT_TRUE(chart->notice()->isVisible());
    }
    EXPECT_EQ(view->statusChart()->notice()->text(), inPlace);
    EXPECT_TRUE(view->statusChart()->notice()->isVisible());
    EXPECT_FALSE(view->statusChart()->pie()->isVisible());

    // Each request list names the file, says it was left as it is and where the backups are.
    const QString notice = OwnDatabaseNotice::text(FailureKind::damaged);
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(damagedOwnDatabaseFile(harness))));
    EXPECT_TRUE(notice.contains(QStringLiteral("L'application ne l'a pas modifié.")));
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(pathUtils::backupPath())));
    for (RequestPanel *panel : view->panels()) {
        auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded(); }));
        EXPECT_FALSE(list->isBusy());
        EXPECT_TRUE(list->dataSet().isEmpty());
        EXPECT_EQ(list->notice()->text(), notice);
        EXPECT_TRUE(list->notice()->isVisible());
    }

    // Nothing rebuilt or emptied the table: it is as damaged as it was.
    const std::shared_ptr<SqliteConnection> file =
        SqliteConnection::open(damagedOwnDatabaseFile(harness));
    try {
        file->query(QStringLiteral("SELECT * FROM PAYMENT_REQUEST"));
        ADD_FAILURE() << "the damaged table reads";
    } catch (const SqlError &error) {
        EXPECT_EQ(OutsideFailure::kindOf(error), FailureKind::damaged);
    }
}

namespace {

QByteArray md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// The message dialog on top, once one is; null when none comes.
ZuDialogButtons *awaitMessage()
{
    ZuDialogButtons *message = nullptr;
    AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        message = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        return message != nullptr;
    });
    return message;
}

// The damaged-file notice is on top: closed, and true when it was the one shown.
bool noticeShownAndClosed()
{
    ZuDialogButtons *message = awaitMessage();
    if (!message)
        return false;
    const bool notice =
        message->titleText()->text() == QStringLiteral("Fichier de l'application endommagé") &&
        message->messageText()->text() == OwnDatabaseNotice::text(FailureKind::damaged);
    const QPointer<ModalRoute> route = ModalRoute::of(message);
    QTest::mouseClick(message->buttons().value(0), Qt::LeftButton);
    AppHarness::waitUntil([&] { return !route || route->isPopped(); });
    return notice;
}

} // namespace

// Once the damage is known nothing of the run reaches the file: not the start-up's settings
// (none stored yet, the numbers to copy from the accounting company), not "Paramètres" > "Ok",
// not a registration, not a send; each is refused with the notice. The customer pie reads the
// accounting file only: it shows its customers, not zeros.
TEST(OwnDatabaseDamageTest, aDamagedFileIsNeverWrittenAndItsWritersAreRefusedWithTheNotice)
{
    AppHarness::Options options;
    options.credentials = true;
    options.accounting = [](AccountingDbBuilder &db) {
        AccountingSample::fill(db, QDate::currentDate());
        const qint64 userFile =
            db.scalar(QStringLiteral("SELECT Id FROM USERFILE ORDER BY Id LIMIT 1")).toLongLong();
        for (const char *idClient : {"urssaf-a", "urssaf-b"}) {
            db.addCustomer()
                .file(userFile)
                .person(QStringLiteral("Madame"), QString::fromLatin1(idClient),
                        QStringLiteral("Léa"))
                .registered(QString::fromLatin1(idClient), QDateTime::currentDateTime())
                .insert();
        }
    };
    options.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"), QDateTime::currentDateTime(),
                                 QStringLiteral("10")));
    };
    AppHarness harness(options);
    const QString ownFile = damagedOwnDatabaseFile(harness);
    damageTable(ownFile, QStringLiteral("PAYMENT_REQUEST"));
    const QByteArray damaged = md5Of(ownFile);

    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return shellConnected(harness, app) && view &&
               view->shown() == MainView::Shown::dashboard && view->refresher().endedCount() >= 1 &&
               !view->refresher().isRunning();
    }));
    EXPECT_EQ(md5Of(ownFile), damaged) << "the start-up wrote nothing";

    // The own figures give way to the notice; the customer pie is the accounting file's.
    const QString inPlace = QStringLiteral("Fichier de l'application endommagé");
    for (std::size_t at = 1; at < view->tiles().size(); ++at)
        EXPECT_EQ(view->tiles()[at]->notice()->text(), inPlace);
    EXPECT_EQ(view->statusChart()->notice()->text(), inPlace);
    EXPECT_FALSE(view->customerChart()->notice()->isVisible());
    EXPECT_EQ(view->customerChart()->registeredLine()->text(), QStringLiteral("2"))
        << "not 0 (0.00 %)";

    // "Paramètres" > "Ok": refused with the notice, the dialog keeps what was shown.
    QAction *settings = menuEntry(app, 0, QStringLiteral("Paramètres"));
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    SettingCustomForm *form = awaitFrameBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->buttons()->row()->button(ModalDialogActionResults::ok), Qt::LeftButton);
    EXPECT_TRUE(noticeShownAndClosed());
    EXPECT_EQ(awaitFrameBody<SettingCustomForm>(), form) << "still open";
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
    EXPECT_EQ(md5Of(ownFile), damaged);

    // A registration or an edit chosen in the customer list's row menu: refused before its
    // dialog.
    functionsEntry(app, QStringLiteral("Inscrire vos clients"))->trigger();
    QuarvoComptaCustomerList *customers = awaitFrameBody<QuarvoComptaCustomerList>();
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return customers->isLoaded() && customers->dataSet().isNotEmpty(); }));
    const QuarvoComptaCustomerModel first = customers->dataSet().rows().first();
    for (const char *road : {"registration", "edit"}) {
        SCOPED_TRACE(road);
        customers->actions(QString::fromLatin1(road), first);
        EXPECT_TRUE(noticeShownAndClosed());
        ASSERT_TRUE(AppHarness::waitUntil([&] { return !customers->isRegistering(first.Id); }));
        EXPECT_EQ(awaitFrameBody<QuarvoComptaCustomerList>(), customers) << "no edit dialog";
    }
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
    EXPECT_EQ(md5Of(ownFile), damaged);

    // A send: refused before its confirmation, nothing asked of URSSAF.
    QCoro::Task<PaymentRequestSent> send =
        PaymentRequestSend::run(&harness.host().window(),
                                sentRequest(QStringLiteral("DEMANDE-2"),
                                            QDateTime::currentDateTime(), QStringLiteral("10")),
                                {}, {});
    EXPECT_TRUE(noticeShownAndClosed());
    EXPECT_EQ(md5Of(ownFile), damaged);

    // The keeper's ticks while the application runs write nothing either.
    QTest::qWait(300);
    EXPECT_EQ(md5Of(ownFile), damaged);
}
