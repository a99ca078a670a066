/*
 * Picks the NOVA number or the SIRET by the company settings, strips its blanks and then validates
 * it. The prefix is joined only to a number that passed, so checkComplement2 need only test for an
 * empty text.
 */
#include "app/data/paymentrequest/PaymentRequest.h"

#include "app/data/settings/SettingData.h"
#include "common/core/validators/business.h"

namespace {

QString withoutBlanks(const QString &text)
{
    QString compact = text.trimmed();
    // Blanks inside the number go too: "123 456 789" becomes "123456789".
    compact.removeIf([](QChar c) { return c.isSpace(); });
    return compact;
}

} // namespace

QString PaymentRequest::getComplement2()
{
    const SettingCompanyData &company = setting::data->company;
    if (company.usenova) {
        const QString nova = withoutBlanks(company.numnova);
        return business::isValidNumNova(nova) ? QStringLiteral("SAP") + nova : QString();
    }
    const QString siret =
        withoutBlanks(business::getSIRET(company.numsiren, company.numsiret, QString()));
    return business::isValidNumSIRET(siret) ? QStringLiteral("SIR") + siret : QString();
}

bool PaymentRequest::checkComplement2()
{
    return !getComplement2().isEmpty();
}
