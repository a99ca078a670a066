#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"

#include <QDebug>

#include <exception>

namespace {

QString withoutSpaces(const QString &text)
{
    return text.trimmed().remove(u' ');
}

} // namespace

QString QuarvoComptaCompanyUtils::novaFromRegistrationNo(const QString &registrationNo)
{
    const QString number = withoutSpaces(registrationNo).remove(QStringLiteral("SAP"));
    return number.size() == 9 ? number : QString();
}

std::optional<CompanyRegistrationNumbers> QuarvoComptaCompanyUtils::registrationNumbersToCopy(
    const QString &currentNova, const RowList<QuarvoComptaCompanyModel> &companies)
{
    if (!withoutSpaces(currentNova).isEmpty())
        return std::nullopt;
    for (const QuarvoComptaCompanyModel &company : companies) {
        const QString nova = novaFromRegistrationNo(company.SAP_RegistrationNo);
        if (!nova.isEmpty())
            return CompanyRegistrationNumbers{nova, company.NoSIREN, company.NoSIRET};
    }
    return std::nullopt;
}

std::optional<CompanyRegistrationNumbers>
QuarvoComptaCompanyUtils::findRegistrationNumbers(const QString &currentNova)
{
    if (!QuarvoCompta::connected || !withoutSpaces(currentNova).isEmpty())
        return std::nullopt;
    try {
        QuarvoComptaCompanyDataSet companies;
        companies.fill();
        return registrationNumbersToCopy(currentNova, companies.rows());
    } catch (const std::exception &error) {
        qWarning().noquote()
            << "**ERROR (QuarvoComptaCompanyUtils.CheckCompanyRegistrationNum) => " +
                   QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

bool QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum(
    const QString &currentNova,
    const std::function<void(const CompanyRegistrationNumbers &)> &saveToSettings)
{
    const std::optional<CompanyRegistrationNumbers> numbers = findRegistrationNumbers(currentNova);
    if (!numbers || !saveToSettings)
        return false;
    saveToSettings(*numbers);
    return true;
}
