// Which row of a linked accounting file is a local customer's, or a request's invoice: where
// the evidence kept and the row disagree, the row is another record.

#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/accounting/invoice/RequestInvoice.h"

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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.local.match(c.row), c.found);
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
