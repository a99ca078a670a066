// The whole road of a provider through the real application, started through its composition
// root in a temporary folder and driven only through its user interface: menu entries, buttons,
// keys typed into the real fields and the real dialogs, against the URSSAF stand-in.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/about/AboutFormContent.h"
#include "app/screens/about/ShowAboutForm.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "host/Host.h"
#include "tests/e2e/AccountingRows.h"
#include "tests/e2e/RoadAccounting.h"
#include "tests/e2e/RoadArtifacts.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/e2e/WidgetTreeWarnings.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace RoadDriver;
using R = ModalDialogActionResults;

const QString clientId = QStringLiteral("test-client-id");
const QString clientSecret = QStringLiteral("test-client-secret");

class WholeRoadTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        harness.reset();
        expectNoWidgetTreeFault();
    }

    // A run of the application in a fresh folder, with the status labels an installation
    // ships beside the executable; the accounting file is made by `accounting`.
    void newRun(AppHarness::Options options)
    {
        harness.reset();
        harness.emplace(std::move(options));
        QDir(harness->folder()).mkpath(QStringLiteral("ressources/json"));
        QFile::copy(QStringLiteral(QUARVO_SOURCE_DIR "/ressources/json/statut_demande.json"),
                    harness->folder() + QStringLiteral("/ressources/json/statut_demande.json"));
        AppExit::setExitFunction([this](int code) { exitCode = code; });
    }

    MyApp &app() { return harness->app(); }
    MainWindow &window() { return harness->host().window(); }

    // The picture of a step, once the animations it started (switches, pies, dialogs sliding
    // in) have ended.
    void shoot(const QString &name)
    {
        QTest::qWait(600);
        EXPECT_TRUE(artifacts.shoot(name, window())) << name.toStdString();
    }

    void expectNoWidgetTreeFault()
    {
        const QStringList faults = warnings.take();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    // The first row of a query on the application's own database.
    static RowMap ownRow(const QString &sql, const QVariantList &arguments = {})
    {
        const QList<RowMap> rows = sqlite::database->query(sql, arguments);
        return rows.isEmpty() ? RowMap() : rows.first();
    }

    QStringList accountingRow(const QString &table, qint64 id) const
    {
        return AccountingRows::read(accountingFile, table, id);
    }

    // Steps of the road.
    void startOnTheLinkedFile();
    void changeTheSettings();
    void connectToUrssaf();
    void backUpAndRestoreIntoAFreshFolder();
    void aboutBoxThenQuit();

    WidgetTreeWarnings warnings;
    RoadArtifacts artifacts{QStringLiteral(E2E_ARTIFACTS_DIR)};
    std::optional<AppHarness> harness;
    RoadAccounting accounting;
    QString accountingFile;
    QTemporaryDir kept;
    std::optional<int> exitCode;
};

void WholeRoadTest::startOnTheLinkedFile()
{
    SCOPED_TRACE("1. start");
    AppHarness::Options options;
    options.accounting = [this](AccountingDbBuilder &db) {
        accounting = RoadAccounting::fill(db, QDate::currentDate());
    };
    newRun(std::move(options));
    accountingFile = harness->accountingPath();
    // The keychain answers late: the loading view stays while the start-up waits for it.
    harness->keychain().holdReads = true;
    harness->start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return window().isVisible() && harness->keychain().pendingReads() > 0 &&
               app().loadingView() && app().page() == app().loadingView();
    }));
    EXPECT_FALSE(AppFlags::appInitialized);
    shoot(QStringLiteral("01-loading"));
    harness->keychain().release();
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return AppFlags::appInitialized && AppFlags::homePageBuilt; }));
    EXPECT_EQ(app().loadingView(), nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return QuarvoCompta::connected; }));
    shoot(QStringLiteral("01-start"));
    expectNoWidgetTreeFault();
}

void WholeRoadTest::changeTheSettings()
{
    SCOPED_TRACE("3. settings");
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Paramètres")}));
    SettingCustomForm *form = waitForBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    // The start-up took the numbers of the accounting company, as digits.
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("812345678"));
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("812345678 00015"));
    EXPECT_FALSE(form->useSiretSwitch()->value()) << "NOVA in use at first";

    typeInto(form->novaField(), QStringLiteral("812345678"));
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("812 345 678"));
    click(form->useSiretSwitch());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return form->useSiretSwitch()->value(); }));
    shoot(QStringLiteral("03-settings"));
    click(form->buttons()->row()->button(R::ok));
    ASSERT_TRUE(closed(form));
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("812 345 678"));
    EXPECT_FALSE(setting::data->company.usenova);

    // Reopened: the values kept.
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Paramètres")}));
    form = waitForBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("812 345 678"));
    EXPECT_TRUE(form->useSiretSwitch()->value());
    shoot(QStringLiteral("03-settings-reopened"));
    click(form->buttons()->row()->button(R::cancel));
    ASSERT_TRUE(closed(form));
    expectNoWidgetTreeFault();
}

void WholeRoadTest::connectToUrssaf()
{
    SCOPED_TRACE("4. credentials");
    EXPECT_EQ(app().statusBar()->connectionText(), QStringLiteral("Déconnecté"));
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Connexion à l'Urssaf")}));
    UrssafLoginEditCustomForm *login = waitForBody<UrssafLoginEditCustomForm>();
    ASSERT_NE(login, nullptr);
    typeInto(login->inputEntryClientId(), clientId);
    typeInto(login->inputEntryClientSecret(), clientSecret);
    click(login->testButton());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return login->validLine()->isVisible(); }))
        << topMessageTitle().toStdString();
    EXPECT_EQ(harness->keychain().entries.value(QStringLiteral("client-id")), clientId);
    EXPECT_EQ(harness->keychain().entries.value(QStringLiteral("client-secret")), clientSecret);
    shoot(QStringLiteral("04-credentials"));

    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);
    click(frame->buttonsRow()->button(R::ok));
    ASSERT_TRUE(closed(login));
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return app().statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
    shoot(QStringLiteral("04-connected"));
    expectNoWidgetTreeFault();
}

