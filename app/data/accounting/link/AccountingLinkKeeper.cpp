#include "app/data/accounting/link/AccountingLinkKeeper.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/accounting/link/AccountingFileChanges.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "host/platform/Platform.h"

#include <QThreadPool>

AccountingLinkKeeper &AccountingLinkKeeper::shared()
{
    static AccountingLinkKeeper keeper;
    return keeper;
}

QCoro::Task<> AccountingLinkKeeper::startUp()
{
    const int generation = _generation;
    _working = true;
    co_await QuarvoCompta::connectAsync();
    if (generation == _generation) {
        // Found but unreadable (locked, damaged): the copy waits for the file.
        _companyStepDue = QuarvoCompta::connected || QuarvoCompta::lastFailure.has_value();
        if (QuarvoCompta::connected)
            co_await companyStep();
    }
    if (generation == _generation)
        _working = false;
}

void AccountingLinkKeeper::tick()
{
    releaseFreedMemoryWhenDue();
    if (_working)
        return;
    if (!QuarvoCompta::connected) {
        run([this] { return reconnect(); });
        return;
    }
    // Replaced since it was linked: examined and linked anew before anything else reads or
    // writes it.
    if (QuarvoCompta::fileOnDisk() == QuarvoCompta::FileOnDisk::replaced) {
        run([this] { return followFileOnDisk(); });
        return;
    }
    if (_busy) {
        run([this] { return checkBusyFile(); });
        return;
    }
    if (_companyStepDue) {
        run([this] { return companyStep(); });
        return;
    }
    // A damaged own file is no longer written: the debts it holds could not be cleared.
    const bool ownDamaged = OwnDatabaseDamage::found();
    if (!ownDamaged && keysAdoption && _keysAdoptedFor != QuarvoCompta::linkId) {
        run([this] { return adoptKeys(); });
        return;
    }
    if (!ownDamaged && owedWrites.count && owedWrites.writeAll &&
        (!_sinceWrites.isValid() || _sinceWrites.elapsed() >= pendingWritesIntervalMs)) {
        // Counted every few seconds only: it reads the own database.
        _sinceWrites.start();
        if (owedWrites.count() > 0) {
            run([this] { return writePending(); });
            return;
        }
    }
    // Written in place since it was last looked at, once its writes settled (an accounting
    // program that writes for minutes, an import, is followed once), and the first digests of a
    // linking (the adoption takes them itself when it runs first).
    if (AccountingFileChanges::shared().due())
        run([this] { return followChanges(); });
}

void AccountingLinkKeeper::linkMade()
{
    _companyStepDue = true;
    // A step under way (the reconnection that made this link) runs the copy after it, or the
    // next tick does.
    if (!_working)
        run([this] { return companyStep(); });
}

void AccountingLinkKeeper::reportBusy()
{
    _busy = true;
}

QCoro::Task<> AccountingLinkKeeper::run(std::function<QCoro::Task<>()> step)
{
    const int generation = _generation;
    _working = true;
    co_await step();
    if (generation == _generation)
        _working = false;
}

QCoro::Task<> AccountingLinkKeeper::companyStep()
{
    const bool done = co_await QuarvoComptaCompanyUtils::copyRegistrationNumbers();
    if (!done)
        co_return;
    _companyStepDue = false;
    // Whose file it is, once its numbers were copied when none were set: the home page says
    // when it is another provider's.
    co_await AccountingProvider::ofLinkedFile();
}

QCoro::Task<> AccountingLinkKeeper::reconnect()
{
    const FailureSeen before = failureSeen();
    // A link made here calls QuarvoCompta::linked: the shell refreshes everything.
    const bool linked = co_await QuarvoCompta::connectAsync();
    tellFailureChanged(before);
    if (linked) {
        releaseFreedMemoryLater();
        _busy = false;
        if (_companyStepDue)
            co_await companyStep();
    }
}

