#include "app/screens/settings/SettingNumbersCheck.h"

#include "app/data/accounting/company/ProviderNumberText.h"

#include <QStringList>

#include <array>

namespace {

// One number of the settings, with how many digits it has and how the user calls it.
struct CheckedSettingNumber
{
    QString SettingCompanyData::*field;
    qsizetype digits;
    const char *name;
};

const std::array<CheckedSettingNumber, 3> checkedSettingNumbers{{
    {&SettingCompanyData::numnova, ProviderNumberText::novaDigits, "Le n° d'agrément NOVA"},
    {&SettingCompanyData::numsiren, ProviderNumberText::sirenDigits, "Le n° SIREN"},
    {&SettingCompanyData::numsiret, ProviderNumberText::establishmentDigits,
     "Le code établissement"},
}};

// The digits typed in a field that keeps digits and blanks.
qsizetype typedDigitCount(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c >= u'0' && c <= u'9' ? 1 : 0;
    return count;
}

} // namespace

QString SettingNumbersCheck::refusal(const SettingCompanyData &typed,
                                     const SettingCompanyData &opened)
{
    QStringList lines;
    for (const CheckedSettingNumber &number : checkedSettingNumbers) {
        const QString &text = typed.*number.field;
        if (text == opened.*number.field || text.trimmed().isEmpty())
            continue;
        // The field keeps digits and blanks only.
        const qsizetype count = typedDigitCount(text);
        if (count == number.digits)
            continue;
        lines.append(QStringLiteral("%1 doit avoir %2 chiffres (il en a %3).")
                         .arg(QString::fromUtf8(number.name))
                         .arg(number.digits)
                         .arg(count));
    }
    return lines.join(u'\n');
}

QString SettingNumbersCheck::refusalTitle()
{
    return QStringLiteral("Numéro incomplet\u00A0!");
}
