// The backup, restore and maintenance flows as the user meets them: confirmations, the
// progress dialog, the closing messages, driven by clicks on the offscreen platform.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/about/ShowAboutForm.h"
#include "app/screens/backup/BackupProgressAnimation.h"
#include "app/screens/backup/backupUtils.h"
#include "app/screens/backup/dbBackup.h"
#include "app/screens/backup/dbDelete.h"
#include "app/screens/backup/dbUtils.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/backup/RestoreTransaction.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/platform/QtFileDialogService.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/versioning/ProductVersioningButton.h"
#include "common/versioning/ProductVersioningSettings.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/KitTime.h"
#include "common/widgets/painted/ZuArcProgress.h"
#include "tests/backup/BackupScenario.h"
#include "tests/backup/BackupWindowTest.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/fakes/FakeFileDialogService.h"
#include "tests/support/requests/StoredRequests.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace {

// A flow started as the menu starts it, whose result is kept once it ends. The result lives
// apart from the object, so a flow that a failed test leaves waiting can end later safely.
template <class T> class Flow
{
public:
    explicit Flow(std::function<QCoro::Task<T>()> start)
        : _result(std::make_shared<std::optional<T>>())
        , _task(run(start(), _result))
    {
    }
    bool done() const { return _result->has_value(); }
    T result() const { return **_result; }

private:
    static QCoro::Task<> run(QCoro::Task<T> flow, std::shared_ptr<std::optional<T>> result)
    {
        *result = co_await std::move(flow);
    }

    std::shared_ptr<std::optional<T>> _result;
    QCoro::Task<> _task;
};

// The longest time the event loop went without turning, while it is watched.
class GapWatch
{
public:
    GapWatch()
    {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout,
                         [this] { _longest = std::max(_longest, _clock.restart()); });
        _clock.start();
        _timer.start();
    }
    qint64 longestMs() const { return std::max(_longest, _clock.elapsed()); }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
};

// The header of a backup of this application holding `rows` rows.
nlohmann::ordered_json restoredHeader(int rows)
{
    return {{"guid", ""},
            {"backupDate", "2024-09-01 10:00:00.000"},
            {"appName", "Quarvo Urssaf - Avance Immédiate"},
            {"appAlias", "quarvo_desk"},
            {"appVersion", 1.22},
            {"rows", rows},
            {"filename", ""},
            {"path", ""}};
}

class BackupDialogTest : public BackupWindowTest
{
protected:
    // The backup dialog on top, once it is.
    static CustomModalDialog *backupDialog()
    {
        CustomModalDialog *found = nullptr;
        waitUntil([&] {
            ModalRoute *route = ModalRoute::top();
            found = route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // "Oui" pressed on the backup's confirmation: the progress view of the dialog it opens
    // (null when none opened).
    static QPointer<BackupProgressAnimation> confirmedBackupView()
    {
        press(message(), ModalDialogActionResults::yes);
        CustomModalDialog *progress = backupDialog();
        return progress ? qobject_cast<BackupProgressAnimation *>(progress->body()) : nullptr;
    }
    static QString messageOf(ZuDialogButtons *dialog)
    {
        return dialog && dialog->messageText() ? dialog->messageText()->text() : QString();
    }
    static QString subTextOf(ZuDialogButtons *dialog)
    {
        return dialog && dialog->subText() ? dialog->subText()->text() : QString();
    }
    // Waits until `route` has ended (the next dialog may already be open then).
    static bool closed(ZuDialogButtons *dialog)
    {
        const QPointer<ModalRoute> route = dialog ? ModalRoute::of(dialog) : nullptr;
        return waitUntil([&] { return !route || route->isPopped(); });
    }

    std::shared_ptr<BackupControler> makeControler()
    {
        auto controler = std::make_shared<BackupControler>();
        controler->appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
        controler->appAlias = QString::fromLatin1(DatabaseFile::applicationAlias);
        controler->appVersion = 1.22;
        controler->fileDialogs = &dialogs;
        return controler;
    }

    // What the restore flow reloads after every restore, run once beforehand: the first load
    // stores the settings' defaults, which would otherwise differ from a snapshot.
    static void reloadAsTheRestoreFlowDoes()
    {
        database::updateTable();
        database::initComboBox();
        setting::data->load();
    }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The controller a progress dialog runs and the view's progress callback bound to it.
    static std::pair<DataBackupControler *, std::function<void(int, int)>>
    controlerProgress(CustomModalDialog *progress)
    {
        auto *view = progress ? qobject_cast<BackupProgressAnimation *>(progress->body()) : nullptr;
        DataBackupControler *controler = view ? view->controler() : nullptr;
        return {controler, controler ? controler->progressCallback : nullptr};
    }
    // The SIRET the settings store holds now (read, never while a restore writes: the first
    // load of a wiped store writes the defaults).
    static QString scalarSiret()
    {
        SettingData stored;
        stored.load();
        return stored.company.numsiret;
    }
};

} // namespace

TEST_F(BackupDialogTest, aBackupAsksWritesAndTellsWhereTheFileIs)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const QString folder = current.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fileName =
        BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate());
    // Saved under another name than the one proposed: the message names the file written.
    const QString chosenName = QStringLiteral("backup.json");
    dialogs.choices = {folder + u'/' + chosenName};

    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });

    ZuDialogButtons *confirm = message();
    EXPECT_EQ(titleOf(confirm), QStringLiteral("Créer une sauvegarde"));
    press(confirm, ModalDialogActionResults::yes);

    CustomModalDialog *progress = backupDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->options().title, QStringLiteral("Création d'une sauvegarde"));

    ZuDialogButtons *done = message();
    EXPECT_EQ(titleOf(done), QStringLiteral("Sauvegarde terminée"));
    EXPECT_EQ(messageOf(done), QStringLiteral("Le fichier ") + chosenName +
                                   QStringLiteral(" a été enregistré dans le dossier\u00A0:\n") +
                                   folder);
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_TRUE(flow.result());
    EXPECT_TRUE(QFile::exists(folder + u'/' + chosenName));
    EXPECT_FALSE(QFile::exists(folder + u'/' + fileName));
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().suggestedName, fileName);
    // The save dialog opens on the folder the damaged-database notice names for the backups,
    // once it holds one.
    EXPECT_EQ(dialogs.requests.first().initialFolder, pathUtils::backupPath());
    ASSERT_TRUE(QFile::copy(folder + u'/' + chosenName, pathUtils::backupPath() + chosenName));
    EXPECT_TRUE(OwnDatabaseNotice::text(FailureKind::damaged)
                    .endsWith(QDir::toNativeSeparators(dialogs.requests.first().initialFolder)));
}

// "Enregistrer sous" opens above the backup's own dialog, which asked for it (it belongs to that
// route), active, and takes the keys typed; a file named in a folder that does not exist cannot
// be written, and the message says so (not a full disk).
TEST_F(BackupDialogTest, theSaveDialogOpensAboveTheBackupAndAMissingFolderIsNamed)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    QtFileDialogService platform(&main);
    Flow<bool> flow([&] { return dbBackup::backup(&main, &platform); });
    press(message(), ModalDialogActionResults::yes);
    CustomModalDialog *progress = backupDialog();
    ASSERT_NE(progress, nullptr);

    QFileDialog *files = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        files = qobject_cast<QFileDialog *>(RouteBarrier::top());
        return files != nullptr;
    }));
    ModalRoute *route = ModalRoute::of(progress);
    EXPECT_EQ(files->parentWidget(), route) << "owned by the backup's dialog";
    ASSERT_NE(files->windowHandle(), nullptr);
    EXPECT_EQ(files->windowHandle()->transientParent(), route->windowHandle());
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == files; }));
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);

    // Typed as a user does, into whatever has the keyboard.
    QWidget *typed = QApplication::focusWidget();
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(files->isAncestorOf(typed)) << "the keys go to the file dialog";
    const QString absent = current.filePath(QStringLiteral("absent/backup.json"));
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed, absent);
    QTest::keyClick(typed, Qt::Key_Return);

    ZuDialogButtons *failure = message();
    EXPECT_EQ(titleOf(failure), QStringLiteral("Sauvegarde impossible\u00A0!!"));
    EXPECT_EQ(subTextOf(failure), QStringLiteral("le dossier n'existe pas"));
    press(failure, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// The whole backup is written, then refused its place (a folder stands at the path chosen; on
// Windows a file another program holds open is refused the same way): the message tells that
// refusal and names the place, never a full disk, and nothing is left beside it.
TEST_F(BackupDialogTest, aBackupRefusedItsPlaceSaysSoNotAFullDisk)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const QString place = current.filePath(QStringLiteral("place"));
    const QString taken = place + QStringLiteral("/backup.json");
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    dialogs.choices = {taken};
    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });
    press(message(), ModalDialogActionResults::yes);

    ZuDialogButtons *failure = message();
    EXPECT_EQ(titleOf(failure), QStringLiteral("Sauvegarde impossible\u00A0!!"));
    EXPECT_EQ(subTextOf(failure), QStringLiteral("le fichier n'a pas pu prendre la place de ") +
                                      QDir::toNativeSeparators(taken) +
                                      QStringLiteral("\u00A0: un dossier porte déjà ce nom"));
    press(failure, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("backup.json")});
}

