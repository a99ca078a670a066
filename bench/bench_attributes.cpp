// The typed attribute store: 10 000 typed reads and writes through dbObject on a real file,
// beside the same reads run statement by statement through the SQLite layer (each statement
// prepared anew), as the store would without its kept statements.

#include "common/core/attributes/dbObject.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int operations = 10000;

// The settings keys: four classes, nine attributes of three kinds.
struct Key
{
    const char *className;
    const char *attribute;
    dbValueTypes kind;
};
constexpr std::array<Key, 9> keys{{
    {"company", "numsiren", dbValueTypes::string},
    {"company", "numsiret", dbValueTypes::string},
    {"company", "numnova", dbValueTypes::string},
    {"company", "usenova", dbValueTypes::boolean},
    {"customer", "showAll", dbValueTypes::boolean},
    {"userinterface", "datepickercalendartype", dbValueTypes::integer},
    {"userinterface", "useLastdatepickercalendartype", dbValueTypes::boolean},
    {"userinterface", "canenterkeyboarddate", dbValueTypes::boolean},
    {"searchrequest", "showunvalidperioddatemsg", dbValueTypes::boolean},
}};

void read(const Key &key, int idFile);

// One main database for the run, in a temporary data root, holding the settings keys.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
    {
        QDir::setCurrent(_dir.path());
        pathUtils::setApplicationSupportDirectory(_dir.filePath(QStringLiteral("support")));
        sqlite::databaseInitialise(DatabaseFile::fileName());
        for (const Key &key : keys)
            read(key, 0);
    }

    QTemporaryDir _dir;
};

void read(const Key &key, int idFile)
{
    switch (key.kind) {
    case dbValueTypes::boolean:
        benchmark::DoNotOptimize(
            dbObject::getBoolValue(key.className, key.attribute, true, idFile));
        break;
    case dbValueTypes::integer:
        benchmark::DoNotOptimize(dbObject::getIntValue(key.className, key.attribute, 2, idFile));
        break;
    default:
        benchmark::DoNotOptimize(dbObject::getStringValue(key.className, key.attribute, idFile));
        break;
    }
}

bool write(const Key &key, int idFile, int round)
{
    switch (key.kind) {
    case dbValueTypes::boolean:
        return dbObject::setBoolValue(key.className, key.attribute, round % 2 == 0, idFile);
    case dbValueTypes::integer:
        return dbObject::setIntValue(key.className, key.attribute, round % 4, idFile);
    default:
        return dbObject::setStringValue(key.className, key.attribute, QString::number(round),
                                        idFile);
    }
}

// Reads of stored values, the three kinds mixed.
void BM_TypedReads(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        for (int i = 0; i < operations; ++i)
            read(keys[std::size_t(i) % keys.size()], 0);
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

// The same reads inside one transaction, as a settings load runs them.
void BM_TypedReadsInOneTransaction(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        SqliteTransaction transaction(sqlite::connection());
        for (int i = 0; i < operations; ++i)
            read(keys[std::size_t(i) % keys.size()], 0);
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

// Writes of stored values inside one transaction, as a settings save runs them.
void BM_TypedWritesInOneTransaction(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        SqliteTransaction transaction(sqlite::connection());
        for (int i = 0; i < operations; ++i) {
            if (!write(keys[std::size_t(i) % keys.size()], 0, i))
                state.SkipWithError("write failed");
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

// One write committed on its own: bound by the disk's sync, not by the store.
void BM_TypedWriteAlone(benchmark::State &state)
{
    Fixture::instance();
    int round = 0;
    for (auto _ : state) {
        if (!write(keys[std::size_t(round) % keys.size()], 0, round))
            state.SkipWithError("write failed");
        ++round;
    }
    state.SetItemsProcessed(state.iterations());
}

// Reads among 10 000 stored values of one class (one attribute each): the value look-up
// must go through an index, not a scan.
void BM_TypedReadsAmongManyValues(benchmark::State &state)
{
    Fixture::instance();
    static bool filled = false;
    if (!filled) {
        SqliteTransaction transaction(sqlite::connection());
        for (int i = 0; i < operations; ++i)
            dbObject::getIntValue("many", QStringLiteral("value%1").arg(i), i, 1);
        transaction.commit();
        filled = true;
    }
    for (auto _ : state) {
        for (int i = 0; i < operations; ++i) {
            const int n = (i * 7919) % operations;
            if (dbObject::getIntValue("many", QStringLiteral("value%1").arg(n), -1, 1) != n)
                state.SkipWithError("wrong value");
        }
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

// The same reads as BM_TypedReads (boolean kind) statement by statement through the SQLite
// layer: three id look-ups and a value read, each prepared anew.
void BM_ReadsPreparedEachTime(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        for (int i = 0; i < operations; ++i) {
            const qint64 idClass =
                sqlite::getIdAsync(QStringLiteral("[OBJECT_CLASS]"), QStringLiteral("[Name] = ?"),
                                   {QStringLiteral("customer")});
            const qint64 idAttribute = sqlite::getIdAsync(
                QStringLiteral("[OBJECT_ATTRIBUTE]"),
                QStringLiteral("[Name] = ? AND [TypeOfValue] = ?"), {QStringLiteral("showAll"), 6});
            const qint64 id = sqlite::getIdAsync(
                QStringLiteral("[OBJECT_VAL_BOOLEAN]"),
                QStringLiteral("[IdClass] = ? AND [IdAttribute] = ? AND [IdFile] = ?"),
                {idClass, idAttribute, 0});
            benchmark::DoNotOptimize(
                sqlite::getDataAsync(QStringLiteral("OBJECT_VAL_BOOLEAN"), id));
        }
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

} // namespace

BENCHMARK(BM_TypedReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedReadsInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedWritesInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedWriteAlone)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TypedReadsAmongManyValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadsPreparedEachTime)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
