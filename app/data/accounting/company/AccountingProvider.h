#pragma once

#include "app/data/accounting/company/LinkedProvider.h"
#include "common/core/failures/OutsideFailure.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What the linked accounting file is to the data folder's provider (LinkedProvider), for the
// screens: its companies read on the accounting worker once per linking (again after a read
// that failed), judged against the settings in force at each call, so that settings changed
// to another provider's numbers make the file acted on again. Interface thread.
namespace AccountingProvider {

// Reads the linked file's companies unless they were read for this linking (a read under way
// is joined); unknown while no file is linked or when they cannot be read. Never throws.
QCoro::Task<LinkedProvider> ofLinkedFile();
// What the linked file is now, for an action that cannot be undone: its companies read afresh
// on the accounting worker, whatever was read before (the file may have been edited while
// linked). `unread` says why they could not be read (held by the accounting program, damaged,
// none linked): the action is then refused, never taken as "unknown". What was read replaces
// what this linking knew. `kind` names the action's reading on the worker (one per record
// acted on: a newer reading of the same kind supersedes an older one, which is then unread).
struct ProviderNow
{
    LinkedProvider provider;
    std::optional<FailureKind> unread;
};
QCoro::Task<ProviderNow> readNow(QString kind);
// From what was read for this linking, without reading: unknown when nothing was.
LinkedProvider known();
// The name of the company of the linked file (as read for this linking) that has `numbers`
// (LinkedProvider: the first number both know agrees); "" when none or nothing was read.
QString companyNameOf(const SettingCompanyData &numbers);
// Forgets what was read (a new run, in tests).
void forget();

// Called once a read for a linking ended (the shell redraws what says it). None by default.
inline std::function<void()> judged;

} // namespace AccountingProvider
