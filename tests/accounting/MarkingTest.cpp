// The only writes into the accounting file: the URSSAF columns of one invoice or customer,
// by Id, with every other column left byte for byte as it was.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QDateTime>

namespace {

// Tests compare a row's stored columns before and after a write made through the invoice and
// customer data sets. The fixture fills the file from a scenario and links it; from then on the
// writes under test go through linkedFile(), while `db` looks at the same file directly. A
// snapshot lists a row as texts like "column=type:value", from which untouched() takes out the
// columns that may change, and the rest must be equal. This fixed time, with its milliseconds,
// lets the stored date be checked to the last digit.
const QDateTime sentAt(QDate(2024, 4, 2), QTime(15, 4, 5, 678));

// The row's columns other than `written`, as stored.
QStringList untouched(QStringList snapshot, const QStringList &written)
{
    // The equals sign closes the name: "UrssafApiPaymentRequest" also begins
    // "UrssafApiPaymentRequestDate", so without it, naming the first column would drop the second
    // too and could hide a change. The list is taken by value, so the caller's snapshot stays
    // whole.
    snapshot.removeIf([&](const QString &column) {
        return std::any_of(written.cbegin(), written.cend(),
                           [&](const QString &name) { return column.startsWith(name + u'='); });
    });
    return snapshot;
}

// The three columns a mark may write. A column added here is no longer compared by untouched(), so
// it needs a check of its own value.
const QStringList invoiceColumns{QStringLiteral("UrssafApiPaymentRequest"),
                                 QStringLiteral("UrssafApiPaymentRequestDate"),
                                 QStringLiteral("UrssafApiIdDemandePaiement")};
const QStringList customerColumns{QStringLiteral("UrssafApiRegistration"),
                                  QStringLiteral("UrssafApiRegistrationDate"),
                                  QStringLiteral("UrssafApiIdClient")};

class MarkingTest : public AccountingTest
{
protected:
    // The scenario's rows are inserted while `m` is initialised, before connect() in the body, so
    // the file is already filled when it is linked.
    MarkingTest()
        : m(AccountingScenarios::offeredInvoiceMatrix(db))
    {
        connect();
    }

    qint64 count(const QString &table)
    {
        // A bound parameter can stand for a value but not for a table name, so the name is put
        // into the text, within brackets.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong();
    }
    // The invoice of Id `id` as a request made from it knows it (a missing row: an empty
    // number), with its date and total when `withDateAndTotal`.
    RequestInvoice requestInvoice(qint64 id, bool withDateAndTotal = false)
    {
        // The column name is filled in by arg(), the Id is bound. For an Id without a row the
        // customer becomes 0, as the number becomes empty.
        const QString sql = QStringLiteral("SELECT [%1] FROM [BOOKDOCUMENT] WHERE [Id] = ?");
        RequestInvoice invoice{
            .id = id,
            .number = db.scalar(sql.arg(QStringLiteral("DocumentRef")), {id}).toString(),
            .customer = db.scalar(sql.arg(QStringLiteral("Id_Ref")), {id}).toLongLong()};
        if (withDateAndTotal) {
            // The default filters are turned off so that the row is found by its Id alone, whether
            // or not the invoice is still offered.
            QuarvoComptaAccountingDocumentDataSet invoices(linkedFile(), {.defaultFilters = false});
            // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
            // void. The two lines below rely on this one row.
            EXPECT_EQ(invoices.fill({.id = id}), 1);
            invoice.date = invoices.rows()[0].DocumentDate->date();
            invoice.totalTTC = invoices.rows()[0].TotalTTC;
        }
        return invoice;
    }
    static QuarvoComptaWriteResult record(const RequestInvoice &invoice, const QString &reference)
    {
        return QuarvoComptaAccountingDocumentDataSet::recordAcceptedRequest(linkedFile(), invoice,
                                                                            reference, sentAt);
    }
    QuarvoComptaWriteResult registration(qint64 customer, const QString &idClient)
    {
        // A local customer kept without the accounting identity: named as the row is.
        const QString name =
            db.scalar(QStringLiteral("SELECT [Name] FROM [CUSTOMER] WHERE [Id] = ?"), {customer})
                .toString();
        return QuarvoComptaCustomerDataSet::writeRegistration(
            linkedFile(), false, {.id = customer, .lastName = name}, idClient, sentAt);
    }

