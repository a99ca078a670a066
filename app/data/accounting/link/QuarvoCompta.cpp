#include "app/data/accounting/link/QuarvoCompta.h"

#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"
#include "common/core/storage/openDialog.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <exception>

namespace {

// The kinds of the worker's jobs that examine a file: the link's own examinations (start-up,
// reconnection, the refresh's check), where a newer one supersedes an older one still waiting,
// and the user's choice of a file, superseded only by a newer choice. The link is tried again at
// every tick of the shell while its file cannot be read: were the two one kind, that retry would
// drop a choice still waiting for its file, which the user would be told is not an accounting
// file.
const QString examinationKind = QStringLiteral("link.examine");
const QString choiceKind = QStringLiteral("link.choose");

void notifyLinkChanged()
{
    if (QuarvoCompta::linkChanged)
        QuarvoCompta::linkChanged();
}

void linkDiagnostic(const char *operation, const QString &error)
{
    qWarning().noquote()
        << QStringLiteral("**ERROR (QuarvoCompta.%1) => ").arg(QLatin1String(operation)) + error;
}

// The reconnection tries the same file again and again: its reason is written once, until it
// changes.
void diagnosticOnce(const char *operation, const QString &error)
{
    static QString last;
    if (error == last)
        return;
    last = error;
    if (!error.isEmpty())
        linkDiagnostic(operation, error);
}

// The path rebuilt from its folder and its file name with the platform's separator.
QString rebuiltPath(const QString &path)
{
    return fileUtils::extractDirectory(path) + QDir::separator() + fileUtils::extractFileName(path);
}

// Makes the link `linkId` (0: none held) connected or not, and tells who follows it.
void setLink(quint64 linkId, bool connected)
{
    const bool wasConnected = QuarvoCompta::connected;
    const quint64 before = QuarvoCompta::linkId;
    QuarvoCompta::linkId = linkId;
    QuarvoCompta::connected = connected && linkId != 0;
    notifyLinkChanged();
    const bool newLink = QuarvoCompta::connected && (!wasConnected || before != linkId);
    if (newLink && QuarvoCompta::linked)
        QuarvoCompta::linked();
}

// Start-up and reconnection: an examined file at dbPath becomes the link when accepted, is
// held when it is not an accounting file, and is let go when it cannot be read.
bool adoptAtStartUp(const QuarvoCompta::Examination &found, const char *operation)
{
    QuarvoCompta::lastFailure = found.failure;
    QuarvoCompta::refusal.clear();
    if (found.failure || !found.opened) {
        diagnosticOnce(operation, found.error);
        QuarvoCompta::linkedFile.reset();
        setLink(0, false);
        return false;
    }
    QuarvoCompta::linkedFile = found.file;
    QuarvoCompta::refusal = found.problemForUser;
    if (!found.problem.isEmpty())
        diagnosticOnce(operation, QStringLiteral("not an accounting file: ") + found.problem);
    else
        diagnosticOnce(operation, QString());
    setLink(QuarvoCompta::newLinkId(), found.problem.isEmpty());
    return QuarvoCompta::connected;
}

// A file the user chose: only an accepted one replaces the link and the remembered path.
bool adoptChosen(const QString &path, const QuarvoCompta::Examination &found)
{
    if (!found.accepted()) {
        linkDiagnostic("dbConnectToDataBaseFile",
                       found.problem.isEmpty()
                           ? found.error
                           : QStringLiteral("not an accounting file: ") + found.problem);
        return false;
    }
    QuarvoCompta::savePath(path);
    QuarvoCompta::dbPath = path;
    QuarvoCompta::lastFailure.reset();
    QuarvoCompta::refusal.clear();
    QuarvoCompta::linkedFile = found.file;
    setLink(QuarvoCompta::newLinkId(), true);
    return true;
}

QCoro::Task<std::optional<QuarvoCompta::Examination>> examineOnWorker(QString path, QString kind)
{
    const SqliteOpenOptions options = QuarvoCompta::fileOptions();
    const QStringList statements = QuarvoComptaFileCheck::statements();
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<QuarvoCompta::Examination()> examination = [path, options, statements] {
        return QuarvoCompta::examine(path, options, statements);
    };
    const AccountingRead<QuarvoCompta::Examination> read =
        co_await AccountingWorker::shared().onWorker<QuarvoCompta::Examination>(
            kind, std::move(examination));
    // A newer examination took over; an error of the job itself cannot happen (examine
    // never throws), but counts as superseded too: nothing is changed.
    if (!read.ok())
        co_return std::nullopt;
    co_return read.value;
}

} // namespace

