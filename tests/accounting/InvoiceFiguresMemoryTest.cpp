// The dashboard's invoice figures, kept by blocks of documents on the accounting worker: after
// every kind of edit another program makes to the accounting file, the figures the dashboard
// reads are those of a computation from nothing (a new worker, with nothing kept) and those of
// the data set's own statement over the whole file.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingReadContext.h"
#include "app/data/accounting/worker/AccountingTableDigests.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/accounting/worker/AccountingWorkerConnections.h"
#include "app/data/accounting/worker/InvoiceFiguresMemory.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"

#include <QCoroTask>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

// Changes the accounting file straight through `db` and compares the figures the shared worker
// gives with two computations that start from nothing. The fixture first builds a file spanning
// several blocks and remembers the Ids of a few documents, which the edits then target. Two tests
// run edits one after the other on the same file, checking after each, so a block wrongly kept
// after one edit shows at the next comparison. The other two count work instead of only comparing
// values: how many blocks a read computed, and how many digests were taken.
class InvoiceFiguresMemoryTest : public AccountingTest
{
protected:
    // The file: several blocks of 256 documents, an offered invoice `early` of the first
    // block whose life cycle holds a document `far` of the last block.
    void SetUp() override
    {
        AccountingBulk::generate(db,
                                 {.invoices = 400, .customers = 30, .seed = 11, .varied = true});
        connect();
        QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
        offered.fill();
        QList<qint64> ids;
        for (const auto &invoice : offered.rows())
            ids.append(invoice.Id);
        // The Ids are picked by position below, so they must be in ascending order whatever order
        // the data set lists its rows in.
        std::sort(ids.begin(), ids.end());
        // Enough invoices keep the picked ones distinct: with 21 Ids, second is at position 1,
        // middle at 10, moved at 14 and late at 20.
        ASSERT_GT(ids.size(), 20);
        early = ids.first();
        second = ids.at(1);
        moved = ids.at(ids.size() * 2 / 3);
        middle = ids.at(ids.size() / 2);
        late = ids.last();
        // Sharing the life cycle of `early` is what lets a payment on `far` change the figures of
        // an invoice stored in another block.
        const qint64 lifeCycle =
            idOf("SELECT [Id_LifeCycle] FROM [BOOKDOCUMENT] WHERE [Id]=?", early);
        far = db.addDocument(2).set(QStringLiteral("Id_LifeCycle"), lifeCycle).insert();
        // A block is the Id shifted right by 8, so Ids 1 to 255 are in block 0 and 256 to 511 in
        // block 1. With `early` in block 0, `far` must be 512 or more, which leaves at least one
        // block number between them.
        ASSERT_GE(far >> 8, (early >> 8) + 2) << "the life cycle spans blocks";
    }

    qint64 idOf(const char *sql, qint64 argument)
    {
        return db.scalar(QString::fromLatin1(sql), {argument}).toLongLong();
    }
    qint64 lineOf(qint64 document)
    {
        // MIN over no rows is NULL, which becomes 0 here, so a document without lines gives an Id
        // that the edits' WHERE clauses do not match.
        return idOf("SELECT MIN([Id]) FROM [BOOKDOCUMENTDETAIL] WHERE [Id_BookDocument]=?",
                    document);
    }
    // A home-service item of the document's lines.
    qint64 itemOf(qint64 document)
    {
        return idOf("SELECT [Id_Item] FROM [BOOKDOCUMENTDETAIL] WHERE [Id]=?", lineOf(document));
    }
    // The document's TotalTTC.
    double totalOf(qint64 document)
    {
        QuarvoComptaAccountingDocumentDataSet one(linkedFile());
        // The default filters are off so that the document is found whether or not it is among the
        // offered invoices. It must exist, because first() needs a non-empty list.
        one.defaultFilters = false;
        one.fill({.id = document});
        return one.rows().first().TotalTTC;
    }

