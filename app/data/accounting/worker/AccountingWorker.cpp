/*
 * Interface-thread side of the accounting jobs: each call becomes a function to run and a pending
 * answer, and `submit` posts both to the worker thread with a copy of the link as it is at that
 * moment. `_state` knows the newest pending answer of each kind, so that a newer job can supersede
 * it, and the posted ones, so that the destructor can answer those left over. No lock guards that
 * state, so it must be touched from the interface thread alone. The shared worker also hooks
 * itself to QuarvoCompta::linkChanged, which brings a change of link to the thread without waiting
 * for the next read.
 */
#include "app/data/accounting/worker/AccountingWorker.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorkerThread.h"
#include "app/data/accounting/worker/InvoiceFiguresMemory.h"
#include "app/data/settings/SettingData.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

// The link as it is now (interface thread).
AccountingLink currentLink()
{
    // The values are read here and sent along with the job, so the worker thread need not read
    // QuarvoCompta's members. A link without an Id counts as not connected, even when the flag is
    // set.
    return {.path = QuarvoCompta::dbPath,
            .connected = QuarvoCompta::connected && QuarvoCompta::linkId != 0,
            .linkId = QuarvoCompta::linkId,
            .deadline = QuarvoCompta::statementDeadline,
            .busyTimeoutMs = QuarvoCompta::busyTimeoutMs,
            .writeBusyTimeoutMs = QuarvoCompta::writeBusyTimeoutMs,
            .file = QuarvoCompta::linkedFile};
}

int defaultParts()
{
    // 6 threads give 3 parts, 16 give 4, and a single one gives 1 / 2 = 0, raised to 1.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

} // namespace

// The reads asked for and not yet answered, on the interface thread.
struct AccountingWorkerState
{
    // Weak pointers: the awaiting coroutine and the posted function own the answer, and this table
    // must not keep it, or its rows, alive.
    QHash<QString, std::weak_ptr<AccountingPendingBase>> newestOfKind;
    std::vector<std::weak_ptr<AccountingPendingBase>> asked;
};

namespace {

QPointer<AccountingWorker> &sharedWorker()
{
    // The QPointer turns null when the worker is destroyed, so a later shared() makes a new one
    // instead of returning a dead object.
    static QPointer<AccountingWorker> worker;
    return worker;
}

} // namespace

AccountingWorker::AccountingWorker(QObject *parent)
    : QObject(parent)
    , _state(std::make_unique<AccountingWorkerState>())
    , _invoiceFigures(std::make_shared<InvoiceFiguresMemory>())
    , _worker(std::make_unique<AccountingWorkerThread>(this, defaultParts()))
{
}

AccountingWorker::~AccountingWorker()
{
    // Another instance, made beside the shared one, must leave the hook alone. It is removed
    // before the thread goes, so that a link change cannot reach a worker half torn down.
    if (sharedWorker() == this)
        QuarvoCompta::linkChanged = nullptr;
    // The thread ends first, so no job is running while the leftover answers are given below.
    _worker.reset();
    // Reads never answered: their awaiters end as superseded.
    for (const auto &weak : _state->asked) {
        if (const auto pending = weak.lock();
            pending && pending->finishNeutral(AccountingReadStatus::superseded,
                                              QStringLiteral("the worker stopped")))
            pending->resume();
    }
}

AccountingWorker &AccountingWorker::shared()
{
    QPointer<AccountingWorker> &worker = sharedWorker();
    if (!worker) {
        // Owned by the application object, which must therefore exist before the first call.
        worker = new AccountingWorker(QCoreApplication::instance());
        // Captures nothing and looks the worker up at each call, so the hook holds no pointer that
        // could go stale.
        QuarvoCompta::linkChanged = [] { AccountingWorker::shared().followLink(); };
    }
    return *worker;
}

void AccountingWorker::setParallelParts(int parts)
{
    _worker->setParts(parts);
}

int AccountingWorker::parallelParts() const
{
    return _worker->parts();
}

void AccountingWorker::followLink()
{
    _worker->follow(currentLink());
}