    OfferedInvoiceMatrix m;
};

TEST_F(MarkingTest, MarkingAnInvoiceWritesItsUrssafColumnsOnly)
{
    const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);

    EXPECT_EQ(
        QuarvoComptaAccountingDocumentDataSet::markAsSent(
            linkedFile(), m.plain, QStringLiteral("8f1d7c2e-0000-4000-8000-000000000042"), sentAt),
        QuarvoComptaWriteResult::written);

    const QStringList after = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);
    EXPECT_EQ(untouched(after, invoiceColumns), untouched(before, invoiceColumns))
        << "every other column, Mod_Date included, byte-identical";
    // The storage class is compared along with the value: a flag stored as the text "1" would not
    // match "integer:1".
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiPaymentRequest=integer:1")));
    EXPECT_TRUE(
        after.contains(QStringLiteral("UrssafApiPaymentRequestDate=text:2024-04-02 15:04:05.678")));
    EXPECT_TRUE(after.contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:8f1d7c2e-0000-4000-8000-000000000042")));

    QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
    offered.fill();
    EXPECT_EQ(offered.rowOfId(m.plain), nullptr) << "no longer offered";
    // Exactly one invoice has left the list; the missing row alone would not show that the others
    // are still offered.
    EXPECT_EQ(offered.length(), m.offeredIds().size() - 1);
}

// An invoice that is no longer offered is not marked: the caller learns it, nothing changes.
TEST_F(MarkingTest, AnInvoiceNoLongerOfferedIsNotMarked)
{
    // Four invoices whose rows exist but are not offered, then two Ids without a row: the answer
    // is notFound for both kinds.
    for (qint64 id :
         {m.alreadyMarked, m.fullyPaid, m.archived, m.deleted, qint64(999999), qint64(-1)}) {
        const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(QuarvoComptaAccountingDocumentDataSet::markAsSent(linkedFile(), id,
                                                                    QStringLiteral("x"), sentAt),
                  QuarvoComptaWriteResult::notFound)
            << id;
        EXPECT_EQ(snapshot(QStringLiteral("BOOKDOCUMENT"), id), before) << id;
    }
    // A row inserted under some other Id would escape the snapshots, which look at one Id each;
    // the count catches it.
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size()) << "no row created";
}

// The send road's write-back: URSSAF holds the request, so the invoice is marked whatever
// became of it since it was offered; only a row that no longer exists is not.
TEST_F(MarkingTest, AnAcceptedRequestIsRecordedWhateverBecameOfTheInvoice)
{
    // The paid, archived and deleted invoices are the ones markAsSent() answers notFound for.
    // `deleted` still has its row, otherwise nothing could be written to it.
    for (qint64 id : {m.plain, m.fullyPaid, m.archived, m.deleted}) {
        const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(record(requestInvoice(id), QStringLiteral("dp-1")),
                  QuarvoComptaWriteResult::written)
            << id;
        const QStringList after = snapshot(QStringLiteral("BOOKDOCUMENT"), id);
        EXPECT_EQ(untouched(after, invoiceColumns), untouched(before, invoiceColumns)) << id;
        EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-1"))) << id;
    }
    // Here the request has an empty number and no customer, yet the answer is notFound and not
    // otherRow: whether the row exists is settled first.
    for (qint64 id : {qint64(999999), qint64(-1)})
        EXPECT_EQ(record(requestInvoice(id), QStringLiteral("x")),
                  QuarvoComptaWriteResult::notFound);
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size()) << "no row created";
}