QCoro::Task<> AccountingLinkKeeper::followFileOnDisk()
{
    const FailureSeen before = failureSeen();
    // A file linked anew calls QuarvoCompta::linked (the shell refreshes everything, the
    // company step is due); one let go or refused is told by the home page.
    if (co_await QuarvoCompta::followFileOnDisk())
        releaseFreedMemoryLater();
    tellFailureChanged(before);
}

void AccountingLinkKeeper::releaseFreedMemoryLater()
{
    _releaseFrom.start();
}

void AccountingLinkKeeper::releaseFreedMemoryWhenDue()
{
    if (!_releaseFrom.isValid() || _releaseFrom.elapsed() < freedMemoryDelayMs)
        return;
    _releaseFrom.invalidate();
    QThreadPool::globalInstance()->start([] { platform::ReleaseFreedMemory(); });
}

QCoro::Task<> AccountingLinkKeeper::followChanges()
{
    const AccountingFileChanges::Look look = co_await AccountingFileChanges::shared().look();
    // Held by the accounting program: checked again until it lets go, then read again.
    if (look.locked)
        _busy = true;
    if (look.unreadable) {
        // Damaged, or no longer an accounting file: examined as a file put there anew.
        const FailureSeen before = failureSeen();
        co_await QuarvoCompta::examineAgain();
        tellFailureChanged(before);
        co_return;
    }
    if (look.changed.isEmpty())
        co_return;
    ++_changesFollowed;
    releaseFreedMemoryLater();
    const auto changed = [&look](const QString &table) {
        return look.changed.contains(table, Qt::CaseInsensitive);
    };
    // Whose file it is, when its companies or user files changed: judged again from them.
    const bool provider = changed(QStringLiteral("COMPANY")) || changed(QStringLiteral("USERFILE"));
    // The records kept without their GUID look again in the tables they are read from (the
    // adoption's memory tells which of them found none in those tables as they were).
    if (look.changed.size() > (changed(QStringLiteral("COMPANY")) ? 1 : 0))
        _keysAdoptedFor = 0;
    if (onFileChanged)
        onFileChanged(look.changed);
    if (provider) {
        co_await QuarvoComptaCompanyUtils::copyRegistrationNumbers();
        co_await AccountingProvider::readNow(QStringLiteral("link.provider.changed"));
    }
}

AccountingLinkKeeper::FailureSeen AccountingLinkKeeper::failureSeen()
{
    return {QuarvoCompta::lastFailure, QuarvoCompta::refusal};
}

void AccountingLinkKeeper::tellFailureChanged(const FailureSeen &before) const
{
    if ((QuarvoCompta::lastFailure != before.failure || QuarvoCompta::refusal != before.refusal) &&
        onFailureChanged)
        onFailureChanged();
}

QCoro::Task<> AccountingLinkKeeper::checkBusyFile()
{
    const QuarvoCompta::Examination found = co_await QuarvoCompta::checkConnectAsync();
    if (found.locked() || !QuarvoCompta::connected)
        co_return;
    _busy = false;
    if (onReadable)
        onReadable();
}

QCoro::Task<> AccountingLinkKeeper::writePending()
{
    _sinceWrites.start();
    const std::function<QCoro::Task<int>()> writeAll = owedWrites.writeAll;
    const int written = co_await writeAll();
    if (written > 0 && onReadable)
        onReadable();
}

QCoro::Task<> AccountingLinkKeeper::adoptKeys()
{
    const quint64 link = QuarvoCompta::linkId;
    const int generation = _generation;
    const std::function<QCoro::Task<bool>()> adopt = keysAdoption;
    const bool done = co_await adopt();
    // A pass that could not read the file runs again at the next tick.
    if (done && generation == _generation)
        _keysAdoptedFor = link;
    releaseFreedMemoryLater();
}

void AccountingLinkKeeper::reset()
{
    ++_generation;
    _working = false;
    _companyStepDue = false;
    _busy = false;
    _sinceWrites.invalidate();
    _releaseFrom.invalidate();
    _keysAdoptedFor = 0;
    _changesFollowed = 0;
}
