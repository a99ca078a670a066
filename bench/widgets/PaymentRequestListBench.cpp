// The payment request road's lists over large files: the payment request list over 10 000
// requests (opening it to its first painted rows, and one change of the status filter with its
// repaint), and the invoice list over the 50 000-invoice accounting file (opening it to its
// first painted rows, and one keystroke in its search box).
//
// On Linux, run with TZ=:/etc/localtime (as the host sets it) so that local dates do not read
// the time zone file each time.

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/database.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchStallWatch.h"
#include "bench/support/BenchWidgets.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int requestCount = 10000;

// One own database (10 000 requests of 2 000 customers, in every state) and one generated
// accounting file (50 000 invoices) for the run.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

    AccountingBulkResult accounting;

    // Makes its accounting file the linked one again.
    void relink() { AccountingFileLink::link(_dir.filePath(QStringLiteral("compta.db"))); }

private:
    Fixture()
    {
        QDir::setCurrent(_dir.path());
        _own = openOwnDatabase(_dir.filePath(QStringLiteral("quarvo_desk.db")));
        // A third prepared, the others spread over the URSSAF statuses.
        _own->executeScript(QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO CUSTOMER (IdKey, IdCustomerQVO, IdFile, AddDate, ModDate, Deleted, "
            "LastName, FirstName, AtpIdClient) "
            "SELECT printf('%08x-cccc-11ef-9a3b-0242ac120002', i), i, 1, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, 'Nom ' || i, "
            "'Prénom ' || i, 'CL' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
            "ModDate, Deleted, RequestNumber, RequestSend, RequestSendDate, "
            "AtpIdDemandePaiement, AtpIdClient, CustomerDateOfBirth, InvoiceNo, InvoiceDate, "
            "BeginDate, EndDate, AdvanceAmount, InvoiceAmountHT, InvoiceAmountTTC, "
            "CodeServiceType, StatusCode, StatusLabel, TransfertAmount) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, 1 + i % 2000, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, i, i % 3 != 0, "
            "printf('2024-%02d-%02d 08:00:00.000', 1 + i % 12, 1 + i % 28), "
            "CASE WHEN i % 3 = 0 THEN '' ELSE 'DP' || i END, 'CL' || (i % 2000), "
            "'1950-06-07 00:00:00.000', 'FA' || printf('%05d', i), '2024-02-29 00:00:00.000', "
            "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', 0, i * 1.25, i * 1.5, "
            "'10', CASE WHEN i % 3 = 0 THEN '' ELSE "
            "(CASE i % 5 WHEN 0 THEN '10' WHEN 1 THEN '30' WHEN 2 THEN '70' WHEN 3 THEN "
            "'110' ELSE '40' END) END, 'Statut', i * 0.75 FROM n;"
            "COMMIT;"));

        accounting = openGeneratedAccountingFile(_dir.filePath(QStringLiteral("compta.db")));
    }

    QTemporaryDir _dir;
    std::shared_ptr<SqliteConnection> _own;
};

// The list dialog's body, shown and loaded (the load runs once the list has been shown).
PaymentRequestList *openRequests()
{
    auto *list = new PaymentRequestList({.requestStatus = RequestStatus::prepare, .isDialog = true},
                                        &benchWindow());
    list->setGeometry(0, 0, 900, PaymentRequestList::dialogHeight);
    list->show();
    while (!list->isLoaded())
        QApplication::processEvents();
    return list;
}

void BM_RequestListOpen(benchmark::State &state)
{
    Fixture::instance();
    QImage image(900, PaymentRequestList::dialogHeight, QImage::Format_ARGB32_Premultiplied);
    qint64 rows = 0;
    timeListOpening<PaymentRequestList>(state, openRequests, image, rows);
    state.counters["rows shown"] = double(rows);
}
BENCHMARK(BM_RequestListOpen)->Unit(benchmark::kMillisecond)->MinTime(3);

// The requests read alone (the data set's fill, the join on the customers included).
void BM_RequestListRead(benchmark::State &state)
{
    Fixture::instance();
    for (auto _ : state) {
        PaymentRequestDataSet requests;
        benchmark::DoNotOptimize(requests.fill());
    }
}
BENCHMARK(BM_RequestListRead)->Unit(benchmark::kMillisecond)->MinTime(3);

// One change of the status filter: the in-memory filter, the first row selected, the bar and
// the grid rebuilt and painted.
void BM_RequestListFilterChange(benchmark::State &state)
{
    Fixture::instance();
    PaymentRequestList *list = openRequests();
    QImage image(900, PaymentRequestList::dialogHeight, QImage::Format_ARGB32_Premultiplied);
    const RequestStatus cycle[] = {RequestStatus::all, RequestStatus::sent, RequestStatus::paid,
                                   RequestStatus::prepare};
    int at = 0;
    for (auto _ : state) {
        list->setRequestStatus(cycle[at++ % 4]);
        QApplication::processEvents();
        list->grid()->render(&image);
    }
    delete list;
}
BENCHMARK(BM_RequestListFilterChange)->Unit(benchmark::kMillisecond);

QuarvoComptaAccountingDocumentList *openInvoices()
{
    auto *list = new QuarvoComptaAccountingDocumentList({}, &benchWindow());
    list->setGeometry(0, 0, 900, QuarvoComptaAccountingDocumentList::listHeight);
    list->show();
    while (!list->isLoaded())
        QApplication::processEvents();
    return list;
}

