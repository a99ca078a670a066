#include "app/data/roads/AccountingKeysAdoption.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/roads/KeylessRecords.h"
#include "app/data/roads/KeysAdoptionFile.h"
#include "app/data/roads/KeysAdoptionMemory.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/data/settings/SettingData.h"
#include "common/core/backup/DataBackupControler.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Records looked up in the accounting file by one job of its worker.
constexpr std::size_t keysLookUpSlice = 2048;

void warnAdoption(const QString &error)
{
    qWarning().noquote() << "**ERROR (AccountingKeysAdoption.run) =>" << error;
}

// The keyless records, and what the linked file held before any of them is looked up in it.
struct KeylessRead
{
    std::shared_ptr<const KeylessRecords> records = std::make_shared<const KeylessRecords>();
    KeysAdoptionFile file;
    QString failure;
};

// What the own tables the keyless records are read from had seen when a read began: rows the
// application's connection wrote (StoredRowChanges) and commits of other connections (its data
// version). The same mark later: the same records.
struct KeylessMark
{
    std::weak_ptr<SqliteConnection> own;
    qint64 dataVersion = 0;
    quint64 customersWritten = 0;
    quint64 requestsWritten = 0;

    bool sameAs(const KeylessMark &other) const
    {
        const std::shared_ptr<SqliteConnection> connection = own.lock();
        return connection && connection == other.own.lock() && dataVersion == other.dataVersion &&
               customersWritten == other.customersWritten &&
               requestsWritten == other.requestsWritten;
    }
};

// The mark of the own tables now; none when it cannot be known (the writes of another
// connection than the application's followed, a database that cannot be read).
std::optional<KeylessMark> keylessMarkOf(const std::shared_ptr<SqliteConnection> &own)
{
    StoredRowChanges::follow();
    const std::optional<quint64> customers = StoredRowChanges::writesOf(CustomerSql::t);
    const std::optional<quint64> requests = StoredRowChanges::writesOf(PaymentRequestSql::t);
    if (!own || !customers || !requests)
        return std::nullopt;
    try {
        return KeylessMark{.own = own,
                           .dataVersion = own->dataVersion(),
                           .customersWritten = *customers,
                           .requestsWritten = *requests};
    } catch (const SqlError &) {
        return std::nullopt;
    }
}

// The records the last pass read, and the mark taken before it read them: a save of the
// accounting file changes none of them, and the next pass looks up those of the rows it
// changed without reading every record again.
struct KeptKeyless
{
    std::optional<KeylessMark> mark;
    std::shared_ptr<const KeylessRecords> records;

    // Keeps `records` read after `taken`; the records kept before are freed on a worker thread
    // (tens of thousands of them).
    void keep(std::optional<KeylessMark> taken, std::shared_ptr<const KeylessRecords> read)
    {
        std::shared_ptr<const KeylessRecords> before = std::exchange(records, std::move(read));
        mark = std::move(taken);
        if (before)
            QThreadPool::globalInstance()->start(
                [before = std::move(before)]() mutable { before.reset(); });
    }
};

KeptKeyless &keptKeyless()
{
    static KeptKeyless kept;
    return kept;
}

// What the linked file holds for the adoption (KeysAdoptionFile), read on the accounting
// worker; unknown when it cannot be read (nothing is remembered then).
QCoro::Task<KeysAdoptionFile> readAdoptionFile()
{
    std::function<KeysAdoptionFile(AccountingReadContext &)> digests =
        [tables = KeysAdoptionFile::tablesRead()](AccountingReadContext &context) {
            return KeysAdoptionFile::read(context, tables);
        };
    const AccountingRead<KeysAdoptionFile> read =
        co_await AccountingWorker::shared().read<KeysAdoptionFile>(
            QStringLiteral("link.keysAdoption.file"), std::move(digests));
    co_return read.ok() ? read.value : KeysAdoptionFile{};
}

// Back once no backup builds its text: a backup reads the same files and wants the
// processors, the adoption can wait.
QCoro::Task<> afterBackups()
{
    while (DataBackupControler::anyBuilding())
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
}