QString QuarvoCompta::preferenceKey()
{
    // The settings read the same key: one definition for both.
    return SettingQuarvoComptaData::preferenceKey();
}

QString QuarvoCompta::loadPath()
{
    return SettingQuarvoComptaData::remembered();
}

bool QuarvoCompta::savePath(const QString &path)
{
    if (SettingQuarvoComptaData::remember(path))
        return true;
    linkDiagnostic("savePath", QStringLiteral("the path could not be stored"));
    return false;
}

bool QuarvoCompta::dbExist()
{
    return fileUtils::fileExists(dbPath);
}

void QuarvoCompta::initPath()
{
    const QString remembered = loadPath();
    if (fileUtils::fileExists(remembered))
        dbPath = remembered;
    else if (fileUtils::fileExists(defaultLocation))
        dbPath = defaultLocation;
    else
        dbPath.clear();
}

QuarvoCompta::Examination QuarvoCompta::examine(const QString &path,
                                                const SqliteOpenOptions &options,
                                                const QStringList &statements)
{
    Examination found;
    // Found before the file is opened: replaced meanwhile, the file examined is not the one
    // stamped, and the next look at it tells.
    found.file = LinkedFileState::stampOf(path);
    try {
        {
            // Closed at the end of the check: the worker opens its own connections from the
            // link.
            const std::shared_ptr<SqliteConnection> connection =
                SqliteConnection::open(rebuiltPath(path), options);
            found.opened = true;
            // Checked before anything reads it: start-up goes on to read the company.
            const QuarvoComptaFileCheck::Problem problem =
                QuarvoComptaFileCheck::check(*connection, statements);
            found.problem = problem.diagnostic;
            found.problemForUser = problem.forUser;
            found.error = found.problem;
        }
        // Closing it may have written it (the last connection to a write-ahead-log file moves
        // the log into it): the same file keeps its time now.
        const std::optional<platform::FileStamp> closed = LinkedFileState::stampOf(path);
        if (found.file && closed && closed->identity == found.file->identity)
            found.file = closed;
    } catch (const SqlError &error) {
        found.failure = OutsideFailure::kindOfSqlite(error.code());
        found.error = QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        found.failure = FailureKind::unexpected;
        found.error = QString::fromUtf8(error.what());
    }
    return found;
}

SqliteOpenOptions QuarvoCompta::fileOptions(bool readOnly, int busyTimeout,
                                            std::chrono::milliseconds deadline)
{
    return {.readOnly = readOnly,
            .create = false,
            .busyTimeoutMs = busyTimeout,
            .statementDeadline = deadline,
            .lengthLimit = lengthLimit,
            .untrustedSchema = true};
}

SqliteOpenOptions QuarvoCompta::fileOptions()
{
    return fileOptions(false, busyTimeoutMs, statementDeadline);
}

QCoro::Task<bool> QuarvoCompta::connectAsync()
{
    initPath();
    if (!dbExist()) {
        lastFailure.reset();
        refusal.clear();
        linkedFile.reset();
        setLink(0, false);
        co_return false;
    }
    const QString path = dbPath;
    const std::optional<Examination> found = co_await examineOnWorker(path, examinationKind);
    // Superseded, or the link moved to another file meanwhile: that road decided.
    if (!found || dbPath != path)
        co_return connected;
    co_return adoptAtStartUp(*found, "connectAsync");
}