TEST_F(BackupDialogTest, refusingTheConfirmationDoesNothing)
{
    openAccounting();
    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });
    press(message(), ModalDialogActionResults::no);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_EQ(ModalRoute::top(), nullptr);
}

TEST_F(BackupDialogTest, aFailedBackupSaysSoWithItsReason)
{
    // No accounting file: the links cannot be read.
    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });
    press(message(), ModalDialogActionResults::yes);

    ZuDialogButtons *failure = message();
    EXPECT_EQ(titleOf(failure), QStringLiteral("Sauvegarde impossible\u00A0!!"));
    EXPECT_EQ(messageOf(failure),
              QStringLiteral("La tentative d'enregistrement du fichier de sauvegarde a échouée."));
    EXPECT_FALSE(subTextOf(failure).isEmpty());
    press(failure, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
}

TEST_F(BackupDialogTest, closingTheDialogDuringTheBuildWritesNothingAndSaysNothing)
{
    openAccounting();
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO [CUSTOMER] ([IdKey], [IdFile], [IdCustomerQVO], [AddDate], [ModDate], "
        "[Deleted], [LastName]) SELECT printf('k-%d', i), -1, -1, '2024-01-01 00:00:00.000', "
        "'2024-01-01 00:00:00.000', 0, 'Nom ' || i FROM n"));
    const QString path = current.filePath(QStringLiteral("never.json"));
    dialogs.choices = {path};
    const auto controler = makeControler();
    Flow<bool> flow([&] { return backupUtils::backup(&main, controler); });
    press(message(), ModalDialogActionResults::yes);

    CustomModalDialog *progress = backupDialog();
    ASSERT_NE(progress, nullptr);
    auto *view = qobject_cast<BackupProgressAnimation *>(progress->body());
    ASSERT_NE(view, nullptr);
    // The user closes the dialog while rows are being written: the close is posted from the
    // progress of a row, so that it lands between two slices of the build however fast the
    // build runs.
    bool closePosted = false;
    QString runningCaption;
    QString gaugeCaption;
    const auto viewProgress = controler->progressCallback;
    ASSERT_TRUE(viewProgress);
    controler->progressCallback = [&, viewProgress, progress = QPointer(progress)](int count,
                                                                                   int total) {
        viewProgress(count, total);
        if (closePosted || count <= 10)
            return;
        closePosted = true;
        runningCaption = view->runningCaption();
        gaugeCaption = view->gaugeCaption();
        QTimer::singleShot(0, progress, [progress] {
            click(progress->buttonsRow()->button(ModalDialogActionResults::close));
        });
    };

    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_TRUE(closePosted);
    // The gauge moved while the window answered.
    EXPECT_EQ(runningCaption, QStringLiteral("Sauvegarde des données en cours..."));
    EXPECT_EQ(gaugeCaption, QStringLiteral("PRÉPARATION DES DONNÉES"));
    EXPECT_FALSE(flow.result());
    EXPECT_TRUE(controler->isCancelled());
    // The build stops at its next slice and asks for no file; the controller is released.
    ASSERT_TRUE(waitUntil([&] { return controler.use_count() == 1; }));
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ModalRoute::top(), nullptr) << "no message";
}

// The accounting program holds its file when the backup starts: the dialog waits with its
// gauge and says why, the window answering all along, and the backup is made once the file is
// free.
TEST_F(BackupDialogTest, aBackupWaitsWhileTheAccountingProgramHoldsItsFile)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const QString path = current.filePath(QStringLiteral("attendue.json"));
    dialogs.choices = {path};
    GapWatch gaps;
    auto lock = std::make_unique<AccountingFileLock>(accountingPath);
    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });
    const QPointer<BackupProgressAnimation> view = confirmedBackupView();
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(waitUntil([&] { return !view || !view->waitingLine().isEmpty(); }, 4000));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->waitingLine().startsWith(
        QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: la "
                       "sauvegarde reprendra dès qu'il sera libéré.")))
        << view->waitingLine().toStdString();
    EXPECT_TRUE(view->text()->text().contains(view->waitingLine())) << "shown under the gauge";
    // Held a while longer: the dialog goes on waiting.
    waitUntil([] { return false; }, 600);
    EXPECT_TRUE(dialogs.requests.isEmpty());
    lock.reset();

    ZuDialogButtons *done = message();
    EXPECT_EQ(titleOf(done), QStringLiteral("Sauvegarde terminée"));
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_TRUE(flow.result());
    EXPECT_TRUE(QFile::exists(path));
    // A read waiting for the lock on the interface thread would stop it for the whole busy
    // timeout.
    EXPECT_LT(gaps.longestMs(), QuarvoCompta::busyTimeoutMs / 2);
}

// A request that moves to another invoice while the backup waits for the accounting file (its
// own rows read meanwhile) takes the user file of the invoice it bills once the file is free,
// in the database and in the backup.
TEST_F(BackupDialogTest, aRequestMovedWhileTheBackupWaitsTakesTheUserFileOfItsNewInvoice)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    const qint64 otherFile =
        accounting->addUserFile()
            .title(QStringLiteral("Autre entreprise"))
            .set(QStringLiteral("IdKey"), QStringLiteral("f11e0000-0000-1000-8000-000000000002"))
            .insert();
    const qint64 otherInvoice =
        accounting->addInvoice()
            .file(otherFile)
            .customer(scenario.comptaCustomerWithGuid)
            .set(QStringLiteral("IdKey"), QStringLiteral("d0c00000-0000-1000-8000-000000000002"))
            .insert();
    const QVariant otherNumber = accounting->scalar(
        QStringLiteral("SELECT DocumentRef FROM BOOKDOCUMENT WHERE Id = ?"), {otherInvoice});
    openAccounting();
    scenario.writeOwn();
    const QString path = current.filePath(QStringLiteral("deplacee.json"));
    dialogs.choices = {path};
    auto lock = std::make_unique<AccountingFileLock>(accountingPath);
    Flow<bool> flow([&] { return dbBackup::backup(&main, &dialogs); });
    const QPointer<BackupProgressAnimation> view = confirmedBackupView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !view || !view->waitingLine().isEmpty(); }, 4000));

    // Prepared again from that invoice: its Id, number and GUID.
    exec(QStringLiteral("UPDATE PAYMENT_REQUEST SET IdInvoice = ?, InvoiceNo = ?, "
                        "AtpInvoiceKey = ? WHERE Id = ?"),
         {otherInvoice, otherNumber, QStringLiteral("d0c00000-0000-1000-8000-000000000002"),
          scenario.request});
    lock.reset();
    ZuDialogButtons *done = message();
    EXPECT_EQ(titleOf(done), QStringLiteral("Sauvegarde terminée"));
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    ASSERT_TRUE(flow.result());

    const QList<RowMap> stored = sqlite::connection().query(
        QStringLiteral("SELECT IdFile FROM PAYMENT_REQUEST WHERE Id = ?"), {scenario.request});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value(u"IdFile").toLongLong(), otherFile);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto backup = nlohmann::ordered_json::parse(file.readAll().toStdString());
    ASSERT_EQ(backup.at("paymentrequest").size(), 1u);
    EXPECT_EQ(backup.at("paymentrequest")[0].at("IdInvoice"),
              "d0c00000-0000-1000-8000-000000000002");
    EXPECT_EQ(backup.at("paymentrequest")[0].at("IdFile"), "f11e0000-0000-1000-8000-000000000002");
}