// Read on a worker thread through a read-only connection of its own (a database that is not
// a file has no other connection: read on the application's).
QCoro::Task<KeylessRead> readKeyless(std::shared_ptr<SqliteConnection> application,
                                     KeysAdoptionFile file)
{
    const auto readOn = [file](SqliteConnection &connection) {
        KeylessRead read{.file = file};
        try {
            read.records = std::make_shared<const KeylessRecords>(KeylessRecords::read(connection));
        } catch (const std::exception &error) {
            read.failure = QString::fromUtf8(error.what());
        }
        return read;
    };
    const QString path = application ? application->path() : QString();
    if (!application || !QFileInfo(path).isFile()) {
        if (!application)
            co_return KeylessRead{.failure = QStringLiteral("no own database")};
        co_return readOn(*application);
    }
    QFuture<KeylessRead> reading = QtConcurrent::run([path, readOn] {
        try {
            SqliteConnection connection(path, {.readOnly = true});
            return readOn(connection);
        } catch (const std::exception &error) {
            return KeylessRead{.failure = QString::fromUtf8(error.what())};
        }
    });
    QFuture<void> read(reading);
    co_await read;
    if (reading.isCanceled())
        co_return KeylessRead{.failure = QStringLiteral("read not run: the application ends")};
    co_return reading.takeResult();
}

// The records of `read` to look up, in slices of the accounting worker's jobs: those the
// memory (its stored text) tells were looked up in rows that read the same now and found none
// are left out. Made on a worker thread, as the memory kept of them: tens of thousands of
// records take longer to copy, order and encode than a turn of the event loop may.
QCoro::Task<std::vector<KeylessRecords>> slicesToLookUp(std::shared_ptr<const KeylessRead> read,
                                                        QString memoryText)
{
    QFuture<std::vector<KeylessRecords>> slicing =
        QtConcurrent::run([read = std::move(read), memoryText = std::move(memoryText)] {
            const KeysAdoptionMemory memory = KeysAdoptionMemory::fromText(memoryText);
            return read->file
                .toLookUp(*read->records, memory.records, KeysAdoptionFile::fromText(memory.file))
                .slices(keysLookUpSlice);
        });
    QFuture<void> sliced(slicing);
    co_await sliced;
    if (slicing.isCanceled())
        co_return std::vector<KeylessRecords>{};
    co_return slicing.takeResult();
}

// The stored text of what this pass leaves remembered: the records of `read` that took no GUID
// in `found`, with what the file held (KeysAdoptionFile); nothing when that is not known. What
// the pass read is let go there too, on the worker thread. None when the application ends first.
QCoro::Task<std::optional<QString>> keptMemoryText(std::shared_ptr<const KeylessRead> read,
                                                   AdoptedKeys found)
{
    QFuture<QString> writing =
        QtConcurrent::run([read = std::move(read), found = std::move(found)]() mutable {
            KeysAdoptionMemory kept;
            if (read->file.known())
                kept = {.file = read->file.text(), .records = found.digestsLeft(*read->records)};
            read.reset();
            found = {};
            return kept.text();
        });
    QFuture<void> written(writing);
    co_await written;
    if (writing.isCanceled())
        co_return std::nullopt;
    co_return writing.takeResult();
}

// Writes each GUID where none was kept meanwhile, in one transaction, on a worker thread
// holding the application's connection; gives how many. Throws SqlError.
QCoro::Task<int> keepAdoptedKeys(std::shared_ptr<SqliteConnection> application,
                                 const AdoptedKeys &keys)
{
    if (keys.isEmpty())
        co_return 0;
    SqliteConnection &db = *application;
    int kept = 0;
    co_await SqliteOffThread::run(db, [&db, &keys, &kept] {
        SqliteTransaction transaction(db);
        const auto keep = [&](const QString &table, const char *column,
                              const QHash<qint64, QString> &byId) {
            const QString name = u'[' + QLatin1String(column) + u']';
            const QString sql = QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ") +
                                name + QStringLiteral(" = ? WHERE [Id] = ? AND (") + name +
                                QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" = '')");
            for (auto it = byId.cbegin(); it != byId.cend(); ++it)
                kept += db.execute(sql, {it.value(), it.key()});
        };
        keep(CustomerSql::t, "AtpAccountingKey", keys.customers);
        keep(PaymentRequestSql::t, "AtpInvoiceKey", keys.requests);
        transaction.commit();
    });
    co_return kept;
}

} // namespace