QCoro::Task<QuarvoCompta::Examination> QuarvoCompta::checkConnectAsync()
{
    if (!dbExist() || linkId == 0) {
        if (connected)
            setLink(linkId, false);
        if (!dbExist())
            refusal.clear();
        co_return Examination{};
    }
    const QString path = dbPath;
    const quint64 held = linkId;
    const std::optional<Examination> found = co_await examineOnWorker(path, examinationKind);
    if (!found || dbPath != path || linkId != held)
        co_return Examination{};
    if (found->failure) {
        // Unreadable for now: the link stays as it is, the reads tell what they find.
        diagnosticOnce("checkConnectAsync", found->error);
        if (!connected)
            lastFailure = found->failure;
        co_return *found;
    }
    if (!found->problem.isEmpty())
        diagnosticOnce("checkConnectAsync",
                       QStringLiteral("not an accounting file: ") + found->problem);
    lastFailure.reset();
    refusal = found->problemForUser;
    // The same file: the same linking, the worker keeps its connections (written since, the
    // keeper follows what changed in it: AccountingFileChanges). Another one renamed over it is
    // linked anew.
    const bool sameFile =
        found->file && linkedFile && found->file->identity == linkedFile->identity;
    if (!sameFile)
        linkedFile = found->file;
    setLink(sameFile ? held : newLinkId(), found->problem.isEmpty());
    co_return *found;
}

QuarvoCompta::FileOnDisk QuarvoCompta::fileOnDisk()
{
    if (linkId == 0 || dbPath.isEmpty())
        return FileOnDisk::same;
    const std::optional<platform::FileStamp> onDisk = LinkedFileState::stampOf(dbPath);
    // Written in place, it is still the file linked: what changed in it is followed by
    // AccountingFileChanges.
    if (onDisk && linkedFile && onDisk->identity == linkedFile->identity)
        return FileOnDisk::same;
    return onDisk || linkedFile ? FileOnDisk::replaced : FileOnDisk::same;
}

QCoro::Task<bool> QuarvoCompta::followFileOnDisk()
{
    if (fileOnDisk() == FileOnDisk::same)
        co_return false;
    co_return co_await examineAgain();
}

QCoro::Task<bool> QuarvoCompta::examineAgain()
{
    if (linkId == 0 || dbPath.isEmpty())
        co_return false;
    const QString path = dbPath;
    const quint64 held = linkId;
    const std::optional<Examination> found = co_await examineOnWorker(path, examinationKind);
    // Superseded, or another road changed the link meanwhile: that road decided.
    if (!found || dbPath != path || linkId != held)
        co_return false;
    // Held by the accounting program (saving it, maybe): looked at again the next time; the
    // worker reads none but the file its connections were opened on.
    if (found->locked()) {
        diagnosticOnce("followFileOnDisk", found->error);
        co_return false;
    }
    adoptAtStartUp(*found, "followFileOnDisk");
    co_return true;
}

QCoro::Task<QString> QuarvoCompta::dbSelectFile(FileDialogService &dialogs)
{
    QStringList extensions{QString::fromLatin1("db")};
    const std::optional<QString> chosen =
        co_await openDialog::show(dialogs, std::move(extensions),
                                  QString::fromUtf8("fichier de base de données de Quarvo Compta"));
    if (!chosen || !fileUtils::fileExists(*chosen))
        co_return QString();
    co_return *chosen;
}

QCoro::Task<bool> QuarvoCompta::connectToFileAsync(QString path)
{
    if (!fileUtils::fileExists(path))
        co_return false;
    const std::optional<Examination> found = co_await examineOnWorker(path, choiceKind);
    if (!found)
        co_return false;
    co_return adoptChosen(path, *found);
}

quint64 QuarvoCompta::newLinkId()
{
    // Above any value set by hand too: a new linking never looks like the previous one.
    static quint64 last = 0;
    last = std::max(last, linkId) + 1;
    return last;
}
