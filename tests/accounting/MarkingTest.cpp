// The only writes into the accounting file: the URSSAF columns of one invoice or customer,
// by Id, with every other column left byte for byte as it was.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QDateTime>

namespace {

const QDateTime sentAt(QDate(2024, 4, 2), QTime(15, 4, 5, 678));

// The row's columns other than `written`, as stored.
QStringList untouched(QStringList snapshot, const QStringList &written)
{
    snapshot.removeIf([&](const QString &column) {
        return std::any_of(written.cbegin(), written.cend(),
                           [&](const QString &name) { return column.startsWith(name + u'='); });
    });
    return snapshot;
}

const QStringList invoiceColumns{QStringLiteral("UrssafApiPaymentRequest"),
                                 QStringLiteral("UrssafApiPaymentRequestDate"),
                                 QStringLiteral("UrssafApiIdDemandePaiement")};
const QStringList customerColumns{QStringLiteral("UrssafApiRegistration"),
                                  QStringLiteral("UrssafApiRegistrationDate"),
                                  QStringLiteral("UrssafApiIdClient")};

class MarkingTest : public AccountingTest
{
protected:
    MarkingTest()
        : m(AccountingScenarios::offeredInvoiceMatrix(db))
    {
        connect();
    }

    qint64 count(const QString &table)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong();
    }
    // The invoice of Id `id` as a request made from it knows it (a missing row: an empty
    // number).
    RequestInvoice requestInvoice(qint64 id)
    {
        const QString sql = QStringLiteral("SELECT [%1] FROM [BOOKDOCUMENT] WHERE [Id] = ?");
        return {.id = id,
                .number = db.scalar(sql.arg(QStringLiteral("DocumentRef")), {id}).toString(),
                .customer = db.scalar(sql.arg(QStringLiteral("Id_Ref")), {id}).toLongLong()};
    }

    OfferedInvoiceMatrix m;
};

TEST_F(MarkingTest, MarkingAnInvoiceWritesItsUrssafColumnsOnly)
{
    const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);

    EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::markAsSent(
                  m.plain, QStringLiteral("8f1d7c2e-0000-4000-8000-000000000042"), sentAt),
              QuarvoComptaWriteResult::written);

    const QStringList after = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);
    EXPECT_EQ(untouched(after, invoiceColumns), untouched(before, invoiceColumns))
        << "every other column, Mod_Date included, byte-identical";
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiPaymentRequest=integer:1")));
    EXPECT_TRUE(
        after.contains(QStringLiteral("UrssafApiPaymentRequestDate=text:2024-04-02 15:04:05.678")));
    EXPECT_TRUE(after.contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:8f1d7c2e-0000-4000-8000-000000000042")));

    QuarvoComptaAccountingDocumentDataSet offered;
    offered.fill();
    EXPECT_EQ(offered.rowOfId(m.plain), nullptr) << "no longer offered";
    EXPECT_EQ(offered.length(), m.offeredIds().size() - 1);
}

// An invoice that is no longer offered is not marked: the caller learns it, nothing changes.
TEST_F(MarkingTest, AnInvoiceNoLongerOfferedIsNotMarked)
{
    for (qint64 id :
         {m.alreadyMarked, m.fullyPaid, m.archived, m.deleted, qint64(999999), qint64(-1)}) {
        const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(
            QuarvoComptaAccountingDocumentDataSet::markAsSent(id, QStringLiteral("x"), sentAt),
            QuarvoComptaWriteResult::notFound)
            << id;
        EXPECT_EQ(snapshot(QStringLiteral("BOOKDOCUMENT"), id), before) << id;
    }
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size()) << "no row created";
}

// The send road's write-back: URSSAF holds the request, so the invoice is marked whatever
// became of it since it was offered; only a row that no longer exists is not.
TEST_F(MarkingTest, AnAcceptedRequestIsRecordedWhateverBecameOfTheInvoice)
{
    for (qint64 id : {m.plain, m.fullyPaid, m.archived, m.deleted}) {
        const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                      requestInvoice(id), QStringLiteral("dp-1"), sentAt),
                  QuarvoComptaWriteResult::written)
            << id;
        const QStringList after = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(untouched(after, invoiceColumns), untouched(before, invoiceColumns)) << id;
        EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-1"))) << id;
    }
    for (qint64 id : {qint64(999999), qint64(-1)})
        EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                      requestInvoice(id), QStringLiteral("x"), sentAt),
                  QuarvoComptaWriteResult::notFound);
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size()) << "no row created";
}

