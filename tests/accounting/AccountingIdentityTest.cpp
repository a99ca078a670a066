// Which row of a linked accounting file is a local customer's, or a request's invoice: where
// the evidence kept and the row disagree, the row is another record.

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/accounting/invoice/RequestInvoice.h"
#include "app/data/backup/BackupIdentities.h"

#include <gtest/gtest.h>

namespace {

const QString martinKey = QStringLiteral("6c1f4a00-0000-1000-8000-00000000a005");

QuarvoComptaCustomerModel accountingRow(const QString &key, const QString &name,
                                        const QString &foreName, const QString &idClient = {})
{
    QuarvoComptaCustomerModel row;
    row.Id = 5;
    row.IdKey = key;
    row.Code = QStringLiteral("C0005");
    row.Name = name;
    row.ForeName = foreName;
    row.UrssafApiIdClient = idClient;
    return row;
}

} // namespace

TEST(AccountingIdentityTest, aCustomerIsNeverTakenForARowTheEvidenceContradicts)
{
    using Match = AccountingCustomerMatch;
    const AccountingCustomerIdentity keyed{.id = 5,
                                           .key = martinKey,
                                           .code = QStringLiteral("C0005"),
                                           .name = QStringLiteral("MARTIN"),
                                           .idClient = QStringLiteral("urssaf-martin"),
                                           .lastName = QStringLiteral("MARTIN"),
                                           .firstName = QStringLiteral("Paul")};
    // Kept by an earlier release: only the person's names.
    const AccountingCustomerIdentity named{
        .id = 5, .lastName = QStringLiteral("MARTIN"), .firstName = QStringLiteral("Jeanne Marie")};
    struct Case
    {
        const char *what;
        AccountingCustomerIdentity local;
        QuarvoComptaCustomerModel row;
        Match found;
    };
    const Case cases[] = {
        {"its record", keyed, accountingRow(martinKey, "MARTIN", "Paul"), Match::same},
        {"its record, renamed", keyed, accountingRow(martinKey, "DUPONT", "Paul"), Match::same},
        {"its record, registered under its client id", keyed,
         accountingRow(martinKey, "MARTIN", "Paul", "urssaf-martin"), Match::same},
        {"a copy of its record registered for another person", keyed,
         accountingRow(martinKey, "LEROY", "Anne", "urssaf-leroy"), Match::other},
        {"a row without GUID", keyed, accountingRow({}, "MARTIN", "Paul"), Match::other},
        {"another record", keyed,
         accountingRow(QStringLiteral("6c1f4a00-0000-1000-8000-00000000b005"), "MARTIN", "Paul"),
         Match::other},
        {"names: the same person", named, accountingRow(martinKey, "Martin", "Jeanne Marie"),
         Match::same},
        {"names: one of her first names", named, accountingRow(martinKey, "Martin", "Jeanne"),
         Match::likely},
        {"names: first name not known", named, accountingRow(martinKey, "Martin", ""),
         Match::likely},
        {"names: another first name", named, accountingRow(martinKey, "Martin", "Paul"),
         Match::other},
        {"names: another family name", named, accountingRow(martinKey, "Leroy", "Jeanne"),
         Match::other},
        // A company's row: its CompanyName alone, no person name.
        {"its record made a company's", keyed, accountingRow(martinKey, "", ""), Match::other},
        {"names: a company's row", named, accountingRow(martinKey, "", ""), Match::other},
        {"names: no family name, another first name", named, accountingRow(martinKey, "", "Paul"),
         Match::other},
        {"names: no family name, her first name", named, accountingRow(martinKey, "", "Jeanne"),
         Match::likely},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.local.match(c.row), c.found);
    }
}

