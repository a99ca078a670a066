#pragma once

#include "app/data/settings/ProviderRecords.h"
#include "app/data/settings/SettingData.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// The URSSAF credentials are the provider's whose numbers they were last confirmed for, and
// only those confirmed (SettingCredentialsData). When the provider's numbers become others, by
// whatever road (Paramètres, the copy from a linked accounting file, a restore, the store
// edited), nothing goes to URSSAF until the user says whether the stored credentials are the
// new numbers' provider's: the same provider (its numbers corrected: credentials and data
// kept) or another one. Credentials other than those confirmed for the folder, by whatever
// road they came (the pair an earlier release shared, FolderCredentials), are asked about
// likewise: "Non" leaves them unused and asks the folder's own. A data folder serves one provider:
// another one is refused while the folder holds customers registered or payment requests of the
// first (the refusal says how to serve it from another data folder); in a folder that holds none,
// the credentials are forgotten and the new provider's are asked for. Only the start of the client
// identifier is ever shown, never the secret.
namespace CredentialsQuestion {

enum class Answer {
    // "Oui": the same provider, its numbers corrected.
    same,
    // "Non": another provider.
    other,
    // "Annuler", or the context gone: nothing decided.
    cancel,
};

// How the numbers asked about are named: those in force by the name they were copied with or
// the linked file's company that has them; those typed in Paramètres as typed, by their
// numbers alone.
enum class Named { inForce, typed };

// Whether `numbers` (typed, or in force) are to be confirmed before the stored credentials
// serve them: credentials are stored, `numbers` hold a whole NOVA number or SIREN, and they
// are not those the credentials were last confirmed for.
bool asked(const SettingCompanyData &numbers);
// Whether the credentials held are to be confirmed for the numbers in force: asked(), or those
// numbers are confirmed but for other credentials.
bool askedInForce();
// Asks it over `context` ("Identifiants Urssaf"), naming the provider of `numbers` (its name
// when known, its numbers as people write them), the start of the client identifier stored and
// the provider they were confirmed for.
QCoro::Task<Answer> ask(QPointer<QWidget> context, SettingCompanyData numbers,
                        Named named = Named::inForce);
// The question's texts, for the tests and the screen tour.
QString questionText(const SettingCompanyData &numbers, Named named = Named::inForce);
QString questionDetails();

// "Another provider" for `numbers`: true, after telling why over `context`, when the data
// folder holds customers registered or payment requests (or could not be read); the numbers in
// force then go back to those of the folder's provider when they are known. False at once when
// it holds none.
QCoro::Task<bool> refusedAsAnother(QPointer<QWidget> context, SettingCompanyData numbers,
                                   Named named = Named::inForce);
// The refusal's title.
QString refusalTitle();
// The refusal of the provider of `numbers` in a folder holding `held` (none: it could not be
// read), `numbersPutBack` when the folder's provider's numbers were put back in force.
ShowInformationOptions refusal(const std::optional<ProviderRecords> &held,
                               const SettingCompanyData &numbers, bool numbersPutBack,
                               Named named = Named::inForce);

// The credentials held confirmed for the numbers in force (the shared pair of an earlier
// release then becomes the folder's own); false when the answer could not be stored.
QCoro::Task<bool> confirmInForce();

// Forgets the stored credentials (the secure store's and the ones in use), the token and the
// provider they were confirmed for, so that nothing goes to URSSAF under the previous
// provider's name. `keepNumbers`: the provider stays the folder's, only its credentials go.
QCoro::Task<void> forgetStored(bool keepNumbers = false);

// How the numbers in force stand after settle().
enum class Settled {
    // The stored credentials serve them (confirmed before, or now), or none are stored.
    served,
    // Another provider: the credentials were forgotten (and, when asked, new ones entered).
    forgotten,
    // Nothing may go to URSSAF now: not answered, refused, or no number to name.
    unserved,
};
// Before a call to URSSAF: when the stored credentials do not serve the numbers in force, the
// question over `context`, then what its answer does (`openLogin`: the new provider's
// credentials asked for in "Connexion à l'Urssaf" once the old ones are forgotten).
QCoro::Task<Settled> settle(QPointer<QWidget> context, bool openLogin = true);

// In "Connexion à l'Urssaf", before credentials are stored and tested: settle() when the
// stored ones are to be confirmed for the numbers in force (asked), or when the credentials
// held, not confirmed for the folder, are to be tested as they are (`typedId` and
// `typedSecret` the fields' contents); without numbers in force, those typed are taken for
// whichever provider the numbers will name (they are asked about then). The login is not
// opened again.
QCoro::Task<Settled> settleBeforeTyped(QPointer<QWidget> context, QString typedId,
                                       QString typedSecret);
// Credentials typed and stored in "Connexion à l'Urssaf" (after settleBeforeTyped) serve the
// numbers in force: recorded so unless they already do.
void confirmTyped();

// The client identifier as it is shown: its first characters only.
QString clientIdStart(const QString &clientId);

} // namespace CredentialsQuestion
