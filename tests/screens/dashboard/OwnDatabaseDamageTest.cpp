// A damaged page in the application's own file, as a failing disk or a stray `dd` leaves it:
// the running application says which file is damaged, that it left it as it is and where the
// backups are, and nothing waits for figures that will never come.

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/customer/list/CustomersListController.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/AppFlags.h"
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
#include "common/widgets/datas_listview/BodyCellListView.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/KitTime.h"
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

#include <algorithm>
#include <variant>

#include <gtest/gtest.h>

namespace {

QString damagedOwnDatabaseFile(const AppHarness &harness)
{
    return QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"));
}

// Every line of the list's notice shows: as tall as its text at its width, within the list.
bool showsWhole(const PaymentRequestList *list)
{
    const ZuText *notice = list->notice();
    return notice->height() >= notice->heightForWidth(notice->width()) &&
           list->rect().contains(notice->geometry());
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

    // Each request list names the file, says it was left as it is, and that the application's
    // backup folder holds no backup: it holds none yet, and is not named.
    const QString ownFile = QDir::toNativeSeparators(damagedOwnDatabaseFile(harness));
    const QString noneYet =
        QStringLiteral("Le fichier de la base de données de l'application est endommagé\u00A0:\n") +
        ownFile +
        QStringLiteral("\n\nL'application ne l'a pas modifié. Aucune sauvegarde de vos données ne "
                       "se trouve dans le dossier des sauvegardes de l'application.");
    for (RequestPanel *panel : view->panels()) {
        auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded(); }));
        EXPECT_FALSE(list->isBusy());
        EXPECT_TRUE(list->dataSet().isEmpty());
        EXPECT_EQ(list->notice()->text(), noneYet);
        EXPECT_TRUE(list->notice()->isVisible());
        EXPECT_TRUE(showsWhole(list)) << list->notice()->height();
    }

    // With a backup in that folder, the lists read again point to it.
    {
        QFile backup(pathUtils::backupPath() + QStringLiteral("backup_quarvo_desk_20240901.json"));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.write(R"({"backup": {"appAlias": "quarvo_desk"}})");
    }
    const QString withBackups =
        QStringLiteral("Le fichier de la base de données de l'application est endommagé\u00A0:\n") +
        ownFile +
        QStringLiteral("\n\nL'application ne l'a pas modifié. Les sauvegardes de vos données se "
                       "trouvent dans le dossier\u00A0:\n") +
        QDir::toNativeSeparators(pathUtils::backupPath());
    view->refresher().request();
    for (RequestPanel *panel : view->panels()) {
        auto *list = qobject_cast<PaymentRequestList *>(panel->list());
        EXPECT_TRUE(
            AppHarness::waitUntil([&] { return list->notice()->text() == withBackups; }, 10000))
            << list->notice()->text().toStdString();
        EXPECT_TRUE(showsWhole(list)) << list->notice()->height();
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
// which is refused with the notice. The customer pie reads the accounting file only: it shows
// its customers, not zeros. (The registration, the send and the keeper: below.)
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
        return shellShown(harness, app) && view && view->shown() == MainView::Shown::dashboard &&
               view->refresher().endedCount() >= 1 && !view->refresher().isRunning();
    }));
    EXPECT_EQ(md5Of(ownFile), damaged) << "the start-up wrote nothing";
    // The numbers the credentials were confirmed for were not copied into the settings in
    // force: nothing goes to URSSAF with them.
    EXPECT_EQ(setting::data->company.numnova, QString());
    EXPECT_FALSE(ApiAccess.mayCall());
    EXPECT_EQ(harness.server().posts(UrssafTestServer::Endpoint::token), 0);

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
}

