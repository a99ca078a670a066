#pragma once

#include "app/data/settings/SettingData.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

// The URSSAF credentials are the provider's: when "Ok" of the settings gives the data folder
// another provider's NOVA number or SIREN (one whole number replaced by another) while
// credentials are stored, the user says whether they are the new provider's too. Filling a
// number not known yet, or changing only the establishment code, asks nothing.
namespace CredentialsQuestion {

enum class Answer {
    // Nothing to ask, or the credentials are the new provider's: they stay.
    keep,
    // Not the new provider's: they are forgotten and the new ones entered.
    enterNew,
    // Back to the settings, nothing stored.
    cancel,
};

// Whether going from `inForce` to `typed` asks the question: credentials are stored and the
// NOVA number or the SIREN, whole on both sides, differs.
bool asked(const SettingCompanyData &inForce, const SettingCompanyData &typed);
// Asks it over `context` ("Identifiants Urssaf"); `cancel` when the context goes away.
QCoro::Task<Answer> ask(QPointer<QWidget> context);
// Forgets the stored credentials (the secure store's and the ones in use) and the token, so
// that nothing goes to URSSAF under the previous provider's name.
QCoro::Task<void> forgetStored();

} // namespace CredentialsQuestion
