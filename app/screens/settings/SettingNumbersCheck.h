#pragma once

#include "app/data/settings/SettingData.h"

#include <QString>

// The provider's numbers typed in the settings, checked on "Ok": a NOVA number or a SIREN of
// 9 digits, an establishment code of 5, or nothing yet. Only the numbers changed since the
// dialog opened are checked: one stored by an earlier release stays until it is typed again.
namespace SettingNumbersCheck {

// Why "Ok" is refused, one line per number wrong ("Le n° SIREN doit avoir 9 chiffres (il en a
// 8)."); "" when every number may be stored.
QString refusal(const SettingCompanyData &typed, const SettingCompanyData &opened);
// The title of that refusal.
QString refusalTitle();

} // namespace SettingNumbersCheck
