#pragma once

#include <QString>

#include <string_view>

// URSSAF's input rules for the values of a customer registration (particulier), by the path of
// their key in the body ("nomNaissance", "adressePostale.libelleVoie"): the length a value may
// have, the form it must take, and for names, words one blank apart. The customer form asks the
// same of what is typed; these hold for whatever road brought a value.
namespace ApiRegistrationRules {

// Why `text`, the value at `path`, breaks URSSAF's rules, in the form's words ("Saisie
// incorrecte", "Doit contenir 28 caractères maximum"); "" when it keeps them or no rule names
// the path.
QString refusal(std::string_view path, const QString &text);

} // namespace ApiRegistrationRules
