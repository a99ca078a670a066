// The provider identifier of the service lines, from the company settings.

#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/settings/SettingData.h"

#include <gtest/gtest.h>

// Runs each case on fresh settings and checks the identifier together with its validity, which
// must be true exactly when the identifier is not empty.
TEST(ComplementTest, theChosenNumberGivesTheIdentifierOrNothing)
{
    struct Case
    {
        const char *name;
        bool usenova;
        const char *nova;
        const char *siren;
        const char *nic;
        const char *expected;
    };
    // The chosen number never falls back on the other: a NOVA of 8 digits gives nothing although
    // the SIRET is valid. Without NOVA, 123456789 and 00012 are joined into SIR12345678900012,
    // blanks removed first.
    const Case cases[] = {
        {"NOVA", true, "123456789", "", "", "SAP123456789"},
        {"NOVA with blanks", true, " 123 456 789 ", "", "", "SAP123456789"},
        {"NOVA with a tab", true, "123\t456789", "", "", "SAP123456789"},
        {"NOVA too short", true, "12345678", "123456789", "00012", ""},
        {"NOVA too long", true, "1234567890", "", "", ""},
        {"empty NOVA, valid SIRET", true, "", "123456789", "00012", ""},
        {"SIRET", false, "123456789", "123456789", "00012", "SIR12345678900012"},
        {"SIRET with blanks", false, "", "123 456 789", " 000 12", "SIR12345678900012"},
        {"SIRET with a short code", false, "123456789", "123456789", "001", ""},
        {"SIRET with a long code", false, "", "123456789", "000123", ""},
        {"no SIREN", false, "123456789", "", "00012", ""},
    };
    const std::shared_ptr<SettingData> saved = setting::data;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setting::data = std::make_shared<SettingData>();
        setting::data->company.usenova = c.usenova;
        setting::data->company.numnova = QString::fromUtf8(c.nova);
        setting::data->company.numsiren = QString::fromUtf8(c.siren);
        setting::data->company.numsiret = QString::fromUtf8(c.nic);
        EXPECT_EQ(PaymentRequest::getComplement2().toStdString(), c.expected);
        EXPECT_EQ(PaymentRequest::checkComplement2(), *c.expected != '\0');
    }
    // The settings are global, so later tests need the saved ones back; the EXPECT checks above
    // don't return early, so a mismatch still reaches this line.
    setting::data = saved;
}
