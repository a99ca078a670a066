#pragma once

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingRead.h"
#include "app/data/accounting/worker/AccountingReadContext.h"
#include "app/data/accounting/worker/AccountingReads.h"
#include "app/data/accounting/worker/AccountingWorkerPending.h"
#include "app/data/accounting/worker/AccountingWorkerThread.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct AccountingWorkerState;
class InvoiceFiguresMemory;

// The accounting file's worker: every connection to the accounting program's file lives on its
// thread, which runs the reads, the writes of URSSAF columns and the checks of a file one after
// the other, so that the window keeps answering while a large file is read or while the
// accounting program holds its lock.
//
// A screen awaits a read with a *kind*, a name of what the read is for in that screen
// ("dashboard.invoiceFigures", "invoiceList", "requestEdit.invoices"):
//
//     QCoro::Task<> MainViewState::updateInvoiceFigures()
//     {
//         QPointer<QObject> alive(this);
//         const AccountingRead<QuarvoComptaInvoiceFigures> figures =
//             co_await AccountingWorker::shared().invoiceFigures(
//                 QStringLiteral("dashboard.invoiceFigures"));
//         if (!alive || figures.superseded())
//             co_return;                // a newer refresh took over: change nothing
//         if (!figures.ok()) {          // notConnected, failed, deadline: keep the last values
//             qWarning() << figures.error;
//             co_return;
//         }
//         invoiceCount = figures.value.count;
//         invoiceAmount = figures.value.totalTTC;
//     }
//
// In a coroutine, give a query as a named variable, not as a braced temporary inside the
// co_await expression: GCC 12 destroys such a temporary twice (the kind may be a temporary):
//
//     QuarvoComptaInvoiceQuery query{.idCustomer = idCustomerQVO, .excludeInvoiceIdList = used};
//     const auto invoices = co_await AccountingWorker::shared().invoices(
//         QStringLiteral("requestEdit.invoices"), query);
//
// Supersession: a newer read of the same kind supersedes an older one still running or
// waiting: the older one's statement is ended (SqliteConnection::interrupt) or never started,
// and its awaiter resumes, on a later turn of the event loop, with status superseded and the
// neutral value. A superseded read never hands over rows, so it cannot overwrite what a newer
// one brings. Reads of different kinds do not supersede each other; they run one after the
// other, in the order they were asked for.
//
// Neutral result: when a read does not end with a value (no file linked, SQLite error, a
// statement past the link's deadline), `value` is T{} (no rows, zero figures), `status` says
// why and `error` holds the diagnostic; the worker also writes a diagnostic line
// "**ERROR (AccountingWorker.<kind>) => ...". The screen keeps its previous values or shows
// its own neutral result for a failed read.
//
// Connections: the worker thread owns read-only connections to the linked file, with the
// link's busy timeout and statement deadline, opened at the first read, reopened when another
// file is linked (QuarvoCompta::dbPath or linkId changed since the last read), closed
// when no file is linked any more. Reads never write to the accounting file. Writes (marking
// an invoice as sent, a customer as registered) run on the same worker, one after the other
// with the reads, on a read-write connection of their own (`write`); the checks of a file
// before it is linked run there too (`onWorker`): the interface thread never waits for the
// accounting program's lock.
//
// The worker and its tasks are used from the interface thread; awaiters resume on it.
class AccountingWorker : public QObject
{
public:
    explicit AccountingWorker(QObject *parent = nullptr);
    // Ends the running read, drops the waiting ones (their awaiters resume superseded) and
    // waits for the worker thread.
    ~AccountingWorker() override;

    // The application's accounting worker, made on first use (on the interface thread).
    static AccountingWorker &shared();

    // The rows QuarvoComptaAccountingDocumentDataSet gives for `query` (fill, before the
    // in-memory search), in its order. Hand them to the screen's data set with
    // `invoices.setFilledRows(read.value)`, then filterExec() as after a fill.
    QCoro::Task<AccountingRead<RowList<QuarvoComptaAccountingDocumentModel>>>
    invoices(QString kind, QuarvoComptaInvoiceQuery query = {});
    // How many invoices `invoices` would give and their summed TotalTTC, without reading them
    // (QuarvoComptaAccountingDocumentDataSet::figures); over every customer's invoices, only
    // the blocks of documents a save changed are computed again (InvoiceFiguresMemory).
    QCoro::Task<AccountingRead<QuarvoComptaInvoiceFigures>>
    invoiceFigures(QString kind, QuarvoComptaInvoiceQuery query = {});
    // The rows QuarvoComptaCustomerDataSet gives for `query`, in its order.
    QCoro::Task<AccountingRead<RowList<QuarvoComptaCustomerModel>>>
    customers(QString kind, QuarvoComptaCustomerQuery query = {});
    // How many of those customers are registered with URSSAF and how many are not, without
    // reading them (QuarvoComptaCustomerDataSet::countRegistered, countNoRegistered).
    QCoro::Task<AccountingRead<QuarvoComptaCustomerFigures>>
    customerFigures(QString kind, QuarvoComptaCustomerQuery query = {});