    // The figures as the dashboard reads them.
    static QuarvoComptaInvoiceFigures dashboardFigures()
    {
        const auto read = QCoro::waitFor(
            AccountingWorker::shared().invoiceFigures(QStringLiteral("dashboard.invoiceFigures")));
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. After a failure the value is still
        // returned.
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    // Checks the dashboard's figures against both computations from nothing; returns them.
    QuarvoComptaInvoiceFigures expectFreshFigures()
    {
        // The kept figures are read first, so the other two computations cannot influence them.
        const QuarvoComptaInvoiceFigures kept = dashboardFigures();
        AccountingWorker fresh;
        fresh.setParallelParts(1);
        const auto anew = QCoro::waitFor(fresh.invoiceFigures(QStringLiteral("fresh")));
        EXPECT_TRUE(anew.ok()) << anew.error.toStdString();
        EXPECT_EQ(kept.count, anew.value.count);
        // Compared exactly: keeping blocks must not change even the last bit of the sum a new
        // worker finds.
        EXPECT_EQ(kept.totalTTC, anew.value.totalTTC);
        QuarvoComptaAccountingDocumentDataSet whole(linkedFile());
        const QuarvoComptaInvoiceFigures statement = whole.figures();
        EXPECT_EQ(kept.count, statement.count);
        // The single statement may group the additions differently, and doubles then differ in
        // their last bits: (0.1+0.2)+0.3 gives 0.6000000000000001 while 0.1+(0.2+0.3) gives 0.6.
        EXPECT_NEAR(kept.totalTTC, statement.totalTTC, 1e-6);
        return kept;
    }

    // Ids as they were at set-up. The edits do not update them, so once the row of `moved` is
    // renumbered this value no longer names a document.
    qint64 early = 0;
    qint64 second = 0;
    qint64 moved = 0;
    qint64 middle = 0;
    qint64 late = 0;
    qint64 far = 0;
};

// Edits of the accounting program, one after the other, each followed by the figures.
TEST_F(InvoiceFiguresMemoryTest, TheFiguresFollowEveryKindOfEdit)
{
    // The order matters: edits accumulate in one file and several rely on an earlier one, so
    // inserting or reordering entries can change what `changes` must be.
    const struct
    {
        const char *name;
        std::function<void()> edit;
        // Whether the offered invoices' figures change.
        bool changes;
    } edits[] = {
        {"a line's quantity",
         [&] {
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity]=[Quantity]+2 "
                                       "WHERE [Id]=?"),
                        {lineOf(middle)});
         },
         true},
        {"a line's price",
         [&] {
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Price]=[Price]+10.5 "
                                       "WHERE [Id]=?"),
                        {lineOf(early)});
         },
         true},
        {"a line's VAT rate",
         [&] {
             db.execute(QStringLiteral(
                            "UPDATE [BOOKDOCUMENTDETAIL] SET [VatRate]=[VatRate]+1 WHERE [Id]=?"),
                        {lineOf(late)});
         },
         true},
        {"an invoice's discount",
         [&] {
             db.execute(
                 QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DiscountPercent]=12.5 WHERE [Id]=?"),
                 {middle});
         },
         true},
        {"a payment of the whole life cycle on a document of another block",
         [&] {
             // The payment covers the full total of `early` but is attached to `far`, so the block
             // of `early` has to be recomputed although none of its own documents or lines
             // changed.
             const double total = totalOf(early);
             const qint64 payment = db.addPayment(far, total).insert();
             db.addJournalValue(payment).set(QStringLiteral("HTAmount"), total).insert();
         },
         true},
        {"that document moved to another life cycle",
         [&] {
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_LifeCycle]=? WHERE [Id]=?"),
                        {db.newLifeCycle(), far});
         },
         true},
        {"a payment's amount without VAT unreadable",
         [&] {
             // The highest Id is the value row added with the payment two edits above. Its
             // document has since left the life cycle of `early`, so the figures stay the same.
             db.execute(
                 QStringLiteral("UPDATE [JOURNALVALUES] SET [HTAmount]='?' WHERE [Id]=(SELECT "
                                "MAX([Id]) FROM [JOURNALVALUES])"));
         },
         false},
        {"a customer deleted",
         [&] {
             // The invoice still counts without its customer, and it must still be in the figures
             // when a later edit marks it as sent.
             db.execute(QStringLiteral("DELETE FROM [CUSTOMER] WHERE [Id]=(SELECT [Id_Ref] FROM "
                                       "[BOOKDOCUMENT] WHERE [Id]=?)"),
                        {late});
         },
         false},
        {"a user file deleted",
         [&] {
             const qint64 file = db.addUserFile().insert();
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_File]=? WHERE [Id]=?"),
                        {file, second});
             // The link and the deletion are both made before the next read, so the figures go
             // straight from no link to a link to a deleted file.
             db.execute(QStringLiteral("UPDATE [USERFILE] SET [Delete]=1 WHERE [Id]=?"), {file});
         },
         true},
        {"an invoice marked as sent",
         [&] {
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [UrssafApiPaymentRequest]=1 "
                                       "WHERE [Id]=?"),
                        {late});
         },
         true},
        {"an invoice added in a new block",
         [&] {
             // 600 is more than two blocks of 256, so the invoice lands in a block that held no
             // document: with `far` at 1000, in block 3, it gets 1600, in block 6.
             const qint64 invoice = far + 600;
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id]=? WHERE [Id]=?"),
                        {invoice, db.addInvoice().insert()});
             db.addLine(invoice)
                 .set(QStringLiteral("Price"), 42.0)
                 .set(QStringLiteral("Id_Item"), itemOf(early))
                 .insert();
         },
         true},
        {"a line added",
         [&] {
             db.addLine(early)
                 .set(QStringLiteral("Price"), 7.25)
                 .set(QStringLiteral("Id_Item"), itemOf(early))
                 .insert();
         },
         true},
        {"a line removed",
         [&] {
             db.execute(QStringLiteral("DELETE FROM [BOOKDOCUMENTDETAIL] WHERE [Id]=(SELECT "
                                       "MAX([Id]) FROM [BOOKDOCUMENTDETAIL] WHERE "
                                       "[Id_BookDocument]=?)"),
                        {early});
         },
         true},
        {"an invoice moved to another block, its lines left behind",
         [&] {
             // 300 exceeds 256, so the invoice surely changes block, yet stays below the one
             // numbered far + 600. Its lines still carry the old Id and no longer belong to it.
             db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id]=? WHERE [Id]=?"),
                        {far + 300, moved});
         },
         true},
        {"an invoice removed with its lines",
         [&] {
             // The highest Id is now the invoice numbered far + 600. Its lines go first because
             // both statements find it by MAX: once its row was gone, the same subquery would pick
             // another document.
             db.execute(QStringLiteral("DELETE FROM [BOOKDOCUMENTDETAIL] WHERE "
                                       "[Id_BookDocument]=(SELECT MAX([Id]) FROM [BOOKDOCUMENT])"));
             db.execute(QStringLiteral(
                 "DELETE FROM [BOOKDOCUMENT] WHERE [Id]=(SELECT MAX([Id]) FROM [BOOKDOCUMENT])"));
         },
         true},
        {"an item no longer a home service",
         [&] {
             // An item can be used by lines of many documents, so this one row may affect several
             // blocks.
             db.execute(QStringLiteral("UPDATE [ITEM] SET [SAP]=0 WHERE [Id]=(SELECT [Id_Item] "
                                       "FROM [BOOKDOCUMENTDETAIL] WHERE [Id]=?)"),
                        {lineOf(middle)});
         },
         true},
    };
    QuarvoComptaInvoiceFigures before = expectFreshFigures();
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        const QuarvoComptaInvoiceFigures after = expectFreshFigures();
        // Also proves that the edit did something: an UPDATE matching no row would pass the
        // comparisons with fresh figures but fail here.
        EXPECT_EQ(e.changes, after.count != before.count || after.totalTTC != before.totalTTC);
        before = after;
    }
}