// Closing the dialog while it waits for the accounting program gives the backup up: no file
// is asked for, nothing is said; a restore given up so has changed nothing.
TEST_F(BackupDialogTest, closingTheDialogWhileTheFileIsHeldGivesTheOperationUp)
{
    openAccounting();
    exec(
        QStringLiteral("INSERT INTO OBJECT_VAL_STRING (IdKey, IdFile, IdClass, IdAttribute, Value) "
                       "VALUES ('s-1', -1, 1, 1, 'réglage')"));
    using Json = nlohmann::ordered_json;
    const QString restored = current.filePath(QStringLiteral("restauree.json"));
    writeFile(restored, QByteArray::fromStdString(Json{
                            {"backup",
                             {{"backupDate", "2024-09-01 10:00:00.000"},
                              {"appAlias", "quarvo_desk"},
                              {"appVersion", 1.22},
                              {"rows", 1}}},
                            {"customer", Json::array({{{"IdKey", "k-1"}, {"LastName", "Une"}}})}}
                                                      .dump()));
    reloadAsTheRestoreFlowDoes();
    const QStringList before = everyTable();
    const auto lock = std::make_unique<AccountingFileLock>(accountingPath);
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        dialogs.requests.clear();
        dialogs.choices = {restore ? restored : current.filePath(QStringLiteral("jamais.json"))};
        Flow<bool> flow([&] {
            return restore ? dbBackup::restore(&main, &dialogs) : dbBackup::backup(&main, &dialogs);
        });
        press(message(), ModalDialogActionResults::yes);
        CustomModalDialog *progress = backupDialog();
        ASSERT_NE(progress, nullptr);
        const QPointer<BackupProgressAnimation> view =
            qobject_cast<BackupProgressAnimation *>(progress->body());
        ASSERT_TRUE(waitUntil([&] { return !view || !view->waitingLine().isEmpty(); }, 4000));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->waitingLine().contains(QStringLiteral("restauration")), restore);
        // A restore's dialog has a cancel button in place of the close button.
        click(progress->buttonsRow()->button(restore ? ModalDialogActionResults::cancel
                                                     : ModalDialogActionResults::close));

        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
        EXPECT_EQ(flow.result(), restore) << "a restore says it was started";
        EXPECT_EQ(dialogs.requests.size(), restore ? 1 : 0) << "no file asked for the backup";
        EXPECT_FALSE(QFile::exists(current.filePath(QStringLiteral("jamais.json"))));
        // Nothing more is said.
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(ModalRoute::top(), nullptr);
    }
    EXPECT_EQ(everyTable(), before);
}

TEST_F(BackupDialogTest, aFileThatIsNoBackupIsRefused)
{
    openAccounting();
    const QString path = current.filePath(QStringLiteral("other.json"));
    writeFile(
        path,
        R"({"backup": {"appAlias": "quarvo_other", "backupDate": "2024-01-01 00:00:00.000"}})");
    dialogs.choices = {path};
    Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });

    ZuDialogButtons *refused = message();
    const QString text = QStringLiteral("Ce fichier n'est pas un fichier de sauvegarde reconnu.");
    EXPECT_EQ(titleOf(refused), text);
    EXPECT_EQ(messageOf(refused), text);
    press(refused, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().types.extensions, QStringList{QStringLiteral("json")});
    EXPECT_EQ(dialogs.requests.first().types.label, QStringLiteral("fichier de sauvegarde"));
}

TEST_F(BackupDialogTest, aBackupNestedTooDeepIsRefusedBeforeTheConfirmationAndTheWipe)
{
    openAccounting();
    exec(
        QStringLiteral("INSERT INTO OBJECT_VAL_STRING (IdKey, IdFile, IdClass, IdAttribute, Value) "
                       "VALUES ('s-1', -1, 1, 1, 'réglage')"));
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    const QString path = current.filePath(QStringLiteral("deep.json"));
    writeFile(path, QByteArray::fromStdString(
                        R"({"backup": {"backupDate": "2024-09-01 10:00:00.000", )"
                        R"("appAlias": "quarvo_desk", "appVersion": 1.22, "rows": 1}, )"
                        R"("customer": [)" +
                        nested + "]}"));
    dialogs.choices = {path};
    Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });

    // Its header is the application's: a backup that cannot be restored.
    ZuDialogButtons *refused = message();
    EXPECT_EQ(titleOf(refused), QStringLiteral("Restauration impossible"));
    EXPECT_EQ(subTextOf(refused), QStringLiteral("le texte est imbriqué sur plus de 64 niveaux"));
    press(refused, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM OBJECT_VAL_STRING WHERE IdKey = 's-1'"))
                  .toInt(),
              1)
        << "nothing was wiped";
}

TEST_F(BackupDialogTest, aSiblingBackupIsRestoredWithTheWipeAskedFor)
{
    openAccounting();
    exec(
        QStringLiteral("INSERT INTO OBJECT_VAL_STRING (IdKey, IdFile, IdClass, IdAttribute, Value) "
                       "VALUES ('s-1', -1, 1, 1, 'réglage')"));
    using Json = nlohmann::ordered_json;
    const Json document = {
        {"backup",
         {{"guid", ""},
          {"backupDate", "2024-09-01 10:00:00.000"},
          {"appName", "Rozurorad"},
          {"appAlias", "rozurorad"},
          {"appVersion", 3.5},
          {"rows", 1},
          {"filename", ""},
          {"path", ""}}},
        {"customer", Json::array({{{"IdKey", "k-restored"},
                                   {"ModDate", "2024-01-01 00:00:00.000"},
                                   {"LastName", "Restaurée"}}})},
    };
    const QString path = current.filePath(QStringLiteral("sibling.json"));
    writeFile(path, QByteArray::fromStdString(document.dump()));
    dialogs.choices = {path};
    Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });

    ZuDialogButtons *confirm = message();
    EXPECT_EQ(titleOf(confirm), QStringLiteral("Restaurer une sauvegarde"));
    ASSERT_NE(confirm->checkRows(), nullptr);
    ASSERT_EQ(confirm->checkRows()->rows().size(), 1);
    auto *wipe = qobject_cast<ZuSwitch *>(confirm->checkRows()->rows().first().control);
    ASSERT_NE(wipe, nullptr);
    click(wipe);
    settle();
    EXPECT_TRUE(wipe->value());
    // With the wipe asked for, "Oui" takes three taps before it answers.
    for (int tap = 0; tap < 3; ++tap) {
        EXPECT_FALSE(confirm->button(ModalDialogActionResults::yes)->isButtonEnabled());
        press(confirm, ModalDialogActionResults::yes);
        settle();
    }
    press(confirm, ModalDialogActionResults::yes);

    CustomModalDialog *progress = backupDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->options().title, QStringLiteral("Restauration d'une sauvegarde"));
    // The end is told once the restore has committed, the settings in force reloaded first.
    ZuDialogButtons *done = message();
    EXPECT_EQ(titleOf(done), QStringLiteral("Restauration terminée"));
    EXPECT_EQ(messageOf(done), QStringLiteral("Les données de la sauvegarde ont été restaurées."));
    EXPECT_EQ(count(QStringLiteral("OBJECT_VAL_STRING")) > 0, true)
        << "the reload has stored the settings' defaults again";
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_TRUE(flow.result());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LastName FROM CUSTOMER WHERE IdKey = 'k-restored'"))
                  .toString(),
              QStringLiteral("Restaurée"));
    EXPECT_EQ(count(QStringLiteral("OBJECT_VAL_STRING")) > 0, true)
        << "the reload stores the settings' defaults again";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM OBJECT_VAL_STRING WHERE IdKey = 's-1'"))
                  .toInt(),
              0)
        << "the settings store was wiped";
    EXPECT_EQ(ModalRoute::top(), nullptr);
}

// A restore of `rows` customers (the one of key "k-refused" at `refusedAt`, when given) in a
// backup file of this application.
static QByteArray manyCustomers(int rows, int refusedAt = -1)
{
    using Json = nlohmann::ordered_json;
    Json customers = Json::array();
    for (int i = 0; i < rows; ++i)
        customers.push_back(
            {{"IdKey", i == refusedAt ? std::string("k-refused") : "k-" + std::to_string(i)},
             {"ModDate", "2024-01-01 00:00:00.000"},
             {"LastName", "Nom " + std::to_string(i)}});
    const Json document = {
        {"backup", restoredHeader(rows)},
        {"customer", customers},
    };
    return QByteArray::fromStdString(document.dump());
}