void BM_InvoiceListOpen(benchmark::State &state)
{
    Fixture::instance();
    QImage image(900, QuarvoComptaAccountingDocumentList::listHeight,
                 QImage::Format_ARGB32_Premultiplied);
    qint64 rows = 0;
    timeListOpening<QuarvoComptaAccountingDocumentList>(state, openInvoices, image, rows);
    state.counters["rows shown"] = double(rows);
    state.counters["offered"] = double(Fixture::instance().accounting.offered);
}
BENCHMARK(BM_InvoiceListOpen)->Unit(benchmark::kMillisecond)->MinTime(10);

// One keystroke in the invoice list's search box ("12" then "123", back and forth): the
// in-memory search over the offered invoices until its rows show, the grid rebuilt and painted.
// The events of the list run until the rows of its search show (it searches on a worker
// thread), then its grid painted into `image`.
void untilSearched(QuarvoComptaAccountingDocumentList *list, QImage &image)
{
    do
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    while (list->searching());
    list->grid()->render(&image);
}

// The list over the linked file, shown with its search box holding the keyboard.
QuarvoComptaAccountingDocumentList *openInvoicesToSearch()
{
    QuarvoComptaAccountingDocumentList *list = openInvoices();
    list->searchBox()->editor()->setFocus();
    QApplication::processEvents();
    return list;
}

void BM_InvoiceListSearchKeystroke(benchmark::State &state)
{
    Fixture::instance();
    QuarvoComptaAccountingDocumentList *list = openInvoicesToSearch();
    QImage image(900, QuarvoComptaAccountingDocumentList::listHeight,
                 QImage::Format_ARGB32_Premultiplied);
    FieldLineEdit *editor = list->searchBox()->editor();
    sendKey(editor, Qt::Key_1, QStringLiteral("1"));
    sendKey(editor, Qt::Key_2, QStringLiteral("2"));
    untilSearched(list, image);
    typeAndErase(state, editor, Qt::Key_3, QStringLiteral("3"),
                 [&] { untilSearched(list, image); });
    state.counters["rows for 12"] = double(list->dataSet().length());
    delete list;
}
BENCHMARK(BM_InvoiceListSearchKeystroke)->Unit(benchmark::kMillisecond);

// A generated accounting file of 100 000 invoices (about 80 000 offered) for the run, made the
// linked file while a benchmark uses it.
class LargeInvoiceFile
{
public:
    static LargeInvoiceFile &instance()
    {
        static LargeInvoiceFile file;
        return file;
    }
    // Links it; the 50 000-invoice file is linked again when the guard goes.
    [[nodiscard]] auto linked()
    {
        AccountingFileLink::link(_path);
        return qScopeGuard([] { Fixture::instance().relink(); });
    }

    AccountingBulkResult accounting;

private:
    LargeInvoiceFile()
    {
        Fixture::instance();
        _path = _dir.filePath(QStringLiteral("compta-100000.db"));
        accounting = openGeneratedAccountingFile(
            _path, {.invoices = 100000, .linesPerInvoice = 3, .customers = 50000});
        Fixture::instance().relink();
    }

    QTemporaryDir _dir;
    QString _path;
};

// A person typing in the invoice list's search box over about 80 000 invoices: "1", "2", "3",
// Backspace twice, a paste of "Lefèvre" over the text, the text cleared, each edit followed
// until its rows show. "longest_wait_ms": the longest time the event loop did not turn, over all
// of them; "longest_edit_ms": the longest time from an edit to its rows shown, painted.
void BM_InvoiceListTyping(benchmark::State &state)
{
    const auto relink = LargeInvoiceFile::instance().linked();
    QuarvoComptaAccountingDocumentList *list = openInvoicesToSearch();
    QImage image(900, QuarvoComptaAccountingDocumentList::listHeight,
                 QImage::Format_ARGB32_Premultiplied);
    FieldLineEdit *editor = list->searchBox()->editor();
    const std::vector<std::function<void()>> edits = {
        [&] { sendKey(editor, Qt::Key_1, QStringLiteral("1")); },
        [&] { sendKey(editor, Qt::Key_2, QStringLiteral("2")); },
        [&] { sendKey(editor, Qt::Key_3, QStringLiteral("3")); },
        [&] { sendKey(editor, Qt::Key_Backspace, {}); },
        [&] { sendKey(editor, Qt::Key_Backspace, {}); },
        [&] {
            editor->selectAll();
            editor->insert(QStringLiteral("Lefèvre"));
        },
        [&] {
            editor->selectAll();
            sendKey(editor, Qt::Key_Backspace, {});
        },
    };
    double longestWait = 0;
    double longestEdit = 0;
    for (auto _ : state) {
        for (const std::function<void()> &edit : edits) {
            StallWatch watch;
            QElapsedTimer clock;
            clock.start();
            edit();
            untilSearched(list, image);
            longestEdit = std::max(longestEdit, double(clock.nsecsElapsed()) / 1e6);
            longestWait = std::max(longestWait, double(watch.longestMs()));
        }
    }
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["longest_edit_ms"] = longestEdit;
    state.counters["offered"] = double(list->dataSet().length());
    delete list;
}
BENCHMARK(BM_InvoiceListTyping)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
