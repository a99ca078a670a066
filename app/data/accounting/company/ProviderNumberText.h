#pragma once

#include <QString>
#include <QStringView>

// A provider's NOVA, SIREN or SIRET number as people and programs write it, read as its digits:
// blanks of any kind (non-breaking ones too), dots, dashes and slashes between the digits, a
// "SAP" prefix in any case, a "N°" or "No" before it. Text after the number is let go only when
// it holds no other digit (the number would no longer be the only one read).
namespace ProviderNumberText {

// Digits of the NOVA and SIREN numbers, of a SIRET, of the establishment code that completes a
// SIREN into a SIRET.
inline constexpr qsizetype novaDigits = 9;
inline constexpr qsizetype sirenDigits = 9;
inline constexpr qsizetype siretDigits = 14;
inline constexpr qsizetype establishmentDigits = 5;

// The digits of the one number written in `text`; "" when there is none, when digits follow
// after other text, or when there are more than a SIRET has (never a long scan of a huge text).
QString digitsOf(QStringView text);
// The digits of `text` when they are exactly `count`, else "".
QString digitsOf(QStringView text, qsizetype count);

// As people write it: groups of three digits ("123 456 789"), a SIRET's establishment code as
// a group of five after its SIREN ("123 456 789 00012"); other digits as they are.
QString written(const QString &digits);

// `text` cut to `length` characters for reading (its blanks made single), "…" marking a cut.
// Only the start of a huge text is looked at.
QString readable(const QString &text, qsizetype length = 60);

} // namespace ProviderNumberText
