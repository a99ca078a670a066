#include "tests/support/accounting/AccountingScenarios.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <optional>

namespace {

// A company row; the select reads the rows by CompanyName, then Name.
qint64 addCompany(AccountingDbBuilder &db, const char *companyName, const char *number,
                  const char *siren, const char *siret, std::optional<qint64> file = std::nullopt)
{
    CompanyDraft draft =
        db.addCompany()
            .companyName(QString::fromUtf8(companyName))
            .person(QStringLiteral("Mme"), QStringLiteral("Martin"), QStringLiteral("Hélène"))
            .address(QStringLiteral("8 place Bellecour"), QStringLiteral("69002"),
                     QStringLiteral("Lyon"))
            .registrationNo(QString::fromUtf8(number))
            .siren(QString::fromUtf8(siren))
            .siret(QString::fromUtf8(siret));
    if (file)
        draft.file(*file);
    return draft.insert();
}

} // namespace

CompanyRecordScenario AccountingScenarios::companyWithSpacedNumber(AccountingDbBuilder &db)
{
    AccountingDbBuilder::Transaction transaction(db);
    CompanyRecordScenario s;
    s.taken = addCompany(db, "Services Martin", "SAP 123 456 789", "123456789", "12345678900018");
    s.rows = {{s.taken, true,
               QStringLiteral("\"SAP 123 456 789\" without SAP and spaces: 9 characters")}};
    s.expectedNova = QStringLiteral("123456789");
    s.expectedSiren = QStringLiteral("123456789");
    s.expectedSiret = QStringLiteral("12345678900018");
    s.expectedEstablishmentCode = QStringLiteral("00018");
    transaction.commit();
    return s;
}

CompanyRecordScenario AccountingScenarios::companyNumberAfterSkippedRows(AccountingDbBuilder &db)
{
    AccountingDbBuilder::Transaction transaction(db);
    CompanyRecordScenario s;
    const qint64 ignored =
        addCompany(db, "A Modèle", "SAP 111 222 333", "111222333", "11122233300011", -1);
    const qint64 lowerCase =
        addCompany(db, "B Minuscules", "sap 123 456 7890", "222333444", "22233344400012");
    const qint64 short8 = addCompany(db, "C Court", "12345678", "333444555", "33344455500013");
    s.taken = addCompany(db, "D Services", "SAP 987 654 321", "987654321", "98765432100014");
    const qint64 later =
        addCompany(db, "E Suivante", "SAP 555 666 777", "555666777", "55566677700015");
    s.rows = {
        {ignored, false, QStringLiteral("Id_File -1: never read, although sorted first")},
        {lowerCase, false, QStringLiteral("10 digits, \"sap\" in lower case")},
        {short8, false, QStringLiteral("8 characters")},
        {s.taken, true, QStringLiteral("first usable number in CompanyName order")},
        {later, false, QStringLiteral("after the taken row: not looked at")},
    };
    s.expectedNova = QStringLiteral("987654321");
    s.expectedSiren = QStringLiteral("987654321");
    s.expectedSiret = QStringLiteral("98765432100014");
    s.expectedEstablishmentCode = QStringLiteral("00014");
    transaction.commit();
    return s;
}

CompanyRecordScenario AccountingScenarios::companyWithoutUsableNumber(AccountingDbBuilder &db)
{
    AccountingDbBuilder::Transaction transaction(db);
    CompanyRecordScenario s;
    const qint64 ignored =
        addCompany(db, "A Modèle", "SAP 111 222 333", "111222333", "11122233300011", -1);
    const qint64 lowerCase =
        addCompany(db, "B Minuscules", "sap 123 456 7890", "222333444", "22233344400012");
    const qint64 short8 = addCompany(db, "C Court", "12345678", "333444555", "33344455500013");
    const qint64 empty = addCompany(db, "D Sans numéro", "", "444555666", "44455566600014");
    s.rows = {
        {ignored, false, QStringLiteral("Id_File -1: never read")},
        {lowerCase, false, QStringLiteral("10 digits, \"sap\" in lower case")},
        {short8, false, QStringLiteral("8 characters")},
        {empty, false, QStringLiteral("no number")},
    };
    transaction.commit();
    return s;
}
