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
const QString reimportedKey = QStringLiteral("6c1f4a00-0000-1000-8000-00000000c005");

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

// URSSAF's references go onto a row its keys agree on, whatever it is called now; where its
// names share nothing with those kept, the user is asked; another key is another customer.
TEST(AccountingIdentityTest, keysDecideAndNamesSharingNothingAreAskedAbout)
{
    using Judgement = AccountingCustomerJudgement;
    const AccountingCustomerIdentity dubois{.id = 5,
                                            .key = martinKey,
                                            .code = QStringLiteral("C0005"),
                                            .name = QStringLiteral("DUBOIS"),
                                            .foreName = QStringLiteral("Claire"),
                                            .idClient = QStringLiteral("urssaf-dubois"),
                                            .lastName = QStringLiteral("Dubois"),
                                            .useName = QStringLiteral("Martin"),
                                            .firstName = QStringLiteral("Claire")};
    // Registered from a company's row, the person's names typed for URSSAF.
    const AccountingCustomerIdentity acme{.id = 5,
                                          .key = martinKey,
                                          .companyName = QStringLiteral("ACME Services SARL"),
                                          .idClient = QStringLiteral("urssaf-durand"),
                                          .lastName = QStringLiteral("Durand"),
                                          .firstName = QStringLiteral("Paul")};
    auto company = [](const char *name, const QString &idClient = {}) {
        QuarvoComptaCustomerModel row = accountingRow(martinKey, "", "", idClient);
        row.CompanyName = QString::fromUtf8(name);
        return row;
    };
    struct Case
    {
        const char *what;
        AccountingCustomerIdentity local;
        QuarvoComptaCustomerModel row;
        Judgement judged;
    };
    const Case cases[] = {
        {"her record", dubois, accountingRow(martinKey, "DUBOIS", "Claire"), Judgement::same},
        {"her record under her married name", dubois,
         accountingRow(martinKey, "Lefèvre", "Claire", "urssaf-dubois"), Judgement::same},
        {"her record, a typo in her family name fixed", dubois,
         accountingRow(martinKey, "Duboiss", "Claire"), Judgement::same},
        {"her record, registered under her id", dubois,
         accountingRow(martinKey, "DUBOIS", "Claire", "urssaf-dubois"), Judgement::same},
        {"her record given to another person", dubois,
         accountingRow(martinKey, "PETIT", "Luc", "urssaf-dubois"), Judgement::question},
        {"her record made a company's", dubois, company("Boulangerie Petit"), Judgement::question},
        {"her record registered for someone else", dubois,
         accountingRow(martinKey, "DUBOIS", "Claire", "urssaf-petit"), Judgement::other},
        {"another record", dubois, accountingRow({}, "DUBOIS", "Claire"), Judgement::other},
        {"another customer's Id", dubois,
         [] {
             QuarvoComptaCustomerModel row = accountingRow(martinKey, "DUBOIS", "Claire");
             row.Id = 6;
             return row;
         }(),
         Judgement::other},
        {"a company's row registered from", acme, company("ACME Services SARL", "urssaf-durand"),
         Judgement::same},
        {"a company's row, its legal form changed", acme, company("Acme Services SAS"),
         Judgement::same},
        {"a company's row given to another company", acme, company("Garage Petit SARL"),
         Judgement::question},
        {"a company's row now a person's", acme, accountingRow(martinKey, "Petit", "Luc"),
         Judgement::question},
        // Imported again or re-created in the accounting program: a new GUID, the client
        // identifier this application wrote kept.
        {"her record imported again", dubois,
         accountingRow(reimportedKey, "DUBOIS", "Claire", "urssaf-dubois"), Judgement::same},
        {"her record imported again, renamed", dubois,
         accountingRow(reimportedKey, "Lefèvre", "Claire", "urssaf-dubois"), Judgement::same},
        {"her record imported again, given to another person", dubois,
         accountingRow(reimportedKey, "PETIT", "Luc", "urssaf-dubois"), Judgement::question},
        {"another record, without her client id", dubois,
         accountingRow(reimportedKey, "DUBOIS", "Claire"), Judgement::other},
        {"another record, registered for someone else", dubois,
         accountingRow(reimportedKey, "DUBOIS", "Claire", "urssaf-petit"), Judgement::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.local.judge(c.row), c.judged);
        EXPECT_EQ(c.local.isRow(c.row), c.judged != Judgement::other);
        // Its new GUID is taken where the names leave no question.
        EXPECT_EQ(c.local.hasNewKey(c.row),
                  c.judged == Judgement::same && c.row.IdKey == reimportedKey);
    }
}

