/*
 * Checks that the lines stored in PAYMENT_REQUEST_DETAIL follow the accounting invoice they come
 * from. Rebuild tests change BOOKDOCUMENTDETAIL through the accounting builder, call rebuild() and
 * compare what is stored. Lines are matched by IdInvoiceDetail: known ones are updated in place,
 * new ones inserted and missing ones deleted, all or nothing. The accounting file has to be linked
 * with openAccounting() before the first rebuild. The last tests cover finding or adding a row,
 * deleting, and copying file Ids from the invoice lines.
 */
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/UnusableAmountError.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/sql/SqlError.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

#include <sqlite3.h>

namespace {

// An accounting invoice with home-service lines, and a saved request made from it.
class PaymentRequestLinesTest : public PaymentRequestTest
{
protected:
    void SetUp() override
    {
        customer = accounting.addCustomer().person("M.", "DUPONT", "Jean").insert();
        item = accounting.addItem().homeService(true).insert();
        invoice = accounting.addInvoice().customer(customer).insert();
        PaymentRequestModel r = request(1, -1, invoice);
        r.CodeServiceType = QStringLiteral("10");
        r.CodeActivity = QStringLiteral("A");
        r.BeginDate = at(2024, 2, 1);
        r.EndDate = at(2024, 2, 29);
        // store() works on its own copy, so the Id is put back here; rebuild() and storedLines()
        // both depend on it to find the request's lines.
        r.Id = store(r);
        saved = r;
    }

    // The rebuild as the edit dialog's save makes it: with the invoice's lines read before.
    int rebuild()
    {
        // A new data set is read on each call, so changes made to the invoice since the last
        // rebuild are seen. Without fill() the list would be empty, which the rebuild takes as an
        // invoice that lost all its lines.
        QuarvoComptaAccountingDocumentDetailDataSet invoiceLines(accountingFile(), saved.IdInvoice);
        invoiceLines.fill();
        return PaymentRequestDetailUtils::rebuildFromInvoice(saved, invoiceLines.rows());
    }

    // price x quantity at 20 % VAT.
    qint64 addLine(double price, double quantity)
    {
        // The price is before tax: 50 x 2 gives 100 without tax, 20 of VAT and 120 with tax.
        return accounting.addLine(invoice)
            .item(item)
            .price(price)
            .quantity(quantity)
            .vatRate(20)
            .insert();
    }

    // The stored lines of the request in Id order: "Id/IdInvoiceDetail".
    QStringList storedLines()
    {
        // The row Id is part of the text, so a line deleted and inserted again shows as a change
        // even when its invoice line is the same.
        QStringList lines;
        for (const RowMap &row : own->query("SELECT [Id], [IdInvoiceDetail] FROM "
                                            "[PAYMENT_REQUEST_DETAIL] WHERE [IdRequest] = ? "
                                            "ORDER BY [Id]",
                                            {saved.Id}))
            lines.append(row.value(u"Id").toString() + u'/' +
                         row.value(u"IdInvoiceDetail").toString());
        return lines;
    }

    qint64 customer = -1;
    qint64 item = -1;
    qint64 invoice = -1;
    PaymentRequestModel saved;
};

// Gives the form storedLines() uses: line(4, 9) is "4/9".
QString line(qint64 id, qint64 invoiceLine)
{
    return QString::number(id) + u'/' + QString::number(invoiceLine);
}

} // namespace

TEST_F(PaymentRequestLinesTest, rebuildCopiesTheInvoiceLinesWithTheRequestPeriod)
{
    const qint64 first = addLine(50, 2);
    const qint64 second = addLine(25, 1.5);
    openAccounting();

    EXPECT_EQ(rebuild(), 2);

    PaymentRequestDetailDataSet lines(saved.Id);
    ASSERT_EQ(lines.fill(), 2);
    const PaymentRequestDetailModel &a = lines.rows()[0];
    EXPECT_EQ(a.IdInvoiceDetail, first);
    EXPECT_EQ(a.IdRequest, saved.Id);
    EXPECT_EQ(a.Unit, QStringLiteral("HEURE"));
    // addLine() sets no service codes or period, so these values, like the dates below, can only
    // come from the saved request.
    EXPECT_EQ(a.CodeServiceType, QStringLiteral("10"));
    EXPECT_EQ(a.CodeActivity, QStringLiteral("A"));
    EXPECT_EQ(a.BeginDate, at(2024, 2, 1));
    EXPECT_EQ(a.EndDate, at(2024, 2, 29));
    EXPECT_DOUBLE_EQ(a.Quantity, 2);
    // The unit price is stored with tax: 50 x 1.2 = 60. The tolerance of 0.005 is half a cent.
    EXPECT_NEAR(a.UnitTTC, 60, 0.005);
    EXPECT_NEAR(a.TotalHT, 100, 0.005);
    EXPECT_NEAR(a.TotalTTC, 120, 0.005);
    EXPECT_NEAR(a.TotalTVA, 20, 0.005);
    // 36 characters is the length of a GUID written with hyphens and no braces.
    EXPECT_EQ(a.IdKey.size(), 36);
    const PaymentRequestDetailModel &b = lines.rows()[1];
    EXPECT_EQ(b.IdInvoiceDetail, second);
    // 25 x 1.5 = 37.5 before tax, and 37.5 x 1.2 = 45.
    EXPECT_NEAR(b.TotalTTC, 45, 0.005);
}