// A save that changes the lines or the row of a few invoices computes their blocks alone, one
// that changes nothing computes none, one that changes what every block reads computes all.
TEST_F(InvoiceFiguresMemoryTest, ASaveComputesTheBlocksItChanged)
{
    AccountingWorkerConnections connections(2);
    connections.follow({.path = QuarvoCompta::dbPath,
                        .connected = true,
                        .linkId = QuarvoCompta::linkId,
                        .deadline = QuarvoCompta::statementDeadline});
    // Used directly, without a worker, so that the number of computed blocks can be read after
    // each call. It starts with nothing kept.
    InvoiceFiguresMemory memory;
    // One read as the worker runs it, in one read transaction; the blocks it computed.
    const auto computed = [&] {
        AccountingReadContext context(connections);
        const auto first = context.connection();
        // What this connection reads between BEGIN and COMMIT comes from one state of the file.
        first->execute(QStringLiteral("BEGIN"));
        memory.figures(context, {}, QuarvoCompta::linkId);
        first->execute(QStringLiteral("COMMIT"));
        return memory.computedAtLastRead();
    };
    // Only blocks that hold at least one document are counted; gaps in the numbering add none.
    const int blocks =
        db.scalar(QStringLiteral("SELECT COUNT(DISTINCT [Id]>>8) FROM [BOOKDOCUMENT]")).toInt();
    // With three blocks or more, the expected 1 and 2 below cannot be mistaken for a computation
    // of everything.
    ASSERT_GE(blocks, 3);

    EXPECT_EQ(computed(), blocks);
    EXPECT_EQ(computed(), 0) << "nothing changed";
    db.execute(
        QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity]=[Quantity]+0.5 WHERE [Id]=?"),
        {lineOf(middle)});
    EXPECT_EQ(computed(), 1);
    db.execute(
        QStringLiteral(
            "UPDATE [BOOKDOCUMENT] SET [DiscountPercent]=[DiscountPercent]+5 WHERE [Id] IN (?, ?)"),
        {early, far});
    // The set-up placed these two documents in different blocks, hence exactly two.
    EXPECT_EQ(computed(), 2);
    db.addPayment(far, 1.0).insert();
    EXPECT_EQ(computed(), blocks) << "the payments are read by every block";
    // The full computation after the payment is itself kept, so the next read has nothing to do.
    EXPECT_EQ(computed(), 0);
}