namespace {

// The part of the row `index` of `grid`'s cell `cell` that the user presses to act on it (a
// button or an icon that does something).
QPointF pressablePart(DatasListView *grid, DatasListViewController &controller, int index, int cell)
{
    const ListRow row = controller.rowChild(index);
    const std::vector<CellPart> &parts = row.cells.at(std::size_t(cell)).child->parts;
    for (std::size_t at = 0; at < parts.size(); ++at) {
        const auto *button = std::get_if<CellButton>(&parts[at]);
        const auto *icon = std::get_if<CellIcon>(&parts[at]);
        if ((button && button->onPressed) || (icon && icon->onPressed))
            return grid->partRect(index, cell, int(at)).center();
    }
    return {};
}

} // namespace

// A page of the requests' lines damaged: the lists still show their rows, and the user acts on
// them as usual. "Inscrire" in the customer list and "Envoyer" in the request list are refused
// with the notice before their dialogs. A registration mark the accounting file is owed is not
// made by the keeper's ticks either: its debt could not be cleared in the damaged file, so the
// accounting file would be written again at every run.
TEST(OwnDatabaseDamageTest, theUsersRoadsAndTheKeepersTicksWriteNothingOnceTheDamageIsKnown)
{
    // The shell's ticks move only when the test moves them.
    kit::ManualClock clock;
    qint64 owedTo = -1;
    AppHarness::Options options;
    options.credentials = true;
    options.accounting = [&owedTo](AccountingDbBuilder &db) {
        AccountingSample::fill(db, QDate::currentDate());
        owedTo =
            db.scalar(QStringLiteral("SELECT Id FROM CUSTOMER WHERE Name = 'DUBOIS'")).toLongLong();
    };
    options.ownDatabase = [&owedTo] {
        storeRequest(PaymentRequestHelper::New());
        // Registered with URSSAF, its mark still owed to the accounting customer.
        sqlite::database->execute(
            QStringLiteral("INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                           "Deleted, LastName, AtpIdClient, AtpAccountingWriteOwed) VALUES "
                           "('k-dubois', -1, ?, '2024-01-01 00:00:00.000', "
                           "'2024-01-01 00:00:00.000', 0, 'DUBOIS', 'urssaf-dubois', "
                           "'2024-01-02 00:00:00.000')"),
            {owedTo});
    };
    AppHarness harness(options);
    const QString ownFile = damagedOwnDatabaseFile(harness);
    damageTable(ownFile, QStringLiteral("PAYMENT_REQUEST_DETAIL"));
    const QByteArray damaged = md5Of(ownFile);
    const auto accountingMark = [&] {
        const std::shared_ptr<SqliteConnection> file =
            SqliteConnection::open(harness.accountingPath(), {.readOnly = true});
        return file
            ->query(
                QStringLiteral("SELECT IFNULL(UrssafApiIdClient, '') FROM CUSTOMER WHERE Id = ?"),
                {owedTo})
            .value(0)
            .valueAt(0)
            .toString();
    };
    ASSERT_EQ(accountingMark(), QString());

    MyApp &app = harness.start();
    AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
    // Each tick of the shell (the keeper's first owed run comes at its first tick), its step
    // waited for.
    const auto shellTicks = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            clock.advance(500);
            AppHarness::waitUntil([&] { return !keeper.working() && !ApiAccess.isConnecting; });
        }
    };
    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    for (int tick = 0; tick < 20 && !shellShown(harness, app); ++tick)
        shellTicks(1);
    ASSERT_TRUE(shellShown(harness, app));
    shellTicks(4);
    EXPECT_EQ(accountingMark(), QString()) << "the keeper made the owed mark";
    EXPECT_EQ(md5Of(ownFile), damaged);

    // The menus follow the dialogs at the shell's ticks: an entry once it is enabled.
    const auto enabledAfterTicks = [&](const QString &label) {
        for (int tick = 0; tick < 10; ++tick) {
            QAction *entry = functionsEntry(app, label);
            if (entry && entry->isEnabled())
                return true;
            shellTicks(1);
            AppHarness::waitUntil(
                [&] {
                    return functionsEntry(app, label) && functionsEntry(app, label)->isEnabled();
                },
                1000);
        }
        return false;
    };

    // "Inscrire" of an accounting customer not registered yet.
    ASSERT_TRUE(enabledAfterTicks(QStringLiteral("Inscrire vos clients")));
    functionsEntry(app, QStringLiteral("Inscrire vos clients"))->trigger();
    QuarvoComptaCustomerList *customers = awaitFrameBody<QuarvoComptaCustomerList>();
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return customers->isLoaded() && customers->dataSet().isNotEmpty(); }));
    int unregistered = -1;
    for (int index = 0; index < customers->dataSet().length() && unregistered < 0; ++index) {
        if (customers->dataSet().rows()[index].UrssafApiIdClient.isEmpty())
            unregistered = index;
    }
    ASSERT_GE(unregistered, 0);
    const QPointF registration =
        pressablePart(customers->grid(), customers->controller(), unregistered, 3);
    ASSERT_FALSE(registration.isNull());
    clickAt(customers->grid(), registration);
    EXPECT_TRUE(noticeShownAndClosed());
    EXPECT_EQ(awaitFrameBody<QuarvoComptaCustomerList>(), customers) << "no registration dialog";
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
    EXPECT_EQ(md5Of(ownFile), damaged);

    // "Envoyer" of the prepared request: refused before its confirmation.
    ASSERT_TRUE(enabledAfterTicks(QStringLiteral("Envoyer vos demandes de paiement")));
    functionsEntry(app, QStringLiteral("Envoyer vos demandes de paiement"))->trigger();
    PaymentRequestList *requests = nullptr;
    AppHarness::waitUntil([&] {
        requests = topRouteChild<PaymentRequestList>();
        return requests != nullptr;
    });
    ASSERT_NE(requests, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return requests->isLoaded() && requests->dataSet().length() == 1; }));
    const QPointF send = pressablePart(requests->grid(), requests->controller(), 0, 6);
    ASSERT_FALSE(send.isNull());
    clickAt(requests->grid(), send);
    EXPECT_TRUE(noticeShownAndClosed());
    EXPECT_EQ(topRouteChild<PaymentRequestList>(), requests) << "no confirmation";
    const QList<UrssafTestServer::Request> calls = harness.server().requests();
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const auto &call) {
        return call.endpoint == UrssafTestServer::Endpoint::paymentRequest;
    })) << "nothing asked of URSSAF";
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
    shellTicks(4);
    EXPECT_EQ(md5Of(ownFile), damaged);
    EXPECT_EQ(accountingMark(), QString());
}