TEST_F(PaymentRequestLinesTest, rebuildFollowsLinesGainedAndLost)
{
    const qint64 first = addLine(50, 2);
    const qint64 second = addLine(25, 1);
    openAccounting();
    rebuild();
    const QStringList initial = storedLines();
    ASSERT_EQ(initial.size(), 2);
    // The row Ids are kept from the first rebuild to show later that those lines were updated
    // rather than replaced.
    const qint64 firstLine = initial[0].section(u'/', 0, 0).toLongLong();
    const qint64 secondLine = initial[1].section(u'/', 0, 0).toLongLong();

    // Gained a line, and the first one changed: both kept (updated), one inserted.
    const qint64 third = addLine(10, 1);
    accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Quantity = 3 WHERE Id = ?", {first});
    // Changed in memory only: the rebuild takes the code from the model it is given, and every
    // line must receive it, including those whose invoice line did not change.
    saved.CodeServiceType = QStringLiteral("20");
    EXPECT_EQ(rebuild(), 3);
    const QStringList gained = storedLines();
    ASSERT_EQ(gained.size(), 3);
    EXPECT_EQ(gained[0], line(firstLine, first));
    EXPECT_EQ(gained[1], line(secondLine, second));
    // The Id of the inserted row is not known beforehand, so only its invoice line is compared.
    EXPECT_EQ(gained[2].section(u'/', 1), QString::number(third));
    PaymentRequestDetailDataSet lines(saved.Id);
    lines.fill();
    EXPECT_DOUBLE_EQ(lines.rows()[0].Quantity, 3);
    for (const PaymentRequestDetailModel &l : lines.rows())
        EXPECT_EQ(l.CodeServiceType, QStringLiteral("20"));

    // Lost the second line: only that one is deleted.
    accounting.execute("DELETE FROM BOOKDOCUMENTDETAIL WHERE Id = ?", {second});
    EXPECT_EQ(rebuild(), 2);
    EXPECT_EQ(storedLines(), QStringList({gained[0], gained[2]}));

    // Lost every line: the request keeps none; other requests' lines stay.
    own->execute("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdRequest], [IdInvoiceDetail]) "
                 "VALUES (?, ?)",
                 {saved.Id + 100, first});
    accounting.execute("DELETE FROM BOOKDOCUMENTDETAIL WHERE Id_BookDocument = ?", {invoice});
    EXPECT_EQ(rebuild(), 0);
    EXPECT_TRUE(storedLines().isEmpty());
    // The remaining row belongs to request saved.Id + 100, yet names the same invoice line as one
    // just deleted. The deletion therefore has to be limited to the request, not merely to the
    // invoice line.
    EXPECT_EQ(count("PAYMENT_REQUEST_DETAIL"), 1);
}