// The older job of the kind is answered first, then the new one takes its place, and it is posted
// last. `use` plays no part in superseding: a write or a file check replaces an unfinished older
// job of its kind just as a read does.
void AccountingWorker::submit(const QString &kind,
                              const std::shared_ptr<AccountingPendingBase> &pending, Run run,
                              AccountingJobUse use)
{
    AccountingWorkerState &state = *_state;
    // Forget the answered ones.
    std::erase_if(state.asked, [](const auto &weak) {
        const auto asked = weak.lock();
        return !asked || asked->finished();
    });
    if (const auto older = state.newestOfKind.value(kind).lock(); older && !older->finished()) {
        older->cancelled = true;
        _worker->cancel(older);
        // Answered on a later turn of the event loop, not inside the newer read's call.
        if (older->finishNeutral(AccountingReadStatus::superseded,
                                 QStringLiteral("superseded by a newer read")))
            QMetaObject::invokeMethod(
                this, [older] { older->resume(); }, Qt::QueuedConnection);
    }
    state.newestOfKind.insert(kind, pending);

    const AccountingLink link = currentLink();
    // Jobs of use `own` bring their own connections and go on without a link. For the others the
    // answer is given at once; nothing is resumed, because job() awaits the answer only after this
    // call returns.
    if (!link.connected && use != AccountingJobUse::own) {
        _worker->follow(link);
        // Why none is: a file let go because it is damaged is told as damaged.
        pending->finishNeutral(AccountingReadStatus::notConnected,
                               QStringLiteral("no accounting file is linked"),
                               QuarvoCompta::lastFailure.value_or(FailureKind::missing));
        return;
    }
    // Noted only when posted: an answer given above needs nothing from the destructor.
    state.asked.push_back(pending);
    _worker->post(
        {.kind = kind, .pending = pending, .link = link, .use = use, .run = std::move(run)});
}

// The ready-made reads hand the read's own task over (see job()).

QCoro::Task<AccountingRead<RowList<QuarvoComptaAccountingDocumentModel>>>
AccountingWorker::invoices(QString kind, QuarvoComptaInvoiceQuery query)
{
    return read<RowList<QuarvoComptaAccountingDocumentModel>>(
        std::move(kind), [query = std::move(query)](AccountingReadContext &context) {
            return AccountingReads::invoices(context, query);
        });
}

QCoro::Task<AccountingRead<QuarvoComptaInvoiceFigures>>
AccountingWorker::invoiceFigures(QString kind, QuarvoComptaInvoiceQuery query)
{
    // A std::function, since the two branches make lambdas of different types. The first shares
    // ownership of the memory, so it stays valid for as long as the job does, and takes linkId
    // now, on the interface thread, so that the figures are asked for under the link the call was
    // made with.
    std::function<QuarvoComptaInvoiceFigures(AccountingReadContext &)> figures;
    if (InvoiceFiguresMemory::keeps(query))
        figures = [memory = _invoiceFigures, query = std::move(query),
                   linkId = QuarvoCompta::linkId](AccountingReadContext &context) {
            return memory->figures(context, query, linkId);
        };
    else
        figures = [query = std::move(query)](AccountingReadContext &context) {
            return AccountingReads::invoiceFigures(context, query);
        };
    return read<QuarvoComptaInvoiceFigures>(std::move(kind), std::move(figures));
}

QCoro::Task<AccountingRead<RowList<QuarvoComptaCustomerModel>>>
AccountingWorker::customers(QString kind, QuarvoComptaCustomerQuery query)
{
    // The setting is read here, on the interface thread.
    if (!query.showAll)
        query.showAll = setting::data->customer.showAll;
    return read<RowList<QuarvoComptaCustomerModel>>(
        std::move(kind), [query](AccountingReadContext &context) {
            return AccountingReads::customers(context, query);
        });
}

QCoro::Task<AccountingRead<QuarvoComptaCustomerFigures>>
AccountingWorker::customerFigures(QString kind, QuarvoComptaCustomerQuery query)
{
    // Settled before the query is copied into the lambda: left unset, it would be read as false on
    // the worker thread.
    if (!query.showAll)
        query.showAll = setting::data->customer.showAll;
    return read<QuarvoComptaCustomerFigures>(
        std::move(kind), [query](AccountingReadContext &context) {
            return AccountingReads::customerFigures(context, query);
        });
}