// A damaged page in the settings' store: the start-up stops on the notice, and "Paramètres",
// still offered, shows the company numbers empty while saying that the stored ones could not
// be read, not as if none were stored.
TEST(OwnDatabaseDamageTest, theSettingsSayTheirNumbersCouldNotBeReadFromADamagedStore)
{
    AppHarness::Options options;
    options.ownDatabase = [] {
        SettingData stored;
        stored.load();
        stored.company.numnova = QStringLiteral("111 222 333");
        stored.company.numsiren = QStringLiteral("444 555 666");
        ASSERT_TRUE(stored.save());
    };
    AppHarness harness(options);
    damageTable(damagedOwnDatabaseFile(harness), QStringLiteral("OBJECT_VAL_STRING"));
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !app.startupFailure().isEmpty(); }));
    EXPECT_EQ(app.startupFailure(), OwnDatabaseNotice::text(FailureKind::damaged));

    QAction *settings = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        settings = menuEntry(app, 0, QStringLiteral("Paramètres"));
        return settings && settings->isEnabled();
    }));
    settings->trigger();
    SettingCustomForm *form = awaitFrameBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->novaField()->editor()->text(), QString());
    EXPECT_EQ(form->sirenField()->editor()->text(), QString());
    // What the dialog shows, among its texts.
    QStringList shown;
    for (const ZuText *text : form->findChildren<ZuText *>()) {
        if (text->isVisibleTo(form))
            shown.append(text->text());
    }
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Les numéros enregistrés n'ont pas pu être lus (le "
                                      "fichier est endommagé)\u00A0: ils ne sont pas affichés "
                                      "ci-dessous.")))
        << shown.join(u'|').toStdString();
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
}