TEST_F(PaymentRequestLinesTest, failedRebuildLeavesTheStoredLinesAsTheyWere)
{
    const qint64 first = addLine(50, 2);
    addLine(25, 1);
    openAccounting();
    rebuild();
    // The snapshot holds all columns, so an update that survived the failure would show even if
    // the row Ids were unchanged.
    const QStringList before = tableSnapshot("PAYMENT_REQUEST_DETAIL");

    // An update, an insert and a deletion are due; the deletion fails last.
    accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Quantity = 4 WHERE Id = ?", {first});
    accounting.execute("DELETE FROM BOOKDOCUMENTDETAIL WHERE Id != ?", {first});
    addLine(10, 1);
    // RAISE(ABORT) undoes only the statement that fired the trigger. Writes made earlier in the
    // transaction would remain, so the rebuild itself has to roll back for the snapshot to match.
    own->execute("CREATE TRIGGER [fail_delete] BEFORE DELETE ON [PAYMENT_REQUEST_DETAIL] "
                 "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    EXPECT_THROW(rebuild(), SqlError);
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST_DETAIL"), before);
    // A transaction left open would hold up the next rebuild on this same connection.
    EXPECT_FALSE(own->inTransaction());

    // An insert that fails (after the updates ran) is undone the same way.
    own->execute("DROP TRIGGER [fail_delete]");
    own->execute("CREATE TRIGGER [fail_insert] BEFORE INSERT ON [PAYMENT_REQUEST_DETAIL] "
                 "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    // The same changes are still due, because the first failed rebuild stored nothing.
    EXPECT_THROW(rebuild(), SqlError);
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST_DETAIL"), before);
    EXPECT_FALSE(own->inTransaction());
}

// Far more lines than SQLite lets one condition per id hold: the stale lines go with one
// bound list, and the whole rebuild is one transaction.
TEST_F(PaymentRequestLinesTest, anInvoiceOfTwoThousandLinesIsRebuiltInOneTransaction)
{
    QList<qint64> kept;
    QList<qint64> stale;
    {
        // The rows must be committed before rebuild() reads them, since it uses another
        // connection, and SQLite does not show uncommitted rows across separate connections.
        AccountingDbBuilder::Transaction transaction(accounting);
        for (int i = 0; i < 1500; ++i)
            kept.append(addLine(10 + i % 7, 1));
        // The stale lines are added after the kept ones and so have the higher Ids; the later
        // deletion by Id >= stale.first() relies on this.
        for (int i = 0; i < 1200; ++i)
            stale.append(addLine(5, 2));
        transaction.commit();
    }
    openAccounting();
    ASSERT_EQ(rebuild(), 2700);
    const QStringList before = storedLines();

    // 1 200 lines gone, 500 new, and the kept ones changed.
    QList<qint64> added;
    {
        AccountingDbBuilder::Transaction transaction(accounting);
        accounting.execute("DELETE FROM BOOKDOCUMENTDETAIL WHERE Id >= ?", {stale.first()});
        // Runs before the new lines are added, so the kept lines get quantity 2 and the new ones
        // keep 1.
        accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Quantity = 2");
        for (int i = 0; i < 500; ++i)
            added.append(addLine(20, 1));
        transaction.commit();
    }
    int commits = 0;
    // SQLite calls the hook at each commit on this connection. The lambda captures nothing, as a C
    // function pointer requires, so the counter travels through the void pointer.
    sqlite3_commit_hook(
        own->handle(),
        [](void *count) {
            ++*static_cast<int *>(count);
            // Zero lets the commit go on; any other value would turn it into a rollback.
            return 0;
        },
        &commits);
    // 1500 kept lines and 500 added ones make 2000.
    EXPECT_EQ(rebuild(), 2000);
    // The connection outlives the local counter, so the hook is removed before a later commit
    // could write to a variable that is gone.
    sqlite3_commit_hook(own->handle(), nullptr, nullptr);
    // Outside a transaction each writing statement commits by itself, so a count of 1 shows that
    // the updates, inserts and deletions went together.
    EXPECT_EQ(commits, 1);

    const QStringList after = storedLines();
    ASSERT_EQ(after.size(), 2000);
    EXPECT_EQ(after.mid(0, 1500), before.mid(0, 1500)) << "the kept lines keep their rows";
    EXPECT_EQ(after.last().section(u'/', 1), QString::number(added.last()));
    PaymentRequestDetailDataSet lines(saved.Id);
    lines.fill();
    EXPECT_DOUBLE_EQ(lines.rows()[0].Quantity, 2);
}

// An amount read as infinity, or beyond what an invoice holds, refuses the rebuild before
// anything is written: it never reaches PAYMENT_REQUEST_DETAIL.
TEST_F(PaymentRequestLinesTest, anAmountARequestCannotCarryRefusesTheRebuild)
{
    const qint64 first = addLine(50, 2);
    addLine(25, 1);
    openAccounting();
    rebuild();
    const QStringList before = tableSnapshot("PAYMENT_REQUEST_DETAIL");

    // 1e309 is beyond the largest double, about 1.8e308, and is read as infinity. 1.7e308 is still
    // finite, but times 2 it overflows. 1e12 with quantity 2 is an ordinary number, refused only
    // for its size.
    const struct
    {
        const char *what;
        const char *change;
    } cases[] = {
        {"a price of 1e309", "UPDATE BOOKDOCUMENTDETAIL SET Price = 1e309 WHERE Id = ?"},
        {"a price of -1e309", "UPDATE BOOKDOCUMENTDETAIL SET Price = -1e309 WHERE Id = ?"},
        {"a quantity of 1e309", "UPDATE BOOKDOCUMENTDETAIL SET Quantity = 1e309 WHERE Id = ?"},
        {"1.7e308 twice",
         "UPDATE BOOKDOCUMENTDETAIL SET Price = 1.7e308, Quantity = 2 WHERE Id = ?"},
        {"beyond the bound", "UPDATE BOOKDOCUMENTDETAIL SET Price = 1e12 WHERE Id = ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts both amounts back to usable values, so that each case fails by its own change and
        // not by one left from the case before.
        accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Price = 50, Quantity = 2 WHERE Id = ?",
                           {first});
        accounting.execute(c.change, {first});
        addLine(10, 1); // an insert would be due too
        EXPECT_THROW(rebuild(), UnusableAmountError);
        // The extra lines pile up from case to case, yet none may be stored, since the refusal
        // comes before the first write.
        EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST_DETAIL"), before);
        EXPECT_FALSE(own->inTransaction());
    }
}

TEST_F(PaymentRequestLinesTest, rowOfIdInvoiceDetailFindsOrAdds)
{
    PaymentRequestDetailDataSet lines(saved.Id);
    lines.fill();
    ASSERT_TRUE(lines.isEmpty());
    // An unknown invoice line adds a row in the insert state, with its GUID already made, and
    // makes it the current row. The returned reference is to the row in the set, so the links
    // assigned below are what post() stores.
    PaymentRequestDetailModel &added = lines.rowOfIdInvoiceDetail(77);
    EXPECT_EQ(added.state, sqlDataSetStates::insert);
    EXPECT_EQ(added.IdKey.size(), 36);
    EXPECT_EQ(lines.length(), 1);
    EXPECT_EQ(lines.currentIndex, 0);
    added.IdInvoiceDetail = 77;
    added.IdRequest = saved.Id;
    lines.post();

    PaymentRequestDetailDataSet again(saved.Id);
    again.fill();
    PaymentRequestDetailModel &found = again.rowOfIdInvoiceDetail(77);
    EXPECT_EQ(found.state, sqlDataSetStates::update);
    // Comparing addresses shows that the row found is the one held by the set, not a copy.
    EXPECT_EQ(&found, again.rowOfIndex(0));
    EXPECT_EQ(again.length(), 1);
    // 78 is not stored, so the same call now adds a second row and the current index moves to 1.
    EXPECT_EQ(again.rowOfIdInvoiceDetail(78).state, sqlDataSetStates::insert);
    EXPECT_EQ(again.length(), 2);
    EXPECT_EQ(again.currentIndex, 1);
}

TEST_F(PaymentRequestLinesTest, sqlDeleteWithoutConditionRestartsTheIds)
{
    for (int i = 0; i < 3; ++i)
        own->execute("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdRequest]) VALUES (?)", {i});
    // The three rows have IdRequest 0, 1 and 2; the condition removes one of them, which leaves
    // two for the call without a condition.
    EXPECT_EQ(PaymentRequestDetailUtils::sqlDelete("[IdRequest]=?", {1}), 1);
    EXPECT_EQ(PaymentRequestDetailUtils::sqlDelete({}), 2);
    own->execute("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdRequest]) VALUES (?)", {9});
    // The first rows used Ids 1 to 3, so getting 1 again shows that numbering restarted instead of
    // going on at 4.
    EXPECT_EQ(own->lastInsertRowId(), 1);
}

TEST_F(PaymentRequestLinesTest, setIdFileFromComptaFollowsTheInvoiceLines)
{
    const qint64 otherFile = accounting.addUserFile().title("B").insert();
    const qint64 first = addLine(50, 2);
    const qint64 moved = addLine(25, 1);
    accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Id_File = ? WHERE Id = ?",
                       {otherFile, moved});
    // The three rows cover a line in the default file, a line moved to another file and an Id,
    // 9999, that matches no invoice line. All start with IdFile 0, which the relink has to
    // replace.
    own->execute("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdInvoiceDetail], [IdFile]) VALUES "
                 "(?, 0), (?, 0), (9999, 0)",
                 {first, moved});
    // The invoice lines as the backup reads them before it relinks.
    openAccounting();
    QuarvoComptaAccountingDocumentDetailDataSet invoiceLines(
        accountingFile(), -1, {.defaultFilters = false, .orderBy = false, .tableOnly = true});
    invoiceLines.fill();
    // The count includes the row without a match, as that one is written too.
    EXPECT_EQ(PaymentRequestDetailUtils::setIdFileFromCompta(invoiceLines.idFilesById()), 3);
    QList<qint64> files;
    for (const RowMap &row :
         own->query("SELECT [IdFile] FROM [PAYMENT_REQUEST_DETAIL] ORDER BY [Id]"))
        files.append(row.value(u"IdFile").toLongLong());
    // A row whose invoice line is unknown gets -1 instead of keeping its former file Id.
    EXPECT_EQ(files, QList<qint64>({accounting.defaultUserFile(), otherFile, -1}));
}