void WholeRoadTest::backUpAndRestoreIntoAFreshFolder()
{
    SCOPED_TRACE("10. backup and restore");
    const QString fileName = BackupNames::fileName(
        QString::fromLatin1(DatabaseFile::applicationAlias), QDate::currentDate());
    const QString folder = harness->folder() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString backupPath = folder + QLatin1Char('/') + fileName;
    harness->fileDialogs().choices = {backupPath};

    ASSERT_TRUE(choose(app(), {QStringLiteral("Outils"), QStringLiteral("Base de données"),
                               QStringLiteral("Sauvegarder les données")}));
    ZuDialogButtons *confirm = message(QStringLiteral("Créer une sauvegarde"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(answer(confirm, dialogResults::yes));
    ZuDialogButtons *done = message(QStringLiteral("Sauvegarde terminée"));
    ASSERT_NE(done, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("10-backup"));
    ASSERT_TRUE(answer(done, dialogResults::close));

    QFile backup(backupPath);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QByteArray text = backup.readAll();
    for (const QString &secret : {clientId, clientSecret, harness->server().accessToken()})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << "no credential in the backup";

    // The backup and the accounting file taken along; the first run ends.
    const QString keptBackup = kept.filePath(fileName);
    ASSERT_TRUE(QFile::copy(backupPath, keptBackup));
    const QString keptAccounting = kept.filePath(QStringLiteral("compta.db"));
    ASSERT_TRUE(AccountingRows::copyFile(accountingFile, keptAccounting));
    harness.reset();

    // A fresh data folder, the same accounting file at its default place.
    AppHarness::Options options;
    options.accountingFile = false;
    newRun(std::move(options));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(harness->defaultAccountingPath()).absolutePath()));
    ASSERT_TRUE(QFile::copy(keptAccounting, harness->defaultAccountingPath()));
    accountingFile = harness->defaultAccountingPath();
    harness->start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return AppFlags::appInitialized && AppFlags::homePageBuilt && QuarvoCompta::connected;
    }));
    EXPECT_EQ(ownRow(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]")).value(u"n").toInt(),
              0);

    // The restore's menu entry is hidden: its screen is opened through the shell's screen
    // table, as that entry would; from there on the user answers the real dialogs.
    harness->fileDialogs().choices = {keptBackup};
    QCoro::Task<void> restore = ScreenActions::open(ScreenAction::databaseRestore, &window());
    ZuDialogButtons *ask = message(QStringLiteral("Restaurer une sauvegarde"));
    ASSERT_NE(ask, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("10-restore"));
    ASSERT_TRUE(answer(ask, dialogResults::yes));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return restore.isReady(); }));
    ASSERT_TRUE(noDialog());
    expectNoWidgetTreeFault();
}

void WholeRoadTest::aboutBoxThenQuit()
{
    SCOPED_TRACE("11. about box and quit");
    ASSERT_TRUE(choose(app(), {QStringLiteral("?"), QStringLiteral("À propos de")}));
    AboutFormContent *about = waitForBody<AboutFormContent>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(aboutFormOpen());
    shoot(QStringLiteral("11-about"));
    click(about->okButton());
    ASSERT_TRUE(AppHarness::waitUntil([] { return !aboutFormOpen(); }));

    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Quitter")}));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    shoot(QStringLiteral("11-quit"));
    expectNoWidgetTreeFault();
}

} // namespace

// The guard of the road: the faults of the widget tree fail it, the platform's notes do not.
TEST(WidgetTreeWarningsTest, catchesTheFaultsOfTheWidgetTreeOnly)
{
    const struct
    {
        QtMsgType type;
        const char *text;
        bool fault;
    } cases[] = {
        {QtWarningMsg,
         "QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout",
         true},
        {QtWarningMsg,
         "QWidget::setLayout: Attempting to set QLayout \"\" on QWidget \"\", which already has a "
         "layout",
         true},
        {QtWarningMsg, "QObject::connect: No such slot QWidget::missing()", true},
        {QtWarningMsg,
         "QObject: Cannot create children for a parent that is in a different thread.", true},
        {QtWarningMsg,
         "QPainter::begin: A paint device can only be painted by one painter at a time.", true},
        {QtWarningMsg, "This plugin does not support raise()", false},
        {QtWarningMsg, "This plugin does not support propagateSizeHints()", false},
        {QtDebugMsg, "QWidget: a debug line", false},
        {QtWarningMsg, "**ERROR (PaymentRequestList.load) => no such table", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WidgetTreeWarnings::isFault(c.type, QString::fromUtf8(c.text)), c.fault)
            << c.text;

    // A real one, as Qt says it.
    WidgetTreeWarnings warnings;
    QWidget widget;
    new QVBoxLayout(&widget);
    new QHBoxLayout(&widget);
    const QStringList faults = warnings.take();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("QLayout")))
        << faults.first().toStdString();
    EXPECT_TRUE(warnings.take().isEmpty());
}

TEST_F(WholeRoadTest, aProviderWalksFromTheFirstStartToQuit)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheLinkedFile());
    ASSERT_NO_FATAL_FAILURE(changeTheSettings());
    ASSERT_NO_FATAL_FAILURE(connectToUrssaf());
    ASSERT_NO_FATAL_FAILURE(backUpAndRestoreIntoAFreshFolder());
    ASSERT_NO_FATAL_FAILURE(aboutBoxThenQuit());
}