// The restore's confirmation answered "Oui" with the settings store's wipe asked for (three
// taps, then the one that answers).
static void confirmWithTheWipe(ZuDialogButtons *confirm)
{
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->checkRows(), nullptr);
    click(qobject_cast<ZuSwitch *>(confirm->checkRows()->rows().first().control));
    for (int tap = 0; tap < 4; ++tap) {
        ASSERT_NE(confirm->button(ModalDialogActionResults::yes), nullptr);
        click(confirm->button(ModalDialogActionResults::yes));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
}

// A restore started from the menu's entry that fails late, with the wipe asked for. While it
// writes the user tries to close its dialog, to save a setting, a customer and a payment
// request in the main window, and starts a second restore and "Supprimer toutes les données":
// the dialog stays, the main window takes no input until the restore has ended, the other two
// are refused with the restore as their cause. Then the failure is told with its true cause,
// every table and the settings in force are as the user left them, and what the user saves
// afterwards holds.
TEST_F(BackupDialogTest, aRestoreFailingLateKeepsEveryOtherWriterOutAndTellsItsCause)
{
    openAccounting();
    reloadAsTheRestoreFlowDoes();
    SettingData company = *setting::data;
    company.company.numsiret = QStringLiteral("12345678901234");
    company.company.numnova = QStringLiteral("SAP123456789");
    ASSERT_TRUE(company.save());
    setting::data->load();
    exec(QStringLiteral("INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                        "Deleted, LastName) VALUES ('k-own', -1, -1, '2024-01-01 00:00:00.000', "
                        "'2024-01-01 00:00:00.000', 0, 'Stockée')"));
    const qint64 ownCustomer =
        scalar(QStringLiteral("SELECT Id FROM CUSTOMER WHERE IdKey = 'k-own'")).toLongLong();
    // What the user does in the main window: saves another SIRET, edits the customer, saves a
    // payment request.
    auto *saveSiret = new QPushButton(QStringLiteral("Enregistrer"), &main);
    saveSiret->setGeometry(10, 10, 120, 30);
    saveSiret->show();
    int saves = 0;
    QObject::connect(saveSiret, &QPushButton::clicked, [&saves, ownCustomer] {
        ++saves;
        setting::data->company.numsiret = QStringLiteral("98765432109876");
        EXPECT_TRUE(setting::data->save());
        CustomerModel edited = CustomerUtils::getAsync({.id = ownCustomer});
        edited.LastName = QStringLiteral("Modifiée");
        EXPECT_EQ(CustomerUtils::updateAsync(edited), 1);
        storeRequest(sentRequest(QStringLiteral("dp-user"), at(2024, 5, 2), QStringLiteral("10")));
    });
    const auto pressSave = [&] {
        // Through the window system, as a person's click: a modal dialog blocks it.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, saveSiret->geometry().center());
        settle();
    };

    const struct
    {
        const char *name;
        // Makes the restore fail part-way; returns what undoes it.
        std::function<std::function<void()>()> trouble;
        QString cause;
        // The disk fills up once the user has tried: the files may grow 64 KiB more.
        bool diskFills = false;
    } cases[] = {
        {"a row the database refuses",
         [] {
             exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CUSTOMER WHEN "
                                 "NEW.IdKey = 'k-refused' BEGIN SELECT RAISE(ABORT, 'no'); END"));
             return [] { exec(QStringLiteral("DROP TRIGGER refuse")); };
         },
         QStringLiteral("la base de données a refusé la fiche n° 901 de la liste des clients")},
        {"a full disk",
         [] {
             // Few pages kept in memory: the rows reach the files part-way.
             exec(QStringLiteral("PRAGMA cache_size = 16"));
             return [] { exec(QStringLiteral("PRAGMA cache_size = -2000")); };
         },
         QStringLiteral("disque plein ou écriture refusée"), true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString path = current.filePath(QStringLiteral("late.json"));
        writeFile(path, manyCustomers(1000, 900));
        const QStringList before = everyTable();
        const SettingData inForce = *setting::data;
        dialogs.choices = {path};
        std::function<void()> undoTrouble = testCase.trouble();
        Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });
        confirmWithTheWipe(message());
        CustomModalDialog *progress = backupDialog();
        ASSERT_NE(progress, nullptr);
        const QPointer<ModalRoute> route = ModalRoute::of(progress);

        // Once rows are written (the settings store wiped inside the restore's transaction),
        // what the user tries, the restore held meanwhile.
        bool tried = false;
        std::optional<FileSizeLimit> diskFull;
        QString secondRestore;
        QString deletion;
        bool stayed = false;
        bool siretInForce = false;
        int settingsSaved = 0;
        const auto viewProgress = controlerProgress(progress);
        ASSERT_TRUE(viewProgress.second);
        viewProgress.first->progressCallback = [&, callback = viewProgress.second](int count,
                                                                                   int total) {
            callback(count, total);
            if (tried || count <= 200)
                return;
            tried = true;
            // No cross, no close button; Escape and the platform's close do nothing.
            EXPECT_EQ(progress->closeCross(), nullptr);
            EXPECT_EQ(progress->buttonsRow()->button(ModalDialogActionResults::close), nullptr);
            if (DialogCloseCross *cross = progress->closeCross())
                click(cross);
            QTest::keyClick(progress, Qt::Key_Escape);
            if (route)
                route->close();
            settle();
            stayed = route && !route->isPopped();
            siretInForce = setting::data->company.numsiret == inForce.company.numsiret;
            const int savesBefore = saves;
            pressSave();
            settingsSaved = saves - savesBefore;

            Flow<bool> again([&] { return dbBackup::restore(&main, &dialogs); });
            ZuDialogButtons *refused = message();
            secondRestore = titleOf(refused) + u'|' + messageOf(refused);
            press(refused, ModalDialogActionResults::close);
            EXPECT_TRUE(waitUntil([&] { return again.done(); }));
            Flow<bool> deleting([&] { return dbDelete::deleteAllDatas(&main); });
            refused = message();
            deletion = titleOf(refused) + u'|' + messageOf(refused);
            press(refused, ModalDialogActionResults::close);
            EXPECT_TRUE(waitUntil([&] { return deleting.done(); }));
            if (testCase.diskFills) {
                qint64 largest = 0;
                for (const char *suffix : {"", "-wal", "-journal"})
                    largest = std::max(
                        largest,
                        QFileInfo(DatabaseFile::fileName() + QLatin1String(suffix)).size());
                diskFull.emplace(rlim_t(largest + 64 * 1024));
            }
        };

        ZuDialogButtons *told = message();
        diskFull.reset();
        undoTrouble();
        ASSERT_TRUE(tried) << "the restore ended before the user could try";
        EXPECT_TRUE(stayed) << "the dialog stays while the restore writes";
        EXPECT_TRUE(siretInForce) << "the settings in force are not read from the wiped store";
        EXPECT_EQ(settingsSaved, 0) << "the main window takes no input meanwhile";
        EXPECT_EQ(secondRestore,
                  QStringLiteral("Restauration impossible|Une restauration est en cours\u00A0: "
                                 "attendez sa fin, puis recommencez.\nRien n'a été restauré."));
        EXPECT_EQ(deletion, QStringLiteral("Suppression de toutes les données impossible|Une "
                                           "restauration est en cours\u00A0: attendez sa fin, puis "
                                           "recommencez.\nRien n'a été supprimé."));
        EXPECT_TRUE(!route || route->isPopped()) << "closed once the restore has ended";
        EXPECT_EQ(titleOf(told), QStringLiteral("Échec de la restauration"));
        EXPECT_EQ(messageOf(told),
                  QStringLiteral("La restauration des données a échoué\u00A0: aucune "
                                 "de vos données n'a été modifiée."));
        EXPECT_EQ(subTextOf(told), testCase.cause);
        press(told, ModalDialogActionResults::close);
        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));

        // Every row as it was. A full disk may keep the rollback from clearing the restore's
        // mark (the header's user_version): the next start then says the restore was undone.
        const auto rowsOf = [](QStringList tables) {
            tables.removeIf([](const QString &line) { return line.startsWith(u"user_version="); });
            return tables;
        };
        EXPECT_EQ(rowsOf(everyTable()), rowsOf(before));
        EXPECT_EQ(setting::data->company.numsiret, inForce.company.numsiret);
        EXPECT_EQ(setting::data->company.numnova, inForce.company.numnova);
        EXPECT_FALSE(RoadsInFlight::wiping());
        // Now the user's saves go through, and hold.
        pressSave();
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(scalarSiret(), QStringLiteral("98765432109876"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT LastName FROM CUSTOMER WHERE IdKey = 'k-own'"))
                      .toString(),
                  QStringLiteral("Modifiée"));
        EXPECT_EQ(
            scalar(
                QStringLiteral(
                    "SELECT COUNT(*) FROM PAYMENT_REQUEST WHERE AtpIdDemandePaiement = 'dp-user'"))
                .toInt(),
            1);
        saves = 0;
        // The next case starts from what the user saw.
        setting::data->company.numsiret = inForce.company.numsiret;
        ASSERT_TRUE(setting::data->save());
        exec(QStringLiteral("UPDATE CUSTOMER SET LastName = 'Stockée' WHERE IdKey = 'k-own'"));
        exec(QStringLiteral("DELETE FROM PAYMENT_REQUEST"));
    }
}

