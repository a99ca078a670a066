#pragma once

#include <QString>

// The last look at a JSON body before it is posted to URSSAF: what the forms refuse is never
// sent, whatever road brought it (a value stored by an earlier version, read from the
// accounting file or from a settings file edited by hand).
namespace ApiBodyCheck {

enum class Rules {
    // Every text value: printable characters only, no blanks or line ends around it.
    texts,
    // The same, and URSSAF's rules for each value of a registration (ApiRegistrationRules):
    // lengths, forms, the IBAN, the BIC and the mobile number whole, names' words one blank
    // apart.
    registration,
};

// "" when the body may be sent; else the first value refused, named for the user, and why
// ("Nom de naissance\u00A0: Espace en début ou en fin"). A body that is
// not JSON is refused too.
QString refusal(const QString &body, Rules rules);

} // namespace ApiBodyCheck
