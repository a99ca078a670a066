// The one-time start-up sequence of the root (MyApp::initApp).

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppInit.h"
#include "app/shell/MyApp.h"
#include "common/core/backup/BackupWal.h"
#include "common/core/backup/RestoreTransaction.h"
#include "common/core/database/DataFolderError.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>

#include <exception>

namespace {

// Lets the event loop run (and the loading view paint) between two steps.
QCoro::Task<void> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// How long the start-up waits for the window's first frame (a window never shown waits no
// longer).
constexpr std::chrono::milliseconds firstFrameWait{250};

// What the user reads when the start-up stops on `error`: French, the technical text going to
// the diagnostic output only. A damaged own database is named, and left as it is.
QString failureMessage(const std::exception &error)
{
    if (const auto *folder = dynamic_cast<const DataFolderError *>(&error))
        return folder->message();
    const QString databaseFile = OwnDatabaseNotice::filePath();
    const QString reason = OutsideFailure::forUser(error, QStringLiteral("MyApp._initApp"));
    switch (OutsideFailure::kindOf(error)) {
    case FailureKind::damaged:
        return OwnDatabaseNotice::text(FailureKind::damaged);
    case FailureKind::unexpected:
        return QStringLiteral("Le démarrage de l'application a échoué\u00A0: ") + reason + u'.';
    default:
        return QStringLiteral("Le démarrage de l'application a échoué\u00A0: ") + reason +
               QStringLiteral(".\nBase de données de l'application\u00A0: ") + databaseFile;
    }
}

} // namespace

QCoro::Task<void> MyApp::initApp()
{
    QPointer<MyApp> self(this);
    // The first build that started the sequence ends first, and the window shows its first
    // frame (the loading view) before the data folders and databases are opened.
    co_await nextTurn();
    if (!self)
        co_return;
    if (!_windowPainted)
        co_await qCoro(this, &MyApp::windowPainted, firstFrameWait);
    if (!self)
        co_return;
    globalVar::dataInitProgress = ProgressStruc{progressTotal, 0};

    co_await init();
    if (!self)
        co_return;
    incProgress();

    // The credentials of this data folder (one provider per folder), by the rule that chooses
    // its root (the start-up trace is written with the databases' opening).
    ApiAccess.credentialsFolder =
        pathUtils::chooseDataRoot(pathUtils::appPath(), pathUtils::applicationSupportDirectory());
    co_await ApiAccess.loadCredentialsLogin();
    if (!self)
        co_return;

    // A restore the last run left unfinished has been undone by SQLite when the file was
    // opened; the user is told once the window is ready.
    bool restoreUndone = false;
    try {
        // The start-up trace goes to the preference file in one write.
        PreferenceStore::WriteBatch trace(PreferenceStore::shared());
        sqlite::databaseInitialise(DatabaseFile::fileName());
        restoreUndone = RestoreTransaction::undoInterrupted(*sqlite::database);
        // A backup that never ended may have left the file in write-ahead-log mode.
        BackupWal::leaveLeftOver(*sqlite::database);
    } catch (const std::exception &error) {
        stopStartup(failureMessage(error));
        co_return;
    }
    // The whole file is checked on a worker thread before the start-up's steps, which may
    // write: a damaged page anywhere, which no start-up read would meet, makes the file
    // read-only before anything of this run is written to it (the screens then tell).
    QFuture<bool> damageCheck =
        QtConcurrent::run(&OwnDatabaseDamage::checkWholeFile, sqlite::database->path());
    incProgress();
    co_await nextTurn();
    if (!self)
        co_return;
    const bool damaged = co_await damageCheck;
    if (!self)
        co_return;
    if (damaged)
        OwnDatabaseDamage::foundIn(sqlite::database);

    // Own tables, their added columns, the settings: one progress step each.
    void (*const steps[])() = {
        &database::checkTable,
        &database::updateTable,
        [] { setting::data->load(); },
    };
    for (const auto step : steps) {
        try {
            step();
        } catch (const std::exception &error) {
            stopStartup(failureMessage(error));
            co_return;
        }
        incProgress();
        co_await nextTurn();
        if (!self)
            co_return;
    }

    // The accounting link and the company numbers, off the interface thread; they neutralise
    // their own failures, and what they cannot do now (the file locked) the link keeper does
    // once the file can be read.
    co_await AccountingLinkKeeper::shared().startUp();
    if (!self)
        co_return;

    AppFlags::appInitialized = true;
    build();
    emit initialized();
    if (restoreUndone && self)
        co_await tellRestoreUndone();
}

QCoro::Task<void> MyApp::tellRestoreUndone()
{
    ShowInformationOptions told;
    told.type = dialogInformations::information;
    told.title = QStringLiteral("Restauration interrompue");
    told.messageText = QStringLiteral(
        "La restauration d'une sauvegarde a été interrompue avant sa fin (l'application a été "
        "arrêtée pendant qu'elle s'exécutait). Elle a été annulée\u00A0: vos données sont telles "
        "qu'elles étaient avant la restauration. Vous pouvez la relancer.");
    co_await Dialogs::showInformation(&_window, told);
}
