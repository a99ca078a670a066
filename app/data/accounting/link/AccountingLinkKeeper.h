#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Keeps the accounting link usable for the whole run, driven by the shell's tick (every
// 500 ms once the start-up has finished); each step runs off the interface thread and one at
// a time:
//
//  - while no file is connected, the link is tried again (QuarvoCompta::connectAsync): a file
//    the accounting program held locked at start-up, or one that came back, is linked by
//    itself once it can be read;
//  - once connected, a linked file replaced since it was linked is examined and linked anew
//    (QuarvoCompta::followFileOnDisk) before any other step reads or writes it;
//  - while the connected file was found busy by a read (reportBusy), it is checked again, and
//    once readable the figures are read again (onReadable);
//  - once connected, the copy of the company numbers runs once when due: the start-up found
//    the file but could not read it, or a file became the link after the start-up (linkMade);
//    then whose file it is is read (AccountingProvider);
//    the local records kept without the GUID of their accounting record take it once per
//    linking (`keysAdoption`; a pass that could not read the file runs again at the next
//    tick); and the writes of URSSAF references the file is owed are made (`owedWrites`),
//    every few seconds while some are left;
//  - when nothing else is due, the file written in place and left for two seconds is followed
//    by what changed in it (AccountingFileChanges): the tables another program changed are told
//    (onFileChanged), whose file it is judged again when its companies or user files did, and
//    the adoption runs again when other tables did; the application's own writes change
//    nothing of that. A file no longer readable there is examined as at start-up.
//
// Interface thread.
class AccountingLinkKeeper
{
public:
    // The least time between two runs of the owed writes.
    static constexpr int pendingWritesIntervalMs = 2000;
    // How long after a linking anew, an adoption or another program's changes the memory their
    // reads freed is given back to the system (the heap keeps it otherwise: a few hundred
    // megabytes a linking of a large file).
    static constexpr int freedMemoryDelayMs = 5000;

    // What the accounting file is owed, kept by the own rows it belongs to (set by the
    // application: OwedAccountingWrites): how many writes, and a run that makes them and gives
    // how many it wrote. Nothing is written while unset.
    struct OwedWrites
    {
        std::function<int()> count;
        std::function<QCoro::Task<int>()> writeAll;
    };
    OwedWrites owedWrites;
    // Once per linking, before the owed writes: the local records kept without the GUID of
    // their accounting record take it from the linked file (set by the application:
    // AccountingKeysAdoption). False when the pass could not read the file (the accounting
    // program held it): it runs again at the next tick; again too once another program changed
    // the tables it reads. Nothing runs while unset.
    std::function<QCoro::Task<bool>()> keysAdoption;
    // Another program changed these tables of the linked file (AccountingFileChanges): what
    // reads them should read again (the shell asks for a refresh).
    std::function<void(const QStringList &)> onFileChanged;

    static AccountingLinkKeeper &shared();

    // The start-up's step: the link, then the company numbers when a file is linked.
    QCoro::Task<> startUp();
    // One tick of the shell: starts the step that is due, if none runs.
    void tick();

    // A file became the link after the start-up, by any road (QuarvoCompta::linked): the
    // company numbers are copied from it as at start-up (only while no NOVA number is set), at
    // once when no step runs, else at the next tick.
    void linkMade();
    // A read found the linked file busy: it is checked again from the next tick on.
    void reportBusy();
    // The busy file can be read again: everything that reads it should read again (the shell
    // asks for a refresh). Also called when owed writes were made.
    std::function<void()> onReadable;
    // Why the file cannot be linked changed (QuarvoCompta::lastFailure): the shell redraws
    // what says it.
    std::function<void()> onFailureChanged;

    // A step runs now.
    bool working() const { return _working; }
    // The copy of the company numbers is still to run: the start-up found the file but could
    // not read it, or a file was linked since.
    bool companyStepDue() const { return _companyStepDue; }
    bool busyReported() const { return _busy; }
    // Looks at the file written in place that found tables another program changed, since the
    // last reset.
    int changesFollowed() const { return _changesFollowed; }

    // Back to the state of a new run (tests run several starts).
    void reset();

private:
    // Why the file was not linked, as the home page last told it.
    struct FailureSeen
    {
        std::optional<FailureKind> failure;
        QString refusal;
    };

    AccountingLinkKeeper() = default;
    QCoro::Task<> run(std::function<QCoro::Task<>()> step);
    QCoro::Task<> companyStep();
    QCoro::Task<> reconnect();
    QCoro::Task<> followFileOnDisk();
    QCoro::Task<> followChanges();
    void releaseFreedMemoryLater();
    void releaseFreedMemoryWhenDue();
    static FailureSeen failureSeen();
    void tellFailureChanged(const FailureSeen &before) const;
    QCoro::Task<> checkBusyFile();
    QCoro::Task<> writePending();
    QCoro::Task<> adoptKeys();

    bool _working = false;
    bool _companyStepDue = false;
    bool _busy = false;
    QElapsedTimer _sinceWrites;
    // Since the last step whose reads freed much memory; invalid when none is to be given back.
    QElapsedTimer _releaseFrom;
    // The linking whose records took their GUIDs (0: none yet).
    quint64 _keysAdoptedFor = 0;
    int _changesFollowed = 0;
    // Counts the runs, so that a run left by reset() does not clear the flag of a later one.
    int _generation = 0;
};
