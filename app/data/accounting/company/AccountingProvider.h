#pragma once

#include "app/data/accounting/company/LinkedProvider.h"

#include <QCoro/QCoroTask>

#include <functional>

// What the linked accounting file is to the data folder's provider (LinkedProvider), for the
// screens: its companies read on the accounting worker once per linking (again after a read
// that failed), judged against the settings in force at each call, so that settings changed
// to another provider's numbers make the file acted on again. Interface thread.
namespace AccountingProvider {

// Reads the linked file's companies unless they were read for this linking (a read under way
// is joined); unknown while no file is linked or when they cannot be read. Never throws.
QCoro::Task<LinkedProvider> ofLinkedFile();
// From what was read for this linking, without reading: unknown when nothing was.
LinkedProvider known();
// Forgets what was read (a new run, in tests).
void forget();

// Called once a read for a linking ended (the shell redraws what says it). None by default.
inline std::function<void()> judged;

} // namespace AccountingProvider
