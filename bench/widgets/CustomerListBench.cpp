// The accounting customer list over a generated accounting file of 20 000 customers: opening
// it (the dialog body built, the customers read, filtered and sorted, the first rows painted),
// and one keystroke in its search box (filter, sort, grid rebuild and repaint).
//
// On Linux, run with TZ=:/etc/localtime (as the host sets it) so that local dates do not read
// the time zone file each time.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchWidgets.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr qint64 customerCount = 20000;

// One generated file for the run, open through the accounting link.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    // A connection of the benchmark's own to the file, for the reads timed alone.
    const std::shared_ptr<SqliteConnection> &connection() const { return _connection; }

private:
    Fixture()
    {
        const QString path = _dir.filePath(QStringLiteral("customers.db"));
        openGeneratedAccountingFile(
            path, {.invoices = 40000, .linesPerInvoice = 2, .customers = customerCount});
        _connection = AccountingFileLink::open(path);
    }

    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _connection;
};

QuarvoComptaCustomerList *openList()
{
    auto *list = new QuarvoComptaCustomerList({}, &benchWindow());
    list->setGeometry(0, 0, 900, QuarvoComptaCustomerList::listHeight);
    list->show();
    return list;
}

void paint(QuarvoComptaCustomerList *list, QImage &image)
{
    list->grid()->render(&image);
}

void BM_CustomerListOpen(benchmark::State &state)
{
    Fixture::instance();
    QImage image(900, QuarvoComptaCustomerList::listHeight, QImage::Format_ARGB32_Premultiplied);
    qint64 rows = 0;
    timeListOpening<QuarvoComptaCustomerList>(state, openList, image, rows);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CustomerListOpen)->Unit(benchmark::kMillisecond)->MinTime(3);

// The accounting read alone (the data set's fill), the largest share of the opening.
void BM_CustomerListRead(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    for (auto _ : state) {
        QuarvoComptaCustomerDataSet customers(fixture.connection());
        benchmark::DoNotOptimize(customers.fill());
    }
}
BENCHMARK(BM_CustomerListRead)->Unit(benchmark::kMillisecond)->MinTime(3);

// The same SELECT stepped with the raw SQLite API, every column read in its stored type: the
// cost of the statement itself.
void BM_CustomerSelectRaw(benchmark::State &state)
{
    const Fixture &fixture = Fixture::instance();
    QuarvoComptaCustomerDataSet customers;
    const QByteArray sql = customers
                               .getCommand(customers.defaultFilters, customers.filter,
                                           customers.orderBy, customers.tableOnly)
                               .toUtf8();
    sqlite3 *db = fixture.connection()->handle();
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CustomerSelectRaw)->Unit(benchmark::kMillisecond)->MinTime(3);

// One keystroke: a letter typed after "ma" (the rows narrowing), then erased again.
void BM_CustomerListSearchKeystroke(benchmark::State &state)
{
    Fixture::instance();
    QuarvoComptaCustomerList *list = openList();
    QImage image(900, QuarvoComptaCustomerList::listHeight, QImage::Format_ARGB32_Premultiplied);
    FieldLineEdit *editor = list->searchBox()->editor();
    editor->setFocus();
    QApplication::processEvents();
    sendKey(editor, Qt::Key_M, QStringLiteral("m"));
    QApplication::processEvents();
    const qint64 narrowed = list->dataSet().length();
    typeAndErase(state, editor, Qt::Key_A, QStringLiteral("a"), [&] { paint(list, image); });
    state.counters["rows after m"] = double(narrowed);
    state.counters["search"] = list->dataSet().search == u"m" || list->dataSet().search == u"ma";
    delete list;
}
BENCHMARK(BM_CustomerListSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