// A request stores no identity of its accounting file: under its invoice Id another file holds
// another invoice, which its number or its customer tells apart, and which is never marked.
TEST_F(MarkingTest, AnotherInvoiceUnderTheRequestsInvoiceIdIsNotMarked)
{
    const RequestInvoice own = requestInvoice(m.plain);
    struct Case
    {
        const char *what;
        RequestInvoice request;
        RequestInvoiceRow found;
    };
    const Case cases[] = {
        {"the request's invoice", own, RequestInvoiceRow::same},
        {"its customer not known", {own.id, own.number, -1}, RequestInvoiceRow::same},
        {"another number", {own.id, own.number + u'7', own.customer}, RequestInvoiceRow::other},
        {"another customer", {own.id, own.number, m.otherCustomer}, RequestInvoiceRow::other},
        {"no such row", {999999, own.number, own.customer}, RequestInvoiceRow::missing},
    };
    const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(c.request), c.found);
        if (c.found != RequestInvoiceRow::other)
            continue;
        EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(
                      c.request, QStringLiteral("dp-of-another-file"), sentAt),
                  QuarvoComptaWriteResult::otherRow);
        EXPECT_EQ(snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain), before);
    }
}

TEST_F(MarkingTest, AnInvoiceGoneBetweenReadingAndWritingIsNotMarked)
{
    QuarvoComptaAccountingDocumentDataSet offered;
    offered.fill();
    QuarvoComptaAccountingDocumentModel row = *offered.rowOfId(m.plain);
    db.execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {m.plain});
    row.UrssafApiPaymentRequest = true;

    EXPECT_FALSE(offered.updateStoredRow(row));
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size() - 1) << "never inserted";
}

TEST_F(MarkingTest, RecordsNotReadFromTheFileAreNeverWritten)
{
    QuarvoComptaAccountingDocumentDataSet invoices;
    EXPECT_FALSE(invoices.updateStoredRow(QuarvoComptaAccountingDocumentHelper::New()));
    QuarvoComptaCustomerDataSet customers;
    EXPECT_FALSE(customers.updateStoredRow(QuarvoComptaCustomerHelper::New()));
    QuarvoComptaAccountingDocumentDetailDataSet lines;
    lines.fill();
    ASSERT_TRUE(lines.isNotEmpty());
    EXPECT_FALSE(lines.updateStoredRow(lines.rows()[0])) << "the lines have nothing to write";

    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size());
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 2);
}

TEST_F(MarkingTest, TheRegistrationWriteBackWritesTheCustomersUrssafColumnsOnly)
{
    const QStringList before = snapshot(QStringLiteral("CUSTOMER"), m.customer);

    EXPECT_EQ(QuarvoComptaCustomerDataSet::writeRegistration(m.customer,
                                                             QStringLiteral("client-0042"), sentAt),
              QuarvoComptaWriteResult::written);

    const QStringList after = snapshot(QStringLiteral("CUSTOMER"), m.customer);
    EXPECT_EQ(untouched(after, customerColumns), untouched(before, customerColumns));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiRegistration=integer:1")));
    EXPECT_TRUE(
        after.contains(QStringLiteral("UrssafApiRegistrationDate=text:2024-04-02 15:04:05.678")));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiIdClient=text:client-0042")));

    QuarvoComptaCustomerDataSet customers;
    customers.registrationState = CustomersListRegistrationStates::registered;
    customers.fill();
    customers.filterExec();
    ASSERT_EQ(customers.length(), 1);
    EXPECT_EQ(customers.rows()[0].Id, m.customer);
    EXPECT_EQ(customers.rows()[0].UrssafApiIdClient, QStringLiteral("client-0042"));
}

TEST_F(MarkingTest, AnArchivedCustomerIsNotWrittenBack)
{
    db.execute(QStringLiteral("UPDATE [CUSTOMER] SET [Archived] = 1 WHERE [Id] = ?"),
               {m.otherCustomer});
    const QStringList before = snapshot(QStringLiteral("CUSTOMER"), m.otherCustomer);
    EXPECT_EQ(QuarvoComptaCustomerDataSet::writeRegistration(m.otherCustomer,
                                                             QStringLiteral("client"), sentAt),
              QuarvoComptaWriteResult::notFound);
    EXPECT_EQ(snapshot(QStringLiteral("CUSTOMER"), m.otherCustomer), before);
}

} // namespace
