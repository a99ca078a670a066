#pragma once

#include "common/core/database/DataFolderIdentity.h"

#include <QString>

#include <QCoroTask>

// The URSSAF credentials of the data folder in use. They are kept in the secure store under
// keys named after the folder's identity (DataFolderIdentity, "client-id@<identity>"), never
// after its path, so that a folder moved, renamed, copied or restored from the disk keeps them
// and no other folder ever reads them. What earlier releases left is taken over once:
// - the pair kept under the folder's path ("client-id@<data root>") by the folder found at that
//   path, written under its identity and removed under the path;
// - the pair shared between every folder ("client-id") by the first folder that starts with
//   it beside the numbers that release served it with (its settings' NOVA number or SIREN),
//   written under its identity and removed under the shared keys. Any other folder reads it
//   only as credentials to confirm (CredentialsQuestion), and takes it over once the user did.
// A folder whose confirmation names credentials the secure store no longer holds for it, or
// whose secure store cannot be read, says why (reason()).
namespace FolderCredentials {

enum class Source {
    // None held: the folder never had any (or start-up has not read them yet).
    none,
    // The folder's own (its identity's keys, taken over or copied there when needed).
    own,
    // The pair an earlier release shared, read for the folder without being its own yet.
    shared,
    // The folder's confirmation names credentials the secure store does not hold for it (a
    // folder moved or copied by an earlier release, a folder restored on another computer).
    missing,
    // The secure store could not be read.
    unreadable,
};

// At start-up, once the folder's identity is settled (`folder`, DataFolderIdentity::settle)
// and the settings are read: reads its credentials into ApiAccess, taking over what earlier
// releases left (see above), a copy's from the folder it was copied from when it has none of
// its own. `dataRoot` is the folder earlier releases named the pair after. A confirmation
// written by an earlier release, which named no credentials, is bound to those it was written
// beside (the folder's own pair, or the shared pair taken over). The record ApiAccess must
// outlive the task.
QCoro::Task<void> load(DataFolderIdentity::Settled folder, QString dataRoot);

Source source();
// The credentials held are the shared pair of an earlier release, not the folder's own yet.
bool holdsSharedPair();
// Why the folder holds no credentials, for the status bar after "Déconnecté"; "" when it
// holds some or never had any.
QString shortReason();
// The same, told in "Connexion à l'Urssaf"; "" when nothing is to be told.
QString reason();

// The credentials held were just confirmed for the folder: the shared pair, when held, becomes
// the folder's own (written under its identity and removed under the shared keys).
QCoro::Task<void> confirmed();

// Forgets what the last load found (a new run).
void reset();

} // namespace FolderCredentials