    // Any other read: `read` runs on the worker thread (see AccountingReadContext for what it
    // may touch); its value comes back to the interface thread.
    template <class T>
    QCoro::Task<AccountingRead<T>> read(QString kind,
                                        std::function<T(AccountingReadContext &)> read);
    // A write of URSSAF columns into the linked file: `write` runs on the worker thread with
    // its one read-write connection and makes its own transaction (one left open is rolled
    // back). It waits for the accounting program's lock at most the link's write timeout:
    // a busy file ends it as failed with FailureKind::locked, for the caller to keep the
    // write and make it later. notConnected when no file is linked. Written only into the file
    // on disk: another one renamed over it since it was linked is linked anew first
    // (QuarvoCompta::followFileOnDisk), and `write` finds its row there.
    template <class T>
    QCoro::Task<AccountingRead<T>>
    write(QString kind, std::function<T(const std::shared_ptr<SqliteConnection> &)> write);
    // Work on the worker thread that uses none of the worker's connections (`work` opens
    // what it needs: a file checked before it is linked); also while no file is linked.
    template <class T>
    QCoro::Task<AccountingRead<T>> onWorker(QString kind, std::function<T()> work);

    // How many connections one read may use in parallel (1 to 8); by default half the
    // processor's threads, at most 4.
    void setParallelParts(int parts);
    int parallelParts() const;

    // Brings the connections in step with the link now (closes them when no file is linked)
    // rather than at the next read. QuarvoCompta calls it when the link changes.
    void followLink();

private:
    using Run = std::function<std::function<void()>(AccountingReadContext &)>;
    // Queues `run` as the newest job of `kind`, superseding the older one.
    void submit(const QString &kind, const std::shared_ptr<AccountingPendingBase> &pending, Run run,
                AccountingJobUse use = AccountingJobUse::read);
    template <class T>
    QCoro::Task<AccountingRead<T>> job(QString kind, AccountingJobUse use,
                                       std::function<T(AccountingReadContext &)> work);

    std::unique_ptr<AccountingWorkerState> _state;
    // The figures of invoiceFigures kept by blocks, touched on the worker thread only.
    std::shared_ptr<InvoiceFiguresMemory> _invoiceFigures;
    std::unique_ptr<AccountingWorkerThread> _worker;
};

template <class T>
QCoro::Task<AccountingRead<T>> AccountingWorker::job(QString kind, AccountingJobUse use,
                                                     std::function<T(AccountingReadContext &)> work)
{
    auto pending = std::make_shared<AccountingPending<T>>();
    submit(
        kind, pending,
        [pending, work = std::move(work)](AccountingReadContext &context) {
            auto value = std::make_shared<T>(work(context));
            // Runs on the interface thread.
            return std::function<void()>([pending, value] { pending->finish(std::move(*value)); });
        },
        use);
    co_await *pending;
    co_return pending->take();
}

// The kinds of job hand the job's own task over (no coroutine of their own: a lambda made
// inside a co_await expression is destroyed twice by some compilers); a write first follows
// the file on disk, its lambda named.

template <class T>
QCoro::Task<AccountingRead<T>>
AccountingWorker::read(QString kind, std::function<T(AccountingReadContext &)> read)
{
    return job<T>(std::move(kind), AccountingJobUse::read, std::move(read));
}

template <class T>
QCoro::Task<AccountingRead<T>>
AccountingWorker::write(QString kind,
                        std::function<T(const std::shared_ptr<SqliteConnection> &)> write)
{
    co_await QuarvoCompta::followFileOnDisk();
    std::function<T(AccountingReadContext &)> run =
        [write = std::move(write)](AccountingReadContext &context) {
            return write(context.writer());
        };
    co_return co_await job<T>(std::move(kind), AccountingJobUse::write, std::move(run));
}

template <class T>
QCoro::Task<AccountingRead<T>> AccountingWorker::onWorker(QString kind, std::function<T()> work)
{
    return job<T>(std::move(kind), AccountingJobUse::own,
                  [work = std::move(work)](AccountingReadContext &) { return work(); });
}
