#include "common/core/validators/BankValidator.h"
#include "common/core/validators/CellPhoneValidator.h"
#include "common/core/validators/business.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *text;
    bool valid;
};

TEST(CellPhoneValidator, acceptsCompactFrenchMobileNumbersOnly)
{
    const Case cases[] = {
        {"0612345678", true},
        {"0712345678", true},
        {"+33612345678", true},
        {"+33712345678", true},
        {"06 12 34 56 78", false},
        {"0512345678", false},
        {"0033612345678", false},
        {"061234567", false},
        {"06123456789", false},
        {"+3361234567", false},
        {"", false},
        {"06.12.34.56.78", false},
        // The whole text is the number: a line end pasted after it is not.
        {"0612345678\n", false},
        {"+33612345678\r\n", false},
        {"\n0612345678", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CellPhoneValidator::validate(QString::fromLatin1(c.text)), c.valid);
    }
}

TEST(BankValidator, checksTheFormOfIbanAndBic)
{
    const Case ibans[] = {
        {"FR1212345678901234567890123", true},
        {"FR7630006000011234567890189", true},
        {"fr7630006000011234567890189", true},
        {"DE89370400440532013000", true},
        {"AB12CDEF1234567", true},
        {"AB12CDEF123456", false},
        {"AB12CDEF1234567890123456789012345", false},
        {"FR12 1234 5678", false},
        {"FR7630006000011234567890189 ", false},
        {"FR7630006000011234567890189\n", false},
        {"FR7630006000011234567890189\r\n", false},
        {"1276300060000112345678901", false},
        {"", false},
    };
    for (const Case &c : ibans) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankValidator::validateIBAN(QString::fromLatin1(c.text)), c.valid);
    }
    const Case bics[] = {
        {"ABCDFRPP", true},      {"ABCDFRPPXXX", true}, {"abcdfr2a", true},
        {"ABCDFRP", false},      {"ABCDFRPPXX", false}, {"ABCD1RPP", false},
        {"ABCDFRPPXXXX", false}, {"", false},           {"BNPAFRPPXXX\n", false},
        {"BNPAFRPP\n", false},
    };
    for (const Case &c : bics) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BankValidator::validateBIC(QString::fromLatin1(c.text)), c.valid);
    }
}

TEST(business, countsCompanyNumberLengthsWithoutSpaces)
{
    EXPECT_TRUE(business::isValidNumSIRET(QStringLiteral("123 456 789 00012")));
    EXPECT_TRUE(business::isValidNumSIRET(QStringLiteral(" 12345678900012 ")));
    EXPECT_FALSE(business::isValidNumSIRET(QStringLiteral("123 456 789")));
    EXPECT_TRUE(business::isValidNumNova(QStringLiteral("SAP123456")));
    EXPECT_TRUE(business::isValidNumNova(QStringLiteral("SAP 123 456")));
    EXPECT_FALSE(business::isValidNumNova(QStringLiteral("SAP12345")));
    EXPECT_FALSE(business::isValidNumNova(QString()));
}

TEST(business, buildsTheSiretOrGivesTheFallback)
{
    const QString fallback = QStringLiteral("en cours d’attribution");
    EXPECT_EQ(
        business::getSIRET(QStringLiteral("123456789"), QStringLiteral("000"), QStringLiteral("x")),
        QStringLiteral("x"));
    EXPECT_EQ(business::getSIRET(QStringLiteral("123456789"), QStringLiteral("00012"), fallback),
              QStringLiteral("123456789 00012"));
    EXPECT_EQ(
        business::getSIRET(QStringLiteral(" 123 456 789"), QStringLiteral("00012 "), fallback),
        QStringLiteral("123 456 789 00012"));
    EXPECT_EQ(business::getSIRET(QStringLiteral("1234 5678"), QStringLiteral("00012"), fallback),
              fallback);
}

} // namespace