// While a restore writes, the saves that reach the data layer around its dialog (the settings
// dialog opened over it, as a menu reached through the accessibility bus opens it; a customer
// update called below it) are refused with the restore's text: none answers that it stored
// what the restore then undoes. The restore fails late and is undone, and the user's saves go
// through once it has ended.
TEST_F(BackupDialogTest, savesAroundARunningRestoreAreRefusedWithItsTextNeverLost)
{
    openAccounting();
    reloadAsTheRestoreFlowDoes();
    SettingData company = *setting::data;
    company.company.numnova = QStringLiteral("111 111 111");
    ASSERT_TRUE(company.save());
    setting::data->load();
    exec(QStringLiteral("INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                        "Deleted, LastName) VALUES ('k-own', -1, -1, '2024-01-01 00:00:00.000', "
                        "'2024-01-01 00:00:00.000', 0, 'Stockée')"));
    const qint64 ownCustomer =
        scalar(QStringLiteral("SELECT Id FROM CUSTOMER WHERE IdKey = 'k-own'")).toLongLong();
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CUSTOMER WHEN "
                        "NEW.IdKey = 'k-refused' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const QString path = current.filePath(QStringLiteral("late.json"));
    writeFile(path, manyCustomers(1000, 900));
    dialogs.choices = {path};
    Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });
    confirmWithTheWipe(message());
    CustomModalDialog *progress = backupDialog();
    ASSERT_NE(progress, nullptr);

    bool tried = false;
    bool settingsStored = true;
    std::optional<int> customerUpdated;
    QString customerRefusal;
    QString settingsTold;
    bool settingsStayed = false;
    ScreenDialog<SettingCustomForm> settings;
    QCoro::Task<ModalDialogReturn> settingsClosed;
    const auto viewProgress = controlerProgress(progress);
    ASSERT_TRUE(viewProgress.second);
    viewProgress.first->progressCallback = [&, callback = viewProgress.second](int count,
                                                                               int total) {
        callback(count, total);
        if (tried || count <= 200)
            return;
        tried = true;
        // Below the dialog.
        SettingData changed = *setting::data;
        changed.company.numnova = QStringLiteral("222 222 222");
        settingsStored = changed.save();
        CustomerModel edited = CustomerUtils::getAsync({.id = ownCustomer});
        edited.LastName = QStringLiteral("Modifiée");
        try {
            customerUpdated = CustomerUtils::updateAsync(edited);
        } catch (const std::exception &error) {
            customerRefusal = OutsideFailure::forUser(error, QStringLiteral("test"));
        }
        // Around it: "Paramètres", a number typed, "Ok".
        settings = openSettingDialog(&main, &dialogs);
        settingsClosed = resultOf(settings);
        settle();
        ZuInputText *nova = settings.form->novaField();
        nova->editor()->setFocus();
        nova->editor()->selectAll();
        QTest::keyClicks(nova->editor(), QStringLiteral("333333333"));
        click(settings.form->buttons()->row()->button(ModalDialogActionResults::ok));
        settle();
        // Told at once, over the settings dialog, which stays.
        auto *told = qobject_cast<ZuDialogButtons *>(
            ModalRoute::top() ? ModalRoute::top()->content() : nullptr);
        settingsTold = titleOf(told) + u'|' + subTextOf(told);
        if (told)
            press(told, ModalDialogActionResults::close);
        settle();
        settingsStayed = settings.isOpen();
        if (settings.isOpen())
            click(settings.form->buttons()->row()->button(ModalDialogActionResults::cancel));
        settle();
    };

    ZuDialogButtons *ended = message();
    ASSERT_TRUE(tried) << "the restore ended before the saves were tried";
    EXPECT_FALSE(settingsStored) << "a settings save below the dialog";
    EXPECT_FALSE(customerUpdated.has_value()) << "a customer update below the dialog";
    EXPECT_EQ(customerRefusal, RestoreTransaction::runningText());
    EXPECT_EQ(settingsTold, QStringLiteral("Enregistrement impossible\u00A0!!|") +
                                RestoreTransaction::runningText());
    EXPECT_TRUE(settingsStayed) << "the settings dialog keeps what was typed";
    EXPECT_EQ(titleOf(ended), QStringLiteral("Échec de la restauration"));
    press(ended, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    exec(QStringLiteral("DROP TRIGGER refuse"));

    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LastName FROM CUSTOMER WHERE IdKey = 'k-own'")).toString(),
        QStringLiteral("Stockée"));
    SettingData inStore;
    inStore.load();
    EXPECT_EQ(inStore.company.numnova, QStringLiteral("111 111 111"));
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("111 111 111"))
        << "the settings in force are the stored ones";
    // Now "Paramètres" > "Ok" stores what is typed.
    settings = openSettingDialog(&main, &dialogs);
    settingsClosed = resultOf(settings);
    settle();
    ZuInputText *nova = settings.form->novaField();
    nova->editor()->setFocus();
    nova->editor()->selectAll();
    QTest::keyClicks(nova->editor(), QStringLiteral("333333333"));
    click(settings.form->buttons()->row()->button(ModalDialogActionResults::ok));
    ASSERT_TRUE(waitUntil([&] { return settingsClosed.isReady(); }));
    inStore.load();
    EXPECT_EQ(inStore.company.numnova, QStringLiteral("333 333 333"));
}

// "Annuler" while the restore writes: the dialog stays until every row written is undone, then
// closes, and the user reads that nothing was changed. A dialog that the application closes
// by other means cancels the restore the same way, and its end is told all the same.
TEST_F(BackupDialogTest, aRestoreCancelledWhileItWritesIsUndoneAndSaysSo)
{
    openAccounting();
    reloadAsTheRestoreFlowDoes();
    const QString path = current.filePath(QStringLiteral("many.json"));
    writeFile(path, manyCustomers(1000));
    const QStringList before = everyTable();
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "Annuler pressed" : "the dialog closed by the application");
        dialogs.choices = {path};
        Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });
        confirmWithTheWipe(message());
        CustomModalDialog *progress = backupDialog();
        ASSERT_NE(progress, nullptr);
        const QPointer<ModalRoute> route = ModalRoute::of(progress);
        const QPointer<BackupProgressAnimation> view =
            qobject_cast<BackupProgressAnimation *>(progress->body());
        ASSERT_NE(view, nullptr);
        bool cancelled = false;
        bool stayed = false;
        const auto viewProgress = controlerProgress(progress);
        ASSERT_TRUE(viewProgress.second);
        viewProgress.first->progressCallback = [&, callback = viewProgress.second](int count,
                                                                                   int total) {
            callback(count, total);
            if (cancelled || count <= 100)
                return;
            cancelled = true;
            if (pressed) {
                click(progress->buttonsRow()->button(ModalDialogActionResults::cancel));
                settle();
                stayed = route && !route->isPopped() && view && view->isCancelling();
            } else {
                Pages::popUntilRoot(&main);
            }
        };

        ZuDialogButtons *told = message();
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(stayed, pressed) << "open until the rows are undone";
        EXPECT_EQ(titleOf(told), QStringLiteral("Restauration annulée"));
        EXPECT_EQ(messageOf(told),
                  QStringLiteral("La restauration a été annulée\u00A0: aucune de vos "
                                 "données n'a été modifiée."));
        press(told, ModalDialogActionResults::close);
        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
        EXPECT_EQ(everyTable(), before);
        EXPECT_FALSE(RoadsInFlight::wiping());
    }
}