// Under a request's invoice Id another file holds another invoice, which the GUID kept with
// the request tells apart (two files may number, date and price their invoices alike), or,
// for a request kept without it, its number, its customer, its date or its total; it is never
// marked. Its own invoice corrected since is that invoice still.
TEST_F(MarkingTest, AnotherInvoiceUnderTheRequestsInvoiceIdIsNotMarked)
{
    // Read with date and total, so that each variant below differs from it in one known respect.
    const RequestInvoice own = requestInvoice(m.plain, true);
    RequestInvoice otherDay = own;
    otherDay.date = own.date->addDays(1);
    RequestInvoice otherTotal = own;
    // One cent more is enough to make it another invoice when no GUID was kept.
    otherTotal.totalTTC = *own.totalTTC + 0.01;
    const QString guid = db.scalar(QStringLiteral("SELECT [IdKey] FROM [BOOKDOCUMENT] WHERE "
                                                  "[Id] = ?"),
                                   {m.plain})
                             .toString();
    RequestInvoice keyed = own;
    keyed.key = guid;
    // The same values as otherTotal plus the GUID: the expected answer turns from other into
    // changed, since the record is recognised and only its total differs.
    RequestInvoice keyedOtherTotal = otherTotal;
    keyedOtherTotal.key = guid;
    // The opposite case: number, customer, date and total all agree with the row, but the GUID
    // does not, and the GUID wins.
    RequestInvoice anotherRecord = own;
    anotherRecord.key = QStringLiteral("2f7a0c00-0000-1000-8000-0000000000b2");
    struct Case
    {
        const char *what;
        RequestInvoice request;
        RequestInvoiceRow found;
    };
    // In the cases without a GUID, a value the request does not know is not held against the row:
    // leaving out the customer, or the date and total, still gives same. One known value that
    // differs gives other.
    const Case cases[] = {
        {"the request's invoice", own, RequestInvoiceRow::same},
        {"its customer not known",
         {.id = own.id, .number = own.number, .date = own.date, .totalTTC = own.totalTTC},
         RequestInvoiceRow::same},
        {"its date and total not known",
         {.id = own.id, .number = own.number, .customer = own.customer},
         RequestInvoiceRow::same},
        {"another date", otherDay, RequestInvoiceRow::other},
        {"another total", otherTotal, RequestInvoiceRow::other},
        {"another number",
         {.id = own.id, .number = own.number + u'7', .customer = own.customer},
         RequestInvoiceRow::other},
        {"another customer",
         {.id = own.id, .number = own.number, .customer = m.otherCustomer},
         RequestInvoiceRow::other},
        {"no such row",
         {.id = 999999, .number = own.number, .customer = own.customer},
         RequestInvoiceRow::missing},
        // Its GUID kept: the record decides, whatever its values.
        {"its record, as prepared", keyed, RequestInvoiceRow::same},
        {"its record, corrected since", keyedOtherTotal, RequestInvoiceRow::changed},
        {"another record of the same values", anotherRecord, RequestInvoiceRow::other},
    };
    const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(linkedFile(), c.request).row,
            c.found);
        // The write is tried for the foreign requests only. Recording a request that matches would
        // mark the row, and `before` would no longer hold for the cases that follow.
        if (c.found != RequestInvoiceRow::other)
            continue;
        EXPECT_EQ(record(c.request, QStringLiteral("dp-of-another-file")),
                  QuarvoComptaWriteResult::otherRow);
        EXPECT_EQ(snapshot(QStringLiteral("BOOKDOCUMENT"), m.plain), before);
    }
}

// A mark or a registration the row holds already (an earlier run was stopped before it could
// say so) is not written again: each is written once.
TEST_F(MarkingTest, WhatTheRowHoldsAlreadyIsNotWrittenAgain)
{
    // The triggers belong to the file and not to one connection, so they also log updates made
    // through the link. They fire even when an UPDATE stores the values already there, which
    // comparing snapshots would not reveal.
    db.execute(QStringLiteral("CREATE TABLE [QVO_TEST_WRITES] ([What] TEXT)"));
    db.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_MARKS] AFTER UPDATE ON [BOOKDOCUMENT] "
                              "BEGIN INSERT INTO [QVO_TEST_WRITES] VALUES ('mark'); END"));
    db.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_REGISTRATIONS] AFTER UPDATE ON "
                              "[CUSTOMER] BEGIN INSERT INTO [QVO_TEST_WRITES] VALUES "
                              "('registration'); END"));
    // Both runs must answer written although the second updates nothing: the answer means that the
    // row holds the mark, not that this call put it there. Writing each time would log 4 entries
    // instead of 2.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(record(requestInvoice(m.plain), QStringLiteral("dp-once")),
                  QuarvoComptaWriteResult::written);
        EXPECT_EQ(registration(m.customer, QStringLiteral("client-once")),
                  QuarvoComptaWriteResult::written);
    }
    EXPECT_EQ(count(QStringLiteral("QVO_TEST_WRITES")), 2) << "one of each";
    // Another reference is written (URSSAF's reference of the request changed).
    EXPECT_EQ(record(requestInvoice(m.plain), QStringLiteral("dp-other")),
              QuarvoComptaWriteResult::written);
    EXPECT_EQ(count(QStringLiteral("QVO_TEST_WRITES")), 3);
}

