// Loading a 100 000-row table: the record framework's fill() beside the same SELECT stepped
// through the raw SQLite API, and beside a hand-written loop that builds the same models.

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/records/family/TestItemDataSet.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int rowCount = 100000;

// One database for every benchmark of the run.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    SqliteConnection &db() { return *_db; }
    QString select()
    {
        TestItemDataSet set;
        return set.getCommand(set.defaultFilters, set.filter, set.orderBy, set.tableOnly);
    }

private:
    Fixture()
    {
        _db = SqliteConnection::open(_dir.filePath(QStringLiteral("bench.db")));
        sqlite::database = _db;
        createTestItemTables(*_db);
        _db->executeScript(QStringLiteral(
            "INSERT INTO TEST_GROUP (IdKey, Name) VALUES ('g1', 'Maison'), ('g2', 'Jardin');"
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO TEST_ITEM (IdKey, AddDate, ModDate, Deleted, DeletedDate, Title, Price, "
            "Active, DueDate, IdGroup) "
            "SELECT printf('%08x-1d2c-11ef-9a3b-0242ac120002', i), "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, "
            "'Prestation de ménage n° ' || i, i * 0.25, i % 2, "
            "CASE WHEN i % 3 = 0 THEN NULL ELSE '2024-04-01 00:00:00.000' END, 1 + i % 2 "
            "FROM n;"
            "COMMIT;"));
    }

    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _db;
};

void BM_FillDataSet(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        TestItemDataSet set;
        const int rows = set.fill();
        if (rows != rowCount)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(set.rows()[rows - 1].Price);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The same SELECT stepped with sqlite3_step, every column read in its stored type.
void BM_RawStep(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QByteArray sql = fixture.select().toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(fixture.db().handle(), sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        qint64 sum = 0;
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(statement, column);
                    break;
                case SQLITE_FLOAT:
                    sum += qint64(sqlite3_column_double(statement, column));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                    sum += sqlite3_column_bytes(statement, column);
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        if (rows != rowCount)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

QString text(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

int digits(const unsigned char *text, int from, int count)
{
    int value = 0;
    for (int index = from; index < from + count; ++index)
        value = value * 10 + (text[index] - '0');
    return value;
}

// The stored form yyyy-MM-dd HH:mm:ss.zzz read straight from SQLite's bytes.
std::optional<QDateTime> date(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    const unsigned char *text = sqlite3_column_text(statement, column);
    return QDateTime(
        QDate(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)),
        QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), digits(text, 20, 3)));
}

// A hand-written loader without the framework: the same models, column by column, dates
// parsed from the stored form without any check.
void BM_RawStepToModels(benchmark::State &state)
{
    Fixture &fixture = Fixture::instance();
    const QByteArray sql = fixture.select().toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(fixture.db().handle(), sql.constData(), -1, &statement, nullptr);
        std::vector<TestItemModel> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back(TestItemModel{
                .Id = sqlite3_column_int64(statement, 0),
                .IdKey = text(statement, 1),
                .AddDate = date(statement, 2),
                .ModDate = date(statement, 3),
                .Deleted = sqlite3_column_int64(statement, 4) == 1,
                .DeletedDate = date(statement, 5),
                .Title = text(statement, 6),
                .Price = sqlite3_column_double(statement, 7),
                .Active = sqlite3_column_int64(statement, 8) == 1,
                .DueDate = date(statement, 9),
                .IdGroup = sqlite3_column_int64(statement, 10),
                .GroupName = text(statement, 11),
            });
        }
        sqlite3_finalize(statement);
        if (rows.size() != std::size_t(rowCount))
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(rows.back().Price);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

} // namespace

BENCHMARK(BM_RawStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStepToModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDataSet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