// Restores that cannot end, tried as a user does (the wipe asked for, "Oui"): a file that
// breaks the restored members' rules is refused before the confirmation; a row the database
// refuses part-way ends the restore, which is undone whole. Either way every table and setting
// is as before, and the user reads why.
TEST_F(BackupDialogTest, aRestoreThatCannotEndChangesNothingAndSaysSo)
{
    openAccounting();
    exec(
        QStringLiteral("INSERT INTO OBJECT_VAL_STRING (IdKey, IdFile, IdClass, IdAttribute, Value) "
                       "VALUES ('s-1', -1, 1, 1, 'réglage')"));
    exec(QStringLiteral("INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                        "Deleted, LastName, AtpIdClient) VALUES ('k-1', -1, -1, "
                        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 0, 'Stockée', "
                        "'0a1b2c3d-0000-4000-8000-000000000001')"));
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CUSTOMER "
                        "WHEN NEW.IdKey = 'k-refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    reloadAsTheRestoreFlowDoes();
    const QStringList before = everyTable();

    using Json = nlohmann::ordered_json;
    const Json header = restoredHeader(3);
    auto row = [](const char *key, const char *modified, const char *lastName) {
        return Json{{"IdKey", key},
                    {"ModDate", modified},
                    {"LastName", lastName},
                    {"AtpIdClient", "ffffffff-0000-4000-8000-000000000009"}};
    };
    const Json fine = row("k-2", "2025-01-01 00:00:00.000", "Nouvelle");
    // A backup of the application's own, whatever it holds.
    const QString refused = QStringLiteral("Restauration impossible");
    const struct
    {
        const char *name;
        Json customers;
        // The title of the message the user reads, and its cause (sub-text).
        QString told;
        QString cause;
    } cases[] = {
        {"a row the database refuses",
         {fine, row("k-refused", "2025-01-01 00:00:00.000", "Refusée")},
         QStringLiteral("Échec de la restauration"),
         QStringLiteral("la base de données a refusé la fiche n° 2 de la liste des clients")},
        {"customers an object",
         {{"k-2", fine}},
         refused,
         QStringLiteral("la liste des clients n'a pas la forme attendue")},
        {"a number among the customers",
         {fine, 42},
         refused,
         QStringLiteral("la fiche n° 2 de la liste des clients n'a pas la forme attendue")},
        {"two customers of one key",
         {fine, row("k-2", "2025-01-01 00:00:00.000", "Usurpée")},
         refused,
         QStringLiteral("la fiche n° 2 (Usurpée) de la liste des clients porte le même "
                        "identifiant que la fiche n° 1 (Nouvelle)\u00A0: l'une prendrait la "
                        "place de l'autre")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString path = current.filePath(QStringLiteral("hostile.json"));
        writeFile(path, QByteArray::fromStdString(
                            Json{{"backup", header}, {"customer", testCase.customers}}.dump()));
        dialogs.choices = {path};
        Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });

        ZuDialogButtons *shown = message();
        if (titleOf(shown) == QStringLiteral("Restaurer une sauvegarde")) {
            ASSERT_NE(shown->checkRows(), nullptr);
            click(qobject_cast<ZuSwitch *>(shown->checkRows()->rows().first().control));
            settle();
            const QPointer<ZuDialogButtons> confirm(shown);
            const QPointer<ModalRoute> confirmRoute = ModalRoute::of(shown);
            for (int tap = 0; tap < 4 && confirm; ++tap) {
                press(confirm, ModalDialogActionResults::yes);
                settle();
            }
            // The next message, once the confirmation has gone.
            ASSERT_TRUE(waitUntil([&] {
                ModalRoute *top = ModalRoute::top();
                return (!confirmRoute || confirmRoute->isPopped()) && top && top != confirmRoute &&
                       qobject_cast<ZuDialogButtons *>(top->content());
            }));
            shown = message();
        }
        EXPECT_EQ(titleOf(shown), testCase.told);
        if (testCase.told == refused) {
            EXPECT_EQ(messageOf(shown), QStringLiteral("Cette sauvegarde ne peut pas être "
                                                       "restaurée\u00A0: aucune de vos données "
                                                       "n'a été modifiée."));
        } else {
            EXPECT_EQ(messageOf(shown),
                      QStringLiteral("La restauration des données a échoué\u00A0: "
                                     "aucune de vos données n'a été modifiée."));
        }
        // The row and the rule the check found, as the database's refusal is named.
        EXPECT_EQ(subTextOf(shown), testCase.cause);
        press(shown, ModalDialogActionResults::close);
        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
        EXPECT_EQ(everyTable(), before);
    }
}

// Every field the restore writes back is checked in the file first: a value of the wrong JSON
// type, or a text longer than any backup holds, refuses the whole file with the record and the
// field named, as a backup that cannot be restored; the stored customers keep what they held.
TEST_F(BackupDialogTest, aBackupOfTheWrongShapeIsRefusedWithItsFieldNamed)
{
    openAccounting();
    exec(QStringLiteral("INSERT INTO CUSTOMER (IdKey, IdFile, IdCustomerQVO, AddDate, ModDate, "
                        "Deleted, LastName, FirstName, BankIBAN, AtpIdClient) VALUES ('k-1', -1, "
                        "-1, '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 0, 'Dupont', "
                        "'Jean', 'FR7630006000011234567890189', "
                        "'0a1b2c3d-0000-4000-8000-000000000001')"));
    reloadAsTheRestoreFlowDoes();
    const QStringList before = everyTable();

    using Json = nlohmann::ordered_json;
    const Json header = restoredHeader(1);
    // The stored customer, newer in the file: restored over it, were it taken.
    const auto customer = [](const char *field, Json value) {
        Json row{{"IdKey", "k-1"},
                 {"IdCustomerQVO", -1},
                 {"IdFile", -1},
                 {"AddDate", "2024-01-01 00:00:00.000"},
                 {"ModDate", "2025-06-01 00:00:00.000"},
                 {"Deleted", false},
                 {"LastName", "Dupont"},
                 {"FirstName", "Jean"},
                 {"AtpIdClient", "0a1b2c3d-0000-4000-8000-000000000001"}};
        row[field] = std::move(value);
        return row;
    };
    const auto refusal = [](const QString &label, const char *field, const QString &rule) {
        return QStringLiteral("la fiche n° 1") + label +
               QStringLiteral(" de la liste des clients\u00A0: son champ «\u00A0") +
               QLatin1String(field) + QStringLiteral("\u00A0» ") + rule;
    };
    const QString dupont = QStringLiteral(" (Dupont Jean)");
    const std::string hugeComment(BackupFieldRules::anyTextBytes + 1, 'x');
    const QString beyond =
        QStringLiteral("dépasse la longueur qu'une sauvegarde admet (16\u202F777\u202F216 octets)");
    const struct
    {
        const char *name;
        Json file;
        QString cause;
        // The file cut short after its first customer, as a copy interrupted leaves it.
        bool cutShort = false;
    } cases[] = {
        {"a number for a name",
         {{"customer", {customer("LastName", 123)}}},
         refusal({}, "LastName", QStringLiteral("n'est pas un texte"))},
        {"a number for the URSSAF identifier",
         {{"customer", {customer("AtpIdClient", 456)}}},
         refusal(dupont, "AtpIdClient", QStringLiteral("n'est pas un texte"))},
        {"a list for a name",
         {{"customer", {customer("LastName", Json::array({1, 2}))}}},
         refusal({}, "LastName", QStringLiteral("n'est pas un texte"))},
        {"a text for the deletion flag",
         {{"customer", {customer("Deleted", "vrai")}}},
         refusal({}, "Deleted", QStringLiteral("n'est pas une valeur vrai ou faux"))},
        {"a text for a number",
         {{"customer", {customer("CivilityCode", "1")}}},
         refusal(dupont, "CivilityCode", QStringLiteral("n'est pas un nombre entier"))},
        {"a fraction for a number",
         {{"customer", {customer("CivilityCode", 1.5)}}},
         refusal(dupont, "CivilityCode", QStringLiteral("n'est pas un nombre entier"))},
        {"a boolean for a link",
         {{"customer", {customer("IdCustomerQVO", true)}}},
         refusal({}, "IdCustomerQVO",
                 QStringLiteral("n'est ni un identifiant ni un nombre entier"))},
        {"a text that is no date",
         {{"customer", {customer("DateOfBirth", "le 12 avril")}}},
         refusal(dupont, "DateOfBirth", QStringLiteral("n'est pas une date"))},
        {"a number for a date",
         {{"customer", {customer("ModDate", 20250601)}}},
         refusal({}, "ModDate", QStringLiteral("n'est pas une date"))},
        {"a comment longer than any backup holds",
         {{"customer", {customer("Comment", hugeComment)}}},
         refusal(dupont, "Comment", beyond)},
        {"a request's comment longer than any backup holds",
         {{"customer", {customer("Comment", "")}},
          {"paymentrequest", {Json{{"IdKey", "r-1"}, {"Comment", hugeComment}}}}},
         QStringLiteral("la fiche n° 1 de la liste des demandes de paiement\u00A0: son champ "
                        "«\u00A0Comment\u00A0» ") +
             beyond},
        {"a backup cut short",
         {{"customer", {customer("Comment", "")}}},
         QStringLiteral("le fichier est incomplet ou endommagé"),
         true},
        {"a number for the identity's key",
         {{"customer", {customer("Comment", "")}},
          {"database", {Json{{"IdKey", 5}, {"AddDate", "2024-01-01 00:00:00.000"}}}}},
         QStringLiteral("la fiche n° 1 de ") + BackupNames::listText(QStringLiteral("database")) +
             QStringLiteral("\u00A0: son champ «\u00A0IdKey\u00A0» n'est pas un texte")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Json file{{"backup", header}};
        for (const auto &[member, rows] : testCase.file.items())
            file[member] = rows;
        QByteArray text = QByteArray::fromStdString(file.dump());
        if (testCase.cutShort)
            text.chop(3);
        const QString path = current.filePath(QStringLiteral("wrong-shape.json"));
        writeFile(path, text);
        dialogs.choices = {path};
        Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });

        // Refused before the question, as a backup of the application (never "not a backup
        // file"): nothing is asked, nothing changes.
        ZuDialogButtons *shown = message();
        EXPECT_EQ(titleOf(shown), QStringLiteral("Restauration impossible"));
        EXPECT_EQ(messageOf(shown), QStringLiteral("Cette sauvegarde ne peut pas être "
                                                   "restaurée\u00A0: aucune de vos données n'a "
                                                   "été modifiée."));
        EXPECT_EQ(subTextOf(shown), testCase.cause);
        press(shown, ModalDialogActionResults::close);
        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
        EXPECT_EQ(everyTable(), before);
    }
}