TEST_F(MarkingTest, AnInvoiceGoneBetweenReadingAndWritingIsNotMarked)
{
    QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
    offered.fill();
    // A copy, taken while the row exists, so it can still be handed to updateStoredRow() after the
    // row is gone from the file.
    QuarvoComptaAccountingDocumentModel row = *offered.rowOfId(m.plain);
    db.execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {m.plain});
    // Gives the copy a change to store, so that the refusal below is not merely a case of nothing
    // to write.
    row.UrssafApiPaymentRequest = true;

    EXPECT_FALSE(offered.updateStoredRow(row));
    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size() - 1) << "never inserted";
}

TEST_F(MarkingTest, RecordsNotReadFromTheFileAreNeverWritten)
{
    QuarvoComptaAccountingDocumentDataSet invoices(linkedFile());
    // A record made by New() was not read from the file, so there is no stored row to update, and
    // it must not be inserted instead.
    EXPECT_FALSE(invoices.updateStoredRow(QuarvoComptaAccountingDocumentHelper::New()));
    QuarvoComptaCustomerDataSet customers(linkedFile());
    EXPECT_FALSE(customers.updateStoredRow(QuarvoComptaCustomerHelper::New()));
    // With -1 in place of an invoice's Id, fill() still finds lines, as the check below confirms;
    // it also protects the access to the first row.
    QuarvoComptaAccountingDocumentDetailDataSet lines(linkedFile(), -1);
    lines.fill();
    ASSERT_TRUE(lines.isNotEmpty());
    EXPECT_FALSE(lines.updateStoredRow(lines.rows()[0])) << "the lines have nothing to write";

    EXPECT_EQ(count(QStringLiteral("BOOKDOCUMENT")), m.rows.size());
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 2);
}

TEST_F(MarkingTest, TheRegistrationWriteBackWritesTheCustomersUrssafColumnsOnly)
{
    const QStringList before = snapshot(QStringLiteral("CUSTOMER"), m.customer);

    EXPECT_EQ(registration(m.customer, QStringLiteral("client-0042")),
              QuarvoComptaWriteResult::written);

    const QStringList after = snapshot(QStringLiteral("CUSTOMER"), m.customer);
    EXPECT_EQ(untouched(after, customerColumns), untouched(before, customerColumns));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiRegistration=integer:1")));
    EXPECT_TRUE(
        after.contains(QStringLiteral("UrssafApiRegistrationDate=text:2024-04-02 15:04:05.678")));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiIdClient=text:client-0042")));

    QuarvoComptaCustomerDataSet customers(linkedFile());
    customers.registrationState = CustomersListRegistrationStates::registered;
    customers.fill();
    customers.filterExec();
    // One of the two customers remains once the filter has run: the one just registered, so the
    // written columns are also understood when read back. The rows below are reached only if there
    // is one.
    ASSERT_EQ(customers.length(), 1);
    EXPECT_EQ(customers.rows()[0].Id, m.customer);
    EXPECT_EQ(customers.rows()[0].UrssafApiIdClient, QStringLiteral("client-0042"));
}

TEST_F(MarkingTest, AnArchivedCustomerIsNotWrittenBack)
{
    db.execute(QStringLiteral("UPDATE [CUSTOMER] SET [Archived] = 1 WHERE [Id] = ?"),
               {m.otherCustomer});
    // Taken after the customer is archived; an earlier snapshot would differ by the Archived
    // column itself.
    const QStringList before = snapshot(QStringLiteral("CUSTOMER"), m.otherCustomer);
    // registration() passes the Name stored in the row, so a differing name cannot be the reason
    // for the refusal. Invoices behave differently: an accepted request is recorded even on an
    // archived one.
    EXPECT_EQ(registration(m.otherCustomer, QStringLiteral("client")),
              QuarvoComptaWriteResult::notFound);
    EXPECT_EQ(snapshot(QStringLiteral("CUSTOMER"), m.otherCustomer), before);
}

} // namespace