// Names people correct in their accounting program never read as another customer; names that
// share nothing do.
TEST(AccountingIdentityTest, namesDifferWhollyOnlyWhereNothingIsShared)
{
    using Names = AccountingCustomerNames;
    auto person = [](const char *family, const char *fore) {
        return Names{.family = QString::fromUtf8(family), .fore = QString::fromUtf8(fore)};
    };
    auto company = [](const char *name) { return Names{.company = QString::fromUtf8(name)}; };
    struct Case
    {
        const char *what;
        Names kept;
        Names now;
        bool differ;
    };
    const Case cases[] = {
        {"married name", person("Martin", "Zoé"), person("Durand", "Zoé"), false},
        {"typo fixed", person("Matrin", "Zoé"), person("Martin", "Zoé"), false},
        {"particles joined", person("De La Fontaine", "Jean"), person("Delafontaine", "Pierre"),
         false},
        {"particles split", person("Delafontaine", "Jean"), person("de la Fontaine", "Luc"), false},
        {"apostrophe dropped", person("N'Diaye", "Awa"), person("NDIAYE", "Fatou"), false},
        {"case and accents", person("LEFEVRE", "helene"), person("Lefèvre", "Hélène"), false},
        {"hyphenated married name", person("Martin", "Anne"), person("Martin-Durand", "Sophie"),
         false},
        {"second first name", person("Roux", "Marie"), person("Leroy", "Anne Marie"), false},
        {"another person, only an article shared", person("Le Gall", "Zoé"),
         person("Le Roux", "Anne"), true},
        {"another person, only a single letter shared", person("Petit", "J."),
         person("Grand", "J."), true},
        {"particles dropped", person("de la Fontaine", "Jean"), person("Fontaine", "Luc"), false},
        {"particles dropped, written in one piece", person("D'Artagnan", "Jean"),
         person("Artagnan", "Luc"), false},
        // A name inside a longer one, or in another role, is another name.
        {"a longer family name", person("Martin", "Zoé"), person("Martinez", "Anne"), true},
        {"a first name inside a family name", person("Dupont", "Jean"),
         person("Jeanneau", "Claire"), true},
        {"a family name inside a longer one", person("Petit", "Marc"), person("Petitjean", "Luc"),
         true},
        {"a family name now a first name", person("Thomas", "Zoé"), person("Durand", "Thomas"),
         true},
        {"a first name now a family name", person("Moreau", "Louis"), person("Louis", "Claire"),
         true},
        {"a first name inside a longer one", person("Roux", "Jean"), person("Leroy", "Jeanne"),
         true},
        {"a person now a company", person("Martin", "Zoé"), company("Martin SARL"), true},
        {"a company now a person", company("Martin SARL"), person("Martin", "Zoé"), true},
        {"a company, its legal form changed", company("Services Martin SARL"),
         company("SAS Services Martin"), false},
        {"another company, only the legal form shared", company("Garage Petit SARL"),
         company("Boulangerie Grand SARL"), true},
        {"another company, a longer name", company("Martin SARL"), company("Martinez SARL"), true},
        {"nothing kept", Names{}, person("Petit", "Luc"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names::differWholly(c.kept, c.now), c.differ);
        EXPECT_EQ(Names::differWholly(c.now, c.kept), c.differ) << "either way";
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