// Every value of the customer stored under `key` as SQLite gives it back, by column, but its
// Id.
static QVariantMap storedCustomer(const QString &key)
{
    QVariantMap values;
    const QString sql = QStringLiteral("SELECT * FROM CUSTOMER WHERE IdKey = ?");
    sqlite::connection().query(sql, {key}, [&](const RowMap &row) {
        for (qsizetype at = 0; at < row.size(); ++at) {
            if (row.nameAt(at) != u"Id")
                values.insert(row.nameAt(at), row.valueAt(at));
        }
    });
    return values;
}

// What the application stores, its backup holds and its restore takes back whole: a customer
// whose names were copied from the accounting file longer than the restore took before (quotes
// and control characters among them, which the file writes escaped), whose comment and address
// run past what the restore took before. A backup of the previous release holding such a
// customer is restored whole too.
TEST_F(BackupDialogTest, aBackupOfTheApplicationRestoresEveryCustomerItStoresWhole)
{
    openAccounting();
    // Longer than the restore took before (1 MiB), its quotes and control characters written
    // escaped. (The longest, QuarvoCompta::lengthLimit, takes seconds in a checked build: the
    // restore's limit is never below it, BackupRestoreTest.theLongestTextIsCountedAsItIsOnceRead.)
    const qsizetype longest = 1024 * 1024 + 4096;
    const QString lastName =
        QString(1000, u'"') + QString(1000, QChar(1)) + QString(longest - 2000, u'a');
    // Stored as the application stores a customer.
    CustomerModel customer = CustomerHelper::New();
    customer.IdKey = QStringLiteral("k-1");
    customer.LastName = lastName;
    customer.UseName = QString(1001, u'x');
    customer.FirstName = QString(1001, u'é');
    customer.Address = QString(5000, u'r');
    customer.Comment = QStringLiteral("Ligne\r\n").repeated(2000) + QString(20000, u'\\');
    customer.AtpIdClient = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    ASSERT_GT(CustomerUtils::insertAsync(customer), 0);
    reloadAsTheRestoreFlowDoes();
    const QVariantMap stored = storedCustomer(QStringLiteral("k-1"));
    ASSERT_FALSE(stored.isEmpty());

    const QString path = current.filePath(QStringLiteral("whole.json"));
    dialogs.choices = {path};
    Flow<bool> backup([&] { return dbBackup::backup(&main, &dialogs); });
    press(message(), ModalDialogActionResults::yes);
    ZuDialogButtons *written = message();
    EXPECT_EQ(titleOf(written), QStringLiteral("Sauvegarde terminée"));
    press(written, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return backup.done(); }));
    ASSERT_TRUE(backup.result());

    // The customers lost since; the backup brings them back.
    exec(QStringLiteral("DELETE FROM CUSTOMER"));
    const auto restore = [&](const QString &file) {
        dialogs.choices = {file};
        Flow<bool> flow([&] { return dbBackup::restore(&main, &dialogs); });
        ZuDialogButtons *confirm = message();
        EXPECT_EQ(titleOf(confirm), QStringLiteral("Restaurer une sauvegarde"))
            << subTextOf(confirm).toStdString();
        press(confirm, ModalDialogActionResults::yes);
        ZuDialogButtons *done = message();
        EXPECT_EQ(titleOf(done), QStringLiteral("Restauration terminée"));
        press(done, ModalDialogActionResults::close);
        EXPECT_TRUE(waitUntil([&] { return flow.done(); }));
    };
    restore(path);
    const QVariantMap restored = storedCustomer(QStringLiteral("k-1"));
    ASSERT_EQ(restored.keys(), stored.keys());
    for (const QString &column : stored.keys()) {
        // Compared whole, told by their start.
        EXPECT_TRUE(restored.value(column) == stored.value(column))
            << column.toStdString() << ": "
            << restored.value(column).toString().left(60).toStdString() << " instead of "
            << stored.value(column).toString().left(60).toStdString();
    }

    // The previous release wrote its backups the same way, with its own version.
    using Json = nlohmann::ordered_json;
    Json header = restoredHeader(1);
    header["appVersion"] = 1.21;
    const Json previous{{"backup", header},
                        {"customer", Json::array({{{"IdKey", "k-2"},
                                                   {"IdCustomerQVO", -1},
                                                   {"IdFile", -1},
                                                   {"ModDate", "2024-01-01 00:00:00.000"},
                                                   {"LastName", std::string(1001, 'b')},
                                                   {"FirstName", "Jean"},
                                                   {"Comment", std::string(10001, 'c')}}})},
                        {"paymentrequest", Json::array()},
                        {"paymentrequestdetail", Json::array()},
                        {"database", Json::array()}};
    const QString previousPath = current.filePath(QStringLiteral("previous.json"));
    writeFile(previousPath, QByteArray::fromStdString(previous.dump()));
    restore(previousPath);
    EXPECT_EQ(scalar(QStringLiteral("SELECT length(LastName) + length(Comment) FROM CUSTOMER "
                                    "WHERE IdKey = 'k-2'"))
                  .toInt(),
              1001 + 10001);
}

namespace {

const QString marker = QStringLiteral("** sqlite database update file **");

} // namespace