// The digests a read takes are kept for the next reads while nothing is written, and never
// once the application's own connection wrote: a mark of its own takes the invoice out of the
// figures at once.
TEST_F(InvoiceFiguresMemoryTest, TheDigestsAreKeptUntilTheApplicationWritesItself)
{
    const QuarvoComptaInvoiceFigures before = expectFreshFigures();
    dashboardFigures();
    // The count belongs to the class and not to one worker, so only dashboardFigures() is called
    // until it is compared: the new worker in expectFreshFigures() could add digests of its own.
    const int taken = AccountingTableDigests::readCount();
    dashboardFigures();
    EXPECT_EQ(AccountingTableDigests::readCount(), taken) << "nothing written: every digest kept";

    // The write goes through the worker instead of `db`, and returns the number of rows changed,
    // which is checked to be 1 before the figures are read.
    std::function<int(const std::shared_ptr<SqliteConnection> &)> mark =
        [this](const std::shared_ptr<SqliteConnection> &file) {
            return file->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET "
                                                "[UrssafApiPaymentRequest]=1 WHERE [Id]=?"),
                                 {late});
        };
    const auto written =
        QCoro::waitFor(AccountingWorker::shared().write<int>(QStringLiteral("own.mark"), mark));
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    ASSERT_EQ(written.value, 1);
    const QuarvoComptaInvoiceFigures after = dashboardFigures();
    EXPECT_GT(AccountingTableDigests::readCount(), taken);
    // One invoice fewer shows that this read already saw the mark, with no stale block served
    // first.
    EXPECT_EQ(after.count, before.count - 1);
    expectFreshFigures();
}

