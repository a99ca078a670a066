// The one-time start-up sequence of the root (MyApp::initApp).

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/api/FolderCredentials.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppInit.h"
#include "app/shell/MyApp.h"
#include "common/core/backup/RestoreTransaction.h"
#include "common/core/database/DataFolderError.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/OwnDatabaseHold.h"
#include "common/core/database/OwnDatabaseJournal.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>

#include <exception>
#include <optional>

namespace {

// Lets the event loop run (and the loading view paint) between two steps.
QCoro::Task<void> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// How long the start-up waits for the window's first frame (a window never shown waits no
// longer).
constexpr std::chrono::milliseconds firstFrameWait{250};

// How long a statement of the start-up waits on this thread for a lock of another program that
// came after the check: not long, the check waits off this thread instead.
constexpr std::chrono::milliseconds startUpBusyWait{250};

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

    // A restore the last run left unfinished has been undone by SQLite when the file was
    // opened; the user is told once the window is ready.
    bool restoreUndone = false;
    if (!co_await openOwnDatabase(restoreUndone))
        co_return;
    // The whole file is checked on a worker thread before the start-up's steps, which may
    // write: a damaged page anywhere, which no start-up read would meet, makes the file
    // read-only before anything of this run is written to it (the screens then tell). A sound
    // file then keeps a write-ahead log, so that readers never hold its writes back.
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
    else
        OwnDatabaseJournal::useWriteAheadLog(*sqlite::database);

    // The folder's identity, which names what belongs to it outside the file (its linked
    // accounting file, its credentials): kept in the own database since it was made.
    const DataFolderIdentity::Settled folder =
        DataFolderIdentity::settle(*sqlite::database, sqlite::database->path());
    DataFolderIdentity::setInForce(folder.identity);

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

    // The credentials of this data folder (one provider per folder), named after the identity
    // its own database keeps; what earlier releases kept under the path of its root (chosen
    // by the rule that chose it then) or shared between folders is taken over here.
    const QString earlierRoot =
        pathUtils::chooseDataRoot(pathUtils::appPath(), pathUtils::applicationSupportDirectory());
    co_await FolderCredentials::load(folder, earlierRoot);
    if (!self)
        co_return;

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

QCoro::Task<bool> MyApp::offerRetry(QString message)
{
    QPointer<MyApp> self(this);
    _startupFailure = std::move(message);
    _startupRetry = true;
    build();
    // Kept by the connection alone: a press fulfils it, the root's end drops it, which ends the
    // wait too (QCoro's awaiter of a signal frees itself while the signal still runs).
    auto pressed = std::make_shared<QPromise<void>>();
    pressed->start();
    QFuture<void> retried = pressed->future();
    connect(
        this, &MyApp::startupRetried, this, [pressed] { pressed->finish(); },
        Qt::SingleShotConnection);
    pressed.reset();
    co_await retried;
    if (!self)
        co_return false;
    _startupFailure.clear();
    _startupRetry = false;
    build();
    co_return true;
}

QCoro::Task<bool> MyApp::openOwnDatabase(bool &restoreUndone)
{
    QPointer<MyApp> self(this);
    // The start-up trace goes to the preference file in one write. The batch never lasts over
    // a wait: the store may be gone when it ends.
    std::optional<PreferenceStore::WriteBatch> trace(std::in_place, PreferenceStore::shared());
    try {
        sqlite::databaseOpen(DatabaseFile::fileName());
    } catch (const std::exception &error) {
        stopStartup(failureMessage(error));
        co_return false;
    }
    const QString path = sqlite::database->path();
    // The usual start: no other program holds the file, which is read at once. Held: waited for
    // off this thread, then told with "Réessayer" for as long as it stays held.
    OwnDatabaseHold::State state = OwnDatabaseHold::checkNow(path, std::chrono::milliseconds(0));
    bool waited = false;
    for (;;) {
        if (state == OwnDatabaseHold::State::free) {
            if (!trace)
                trace.emplace(PreferenceStore::shared());
            const std::chrono::milliseconds busyWait = sqlite::database->busyTimeout();
            sqlite::database->setBusyTimeout(startUpBusyWait);
            const auto waitBack =
                qScopeGuard([busyWait] { sqlite::database->setBusyTimeout(busyWait); });
            try {
                sqlite::databaseCreateTables();
                DataFolderIdentity::notePlace(*sqlite::database, path);
                if (RestoreTransaction::undoInterrupted(*sqlite::database))
                    restoreUndone = true;
                co_return true;
            } catch (const std::exception &error) {
                // Held again since the check: told as held.
                if (OutsideFailure::kindOf(error) != FailureKind::locked) {
                    stopStartup(failureMessage(error));
                    co_return false;
                }
            }
        }
        trace.reset();
        if (waited) {
            qDebug().noquote() << "ERROR (MyApp._initApp) : own database held by another program";
            if (!co_await offerRetry(OwnDatabaseHold::heldText()))
                co_return false;
        }
        state = co_await OwnDatabaseHold::check(path);
        if (!self)
            co_return false;
        waited = true;
    }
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