TEST_F(BackupDialogTest, aMaintenanceFileRunsAfterItsConfirmation)
{
    exec(QStringLiteral("CREATE TABLE NOTE (Id INTEGER PRIMARY KEY, Text TEXT)"));
    const struct
    {
        const char *name;
        QByteArray file;
        QStringList titles;
        int notes;
    } cases[] = {
        {"conforming",
         (marker + "\r\nINSERT INTO NOTE (Text) VALUES ('a');\r\n").toUtf8(),
         {QStringLiteral("Mise à jour de la base de données")},
         1},
        {"failing statement",
         (marker + "\nINSERT INTO NOTE (Text) VALUES ('b');\nINSERT INTO NONE VALUES (1);\n")
             .toUtf8(),
         {QStringLiteral("Erreur de mise à jour"), QStringLiteral("Fichier non conforme")},
         1},
        {"no marker",
         QByteArray("INSERT INTO NOTE (Text) VALUES ('c');\n"),
         {QStringLiteral("Fichier non conforme")},
         0},
        {"empty file", QByteArray(), {QStringLiteral("Fichier non conforme")}, 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        exec(QStringLiteral("DELETE FROM NOTE"));
        const QString path = current.filePath(QStringLiteral("maintenance.update"));
        writeFile(path, testCase.file);
        dialogs.requests.clear();
        dialogs.choices = {path};
        Flow<bool> flow([&]() -> QCoro::Task<bool> {
            co_await dbUtils::updateFileExe(&main, &dialogs);
            co_return true;
        });

        ZuDialogButtons *ask = message();
        EXPECT_EQ(titleOf(ask), QStringLiteral("Mise à jour de la base de données"));
        press(ask, ModalDialogActionResults::ok);
        ASSERT_TRUE(closed(ask));
        for (const QString &title : testCase.titles) {
            ZuDialogButtons *shown = message();
            EXPECT_EQ(titleOf(shown), title);
            if (title == QStringLiteral("Erreur de mise à jour")) {
                EXPECT_TRUE(
                    messageOf(shown).endsWith(QStringLiteral("ERREUR: no such table: NONE")))
                    << messageOf(shown).toStdString();
            }
            press(shown, ModalDialogActionResults::ok);
            ASSERT_TRUE(closed(shown));
        }
        ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
        EXPECT_EQ(count(QStringLiteral("NOTE")), testCase.notes);
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests.first().types.extensions, QStringList{QStringLiteral("update")});
        EXPECT_EQ(dialogs.requests.first().types.label, QStringLiteral("fichier de maintenance"));
    }
}

TEST_F(BackupDialogTest, theRepairSaysTheDatabaseWasCompacted)
{
    Flow<bool> flow([&]() -> QCoro::Task<bool> {
        co_await dbUtils::sqliteRepair(&main);
        co_return true;
    });
    ZuDialogButtons *done = message();
    EXPECT_EQ(titleOf(done), QStringLiteral("Réparation de la base de données"));
    EXPECT_EQ(messageOf(done), QStringLiteral("La base de données a été compactée et réindexée."));
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
}

namespace {

AboutFormOptions started()
{
    return {.applicationTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate"),
            .twoLineTitle = QStringLiteral("Quarvo Urssaf\nAvance Immédiate"),
            .appInitialized = true,
            .homePageBuilt = false};
}

// The application version for the time of a test.
class VersionScope
{
public:
    explicit VersionScope(const QString &version)
        : _previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~VersionScope() { QCoreApplication::setApplicationVersion(_previous); }

private:
    QString _previous;
};

AboutFormContent *aboutContent()
{
    ModalRoute *route = ModalRoute::top();
    return route ? route->findChild<AboutFormContent *>() : nullptr;
}

} // namespace

// The update service of an installation that has one (its address and token).
class UpdateServiceScope
{
public:
    UpdateServiceScope()
    {
        ProductVersioningSettings::set({QUrl(QStringLiteral("https://updates.example.org/")),
                                        QStringLiteral("installation-token")});
    }
    ~UpdateServiceScope() { ProductVersioningSettings::set({}); }
};

TEST_F(BackupDialogTest, theAboutBoxShowsTheVersionAndFoldersAndOpensOnce)
{
    const VersionScope version(QStringLiteral("1.2.2.31"));
    const UpdateServiceScope service;
    Flow<bool> first([&]() -> QCoro::Task<bool> {
        co_await ShowAboutForm(&main, started());
        co_return true;
    });
    settle();
    AboutFormContent *content = aboutContent();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(aboutFormOpen());
    EXPECT_TRUE(DesktopConfigWidget::of().dialogOpen) << "a dialog is shown: \"?\" is disabled";
    EXPECT_EQ(content->versionLine()->text(), QStringLiteral("Version 1.2.2.31"));
    EXPECT_EQ(content->dataLine()->text(),
              QDir::toNativeSeparators(QDir(pathUtils::dataRoot()).filePath("appdatas")))
        << "with the platform's separators";
    EXPECT_EQ(content->installationLine()->text(), QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_TRUE(
        content->legalLine()->text().endsWith(QString::number(QDate::currentDate().year())));
    EXPECT_TRUE(content->updateIndicator()->isVisibleTo(content)) << "shown once started";

    // A second request while it is shown opens nothing.
    Flow<bool> second([&]() -> QCoro::Task<bool> {
        co_await ShowAboutForm(&main, started());
        co_return true;
    });
    EXPECT_TRUE(second.done());
    EXPECT_EQ(ModalRoute::stack().size(), 1);

    click(content->okButton());
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    EXPECT_FALSE(aboutFormOpen());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen) << "\"?\" and \"about\" enabled again";
}

TEST_F(BackupDialogTest, aClickOutsideClosesTheAboutBox)
{
    Flow<bool> shown([&]() -> QCoro::Task<bool> {
        co_await ShowAboutForm(&main, started());
        co_return true;
    });
    settle();
    ModalRoute *route = ModalRoute::top();
    ASSERT_NE(route, nullptr);
    click(route, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
    EXPECT_FALSE(aboutFormOpen());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
}

// No update service in this installation: the about box shows no indicator, as in a store
// install, instead of searching for ever.
TEST_F(BackupDialogTest, withoutAnUpdateServiceTheAboutBoxShowsNoIndicator)
{
    ProductVersioningSettings::set({});
    Flow<bool> shown([&]() -> QCoro::Task<bool> {
        co_await ShowAboutForm(&main, started());
        co_return true;
    });
    settle();
    AboutFormContent *content = aboutContent();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->updateIndicator()->isVisibleTo(content));
    EXPECT_EQ(content->updateIndicator()->state(), ProductVersioningButton::State::hidden);
    click(content->okButton());
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
}

TEST_F(BackupDialogTest, theAboutBoxOfAVersionWithoutNumberAndDuringStartUp)
{
    const VersionScope version(QStringLiteral("7"));
    AboutFormOptions duringStartUp = started();
    duringStartUp.appInitialized = false;
    Flow<bool> shown([&]() -> QCoro::Task<bool> {
        co_await ShowAboutForm(&main, duringStartUp);
        co_return true;
    });
    settle();
    AboutFormContent *content = aboutContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->versionLine()->text(), QStringLiteral("Version "));
    EXPECT_FALSE(content->updateIndicator()->isVisibleTo(content)) << "hidden during start-up";
    click(content->okButton());
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
}

TEST_F(BackupDialogTest, deletingAllDataTakesThreeTapsThenEmptiesAndTells)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    ASSERT_GT(count(QStringLiteral("CUSTOMER")), 0);
    Flow<bool> flow([&] { return dbDelete::deleteAllDatas(&main); });

    ZuDialogButtons *confirm = message();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(titleOf(confirm), QStringLiteral("Supprimer toutes les données"));
    for (int tap = 0; tap < 3; ++tap) {
        EXPECT_FALSE(confirm->button(ModalDialogActionResults::yes)->isButtonEnabled());
        press(confirm, ModalDialogActionResults::yes);
        settle();
    }
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 2) << "nothing before the fourth tap";
    press(confirm, ModalDialogActionResults::yes);
    ASSERT_TRUE(closed(confirm));

    ZuDialogButtons *told = message();
    EXPECT_EQ(titleOf(told), QStringLiteral("Suppression de toutes les données"));
    EXPECT_EQ(messageOf(told), QStringLiteral("La base de données a été vidée."));
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 0);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0);
    press(told, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_TRUE(flow.result());
}

TEST_F(BackupDialogTest, refusingToDeleteKeepsEverything)
{
    openAccounting();
    exec(QStringLiteral("INSERT INTO CUSTOMER (IdKey, LastName) VALUES ('k', 'Gardée')"));
    Flow<bool> flow([&] { return dbDelete::deleteAllDatas(&main); });
    press(message(), ModalDialogActionResults::no);
    ASSERT_TRUE(waitUntil([&] { return flow.done(); }));
    EXPECT_FALSE(flow.result());
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 1);
    EXPECT_EQ(ModalRoute::top(), nullptr);
}