// URSSAF's references go onto a row only when the whole evidence agrees: a copy of the file
// keeps the GUIDs of the people it renamed, and a company's row names nobody.
TEST(AccountingIdentityTest, referencesGoOnlyOntoARowWhoseNamesAgree)
{
    const AccountingCustomerIdentity dubois{.id = 5,
                                            .key = martinKey,
                                            .code = QStringLiteral("C0005"),
                                            .name = QStringLiteral("DUBOIS"),
                                            .idClient = QStringLiteral("urssaf-dubois"),
                                            .lastName = QStringLiteral("Dubois"),
                                            .useName = QStringLiteral("Martin"),
                                            .firstName = QStringLiteral("Claire")};
    struct Case
    {
        const char *what;
        QuarvoComptaCustomerModel row;
        bool holds;
    };
    const Case cases[] = {
        {"her record", accountingRow(martinKey, "DUBOIS", "Claire"), true},
        {"her record under her use name", accountingRow(martinKey, "Martin", "Claire"), true},
        {"her record, its name lengthened", accountingRow(martinKey, "Dubois-Lefèvre", "Claire"),
         true},
        {"her record, another first name typed", accountingRow(martinKey, "Dubois", "Cl."), true},
        {"her record, registered under her id",
         accountingRow(martinKey, "DUBOIS", "Claire", "urssaf-dubois"), true},
        {"her record given to another person", accountingRow(martinKey, "PETIT", "Luc"), false},
        {"her record registered for someone else",
         accountingRow(martinKey, "DUBOIS", "Claire", "urssaf-petit"), false},
        {"her record made a company's", accountingRow(martinKey, "", ""), false},
        {"another record", accountingRow({}, "DUBOIS", "Claire"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dubois.holdsWholly(c.row), c.holds);
    }
}

TEST(AccountingIdentityTest, aRequestKeptWithItsInvoicesGuidIsNeverARowWithoutOne)
{
    const RequestInvoice request{.id = 7,
                                 .key = QStringLiteral("0b7d2e00-0000-1000-8000-000000000007"),
                                 .number = QStringLiteral("FA0007")};
    QuarvoComptaAccountingDocumentModel row;
    row.Id = 7;
    row.DocumentRef = QStringLiteral("FA0007");
    EXPECT_EQ(request.check(row).row, RequestInvoiceRow::other);
    row.IdKey = request.key;
    EXPECT_EQ(request.check(row).row, RequestInvoiceRow::same);
}

// A backup writes a request's invoice as its record's GUID only when that is surely its invoice:
// the GUID it kept, else the linked file's row whose values are the request's and whose GUID no
// other row has, never another provider's.
TEST(AccountingIdentityTest, aBackupWritesTheGuidOfARequestsOwnInvoiceOnly)
{
    const QString fileKey = QStringLiteral("0b7d2e00-0000-1000-8000-000000000007");
    const QString keptKey = QStringLiteral("0b7d2e00-0000-1000-8000-0000000000a7");
    BackupAccountingIdentities file;
    file.invoices.insert(
        7, {fileKey, QStringLiteral("FA0007"), 5, QStringLiteral("2026-05-12 00:00:00.000")});
    file.invoices.insert(8, {QStringLiteral("0b7d2e00-0000-1000-8000-000000000008"),
                             QStringLiteral("FA0008"), 5, QVariant()});
    file.invoices.insert(9, {QStringLiteral("0b7d2e00-0000-1000-8000-000000000008"),
                             QStringLiteral("FA0009"), 5, QVariant()});
    const std::optional<QDate> day = QDate(2026, 5, 12);
    const std::vector<BackupLocalRequest> requests = {
        {1, {.id = 7, .key = keptKey, .number = QStringLiteral("FA0007")}},
        {2, {.id = 7, .number = QStringLiteral("FA0007"), .customer = 5, .date = day}},
        {3, {.id = 7, .number = QStringLiteral("B-0001"), .customer = 5, .date = day}},
        {4, {.id = 8, .number = QStringLiteral("FA0008"), .customer = 5}},
    };
    const BackupIdentities linked = BackupIdentities::of({}, requests, file, false);
    EXPECT_EQ(linked.requestInvoiceKeys.getGuidFromId(1), keptKey) << "the GUID it kept";
    EXPECT_EQ(linked.requestInvoiceKeys.getGuidFromId(2), fileKey) << "its invoice, by values";
    EXPECT_EQ(linked.requestInvoiceKeys.getGuidFromId(3), QString()) << "another invoice";
    EXPECT_EQ(linked.requestInvoiceKeys.getGuidFromId(4), QString()) << "a GUID two rows share";
    const BackupIdentities anotherProvider = BackupIdentities::of({}, requests, file, true);
    EXPECT_EQ(anotherProvider.requestInvoiceKeys.getGuidFromId(1), keptKey);
    EXPECT_EQ(anotherProvider.requestInvoiceKeys.getGuidFromId(2), QString());
}