// Edits drawn at random over the whole file, each followed by the figures.
TEST_F(InvoiceFiguresMemoryTest, TheFiguresFollowRandomEdits)
{
    // The fixed seed draws the same numbers on each run, so a failing round can be repeated.
    QRandomGenerator random(20261218);
    // idOf() binds exactly one argument, hence the condition on a positive Id.
    const qint64 lastDocument = idOf("SELECT MAX([Id]) FROM [BOOKDOCUMENT] WHERE [Id]>?", 0);
    // bounded(n) gives 0 to n-1, so adding 1 gives 1 to the last Id. A drawn Id may belong to no
    // document, and an UPDATE then changes nothing.
    const auto document = [&] { return qint64(random.bounded(int(lastDocument))) + 1; };
    const auto line = [&] {
        // Takes the first existing line at or after the drawn Id, so gaps still give a line.
        // Beyond the last line MIN is NULL, the result is 0 and the edit matches nothing.
        return idOf("SELECT MIN([Id]) FROM [BOOKDOCUMENTDETAIL] WHERE [Id]>=?",
                    qint64(random.bounded(int(lastDocument) * 4)) + 1);
    };
    const std::function<void()> edits[] = {
        [&] {
            db.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity]=? WHERE [Id]=?"),
                       {random.bounded(1, 9), line()});
        },
        [&] {
            // Drawn in cents, from 0.01 to 899.99, so that sums have fractions that doubles cannot
            // hold exactly.
            db.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Price]=? WHERE [Id]=?"),
                       {random.bounded(1, 90000) / 100.0, line()});
        },
        [&] {
            db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DiscountPercent]=? WHERE [Id]=?"),
                       {random.bounded(0, 30), document()});
        },
        [&] {
            const qint64 payment =
                db.addPayment(document(), random.bounded(1, 50000) / 100.0).insert();
            db.addJournalValue(payment).set(QStringLiteral("HTAmount"), 10.0).insert();
        },
        [&] {
            // The first drawn Id is the source and the second the target. If the source does not
            // exist the subquery is NULL, and the target is left without a life cycle.
            db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_LifeCycle]=(SELECT "
                                      "[Id_LifeCycle] FROM [BOOKDOCUMENT] WHERE [Id]=?) WHERE "
                                      "[Id]=?"),
                       {document(), document()});
        },
        [&] {
            // Flips between 0 and 1, so a later draw can bring a marked invoice back into the
            // figures.
            db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [UrssafApiPaymentRequest]=1-"
                                      "[UrssafApiPaymentRequest] WHERE [Id]=?"),
                       {document()});
        },
        [&] {
            db.execute(QStringLiteral("DELETE FROM [BOOKDOCUMENTDETAIL] WHERE [Id]=?"), {line()});
        },
        [&] {
            db.addLine(document())
                .set(QStringLiteral("Price"), random.bounded(1, 9000) / 100.0)
                .insert();
        },
        [&] {
            // Deletes a journal entry or restores it. The entry is the one with the lowest Id
            // among those on the drawn document or a later one.
            db.execute(QStringLiteral("UPDATE [JOURNAL] SET [Delete]=1-[Delete] WHERE [Id]=(SELECT "
                                      "MIN([Id]) FROM [JOURNAL] WHERE [Id_Document]>=?)"),
                       {document()});
        },
    };
    // Fills the shared worker's memory before the first edit, so that round 0 already tests kept
    // blocks.
    expectFreshFigures();
    for (int round = 0; round < 24; ++round) {
        const int kind = random.bounded(int(std::size(edits)));
        SCOPED_TRACE(testing::Message() << "round " << round << ", edit " << kind);
        // One save may hold several edits.
        for (int at = random.bounded(1, 4); at > 0; --at)
            edits[random.bounded(int(std::size(edits)))]();
        // One to three edits have run before this one, so a read follows two to four of them. The
        // trace names only this last edit.
        edits[kind]();
        expectFreshFigures();
    }
}

} // namespace