QCoro::Task<AccountingKeysAdoption::Outcome> AccountingKeysAdoption::adopt()
{
    // The own file this pass reads and writes. A pass that outlives it (the application ended
    // while it waited, another own file opened since) leaves the next one alone.
    const std::shared_ptr<SqliteConnection> own = sqlite::database;
    const auto ownClosed = [&own] { return !own || sqlite::database != own; };
    co_await afterBackups();
    if (RoadsInFlight::wiping())
        co_return Outcome{.again = true};
    // What the file holds, read before its rows: a write after it gives other digests.
    KeysAdoptionFile held = co_await readAdoptionFile();
    if (ownClosed())
        co_return Outcome{};
    // The records as the last pass read them while no row of their tables was written since;
    // else read anew (the mark taken before: a write meanwhile reads them again next time).
    const std::optional<KeylessMark> mark = keylessMarkOf(own);
    KeptKeyless &before = keptKeyless();
    KeylessRead keyless;
    if (mark && before.mark && before.mark->sameAs(*mark) && before.records) {
        keyless = {.records = before.records, .file = std::move(held)};
    } else {
        // Arguments of awaited calls are named locals: the compiler mishandles temporaries there.
        keyless = co_await readKeyless(own, std::move(held));
        if (ownClosed())
            co_return Outcome{};
        if (keyless.failure.isEmpty())
            keptKeyless().keep(mark, keyless.records);
        else
            keptKeyless().keep(std::nullopt, nullptr);
    }
    auto read = std::make_shared<const KeylessRead>(std::move(keyless));
    if (ownClosed())
        co_return Outcome{};
    if (!read->failure.isEmpty()) {
        warnAdoption(read->failure);
        co_return Outcome{};
    }
    if (read->records->isEmpty())
        co_return Outcome{};
    // Those looked up in rows of this very file that read the same since found none then.
    QString memory;
    try {
        memory = KeysAdoptionMemory::loadText();
    } catch (const SqlError &error) {
        warnAdoption(QString::fromUtf8(error.what()));
    }
    std::vector<KeylessRecords> slices = co_await slicesToLookUp(read, std::move(memory));
    if (ownClosed())
        co_return Outcome{};
    std::size_t toLookUp = 0;
    for (const KeylessRecords &slice : slices)
        toLookUp += slice.size();
    if (toLookUp == 0)
        co_return Outcome{};
    // Taken only from the file of the provider this data folder serves: a copy of it made for
    // another company keeps its GUIDs and its Ids. Its companies are read in the same job as
    // each slice's rows, as the file is then; a file whose companies cannot be read, or that
    // is not the provider's, gives nothing (and nothing is remembered of it). In slices, each
    // a job of its own: another read asked meanwhile (a backup's) waits for one slice at most.
    const SettingCompanyData provider = setting::data->company;
    AdoptedKeys found;
    for (KeylessRecords &slice : slices) {
        co_await afterBackups();
        auto records = std::make_shared<const KeylessRecords>(std::move(slice));
        std::function<std::optional<AdoptedKeys>(AccountingReadContext &)> lookUp =
            [records, provider](AccountingReadContext &context) -> std::optional<AdoptedKeys> {
            const QList<ProviderCompany> companies =
                LinkedProvider::readCompanies(context.connection());
            if (LinkedProvider::judge(provider, companies).verdict != LinkedProvider::Verdict::own)
                return std::nullopt;
            return adoptedKeysOf(*records, context);
        };
        const AccountingRead<std::optional<AdoptedKeys>> part =
            co_await AccountingWorker::shared().read<std::optional<AdoptedKeys>>(
                QStringLiteral("link.keysAdoption"), std::move(lookUp));
        if (ownClosed())
            co_return Outcome{};
        if (!part.ok()) {
            if (!part.superseded())
                warnAdoption(part.error);
            // Held by the accounting program (or another pass took over): run again.
            co_return Outcome{.again = part.superseded() || part.failure == FailureKind::locked};
        }
        if (!part.value)
            co_return Outcome{};
        found.add(*part.value);
    }
    const Outcome lookedUp{.lookedUp = int(toLookUp)};
    // A restore or a deletion begun meanwhile: what was read may be gone or undone.
    if (RoadsInFlight::wiping())
        co_return lookedUp;
    Outcome outcome = lookedUp;
    try {
        outcome.adopted = co_await keepAdoptedKeys(own, found);
    } catch (const SqlError &error) {
        warnAdoption(QString::fromUtf8(error.what()));
        co_return lookedUp;
    }
    if (ownClosed())
        co_return outcome;
    const std::optional<QString> kept = co_await keptMemoryText(std::move(read), std::move(found));
    if (kept && !ownClosed())
        KeysAdoptionMemory::storeText(*kept);
    co_return outcome;
}

QCoro::Task<bool> AccountingKeysAdoption::run()
{
    const Outcome outcome = co_await adopt();
    co_return !outcome.again;
}
