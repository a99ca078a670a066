// The edit dialog's save: a request and its lines written in one transaction.

#include "app/data/paymentrequestdetail/PaymentRequestSave.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "common/core/sql/SqlError.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

namespace {

class PaymentRequestSaveTest : public PaymentRequestTest
{
protected:
    void SetUp() override
    {
        const qint64 customer = accounting.addCustomer().person("M.", "DUPONT", "Jean").insert();
        item = accounting.addItem().homeService(true).insert();
        invoice = accounting.addInvoice().customer(customer).insert();
        first = addLine(50, 2);
        second = addLine(25, 1);
        openAccounting();
        fresh = request(1, -1, invoice);
        fresh.CodeServiceType = QStringLiteral("10");
        fresh.BeginDate = at(2024, 2, 1);
        fresh.EndDate = at(2024, 2, 29);
    }

    qint64 addLine(double price, double quantity)
    {
        return accounting.addLine(invoice)
            .item(item)
            .price(price)
            .quantity(quantity)
            .vatRate(20)
            .insert();
    }

    // The invoice's lines as the edit dialog reads them before it saves.
    RowList<QuarvoComptaAccountingDocumentDetailModel> invoiceLines()
    {
        QuarvoComptaAccountingDocumentDetailDataSet read(accountingFile(), invoice);
        read.fill();
        return read.rows();
    }

    QList<PaymentRequestDetailModel> lines(qint64 idRequest)
    {
        PaymentRequestDetailDataSet details(idRequest);
        details.fill();
        QList<PaymentRequestDetailModel> list;
        for (const PaymentRequestDetailModel &line : details.rows())
            list << line;
        return list;
    }

    qint64 item = -1;
    qint64 invoice = -1;
    qint64 first = -1;
    qint64 second = -1;
    PaymentRequestModel fresh;
};

TEST_F(PaymentRequestSaveTest, aNewRequestIsStoredWithItsInvoiceLines)
{
    PaymentRequestModel saved = fresh;
    const qint64 id = PaymentRequestSave::save(saved, invoiceLines());
    EXPECT_GT(id, 0);
    EXPECT_EQ(saved.Id, id);
    const QList<PaymentRequestDetailModel> stored = lines(id);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].IdInvoiceDetail, first);
    EXPECT_EQ(stored[0].CodeServiceType, QStringLiteral("10"));
    EXPECT_EQ(stored[0].Unit, QStringLiteral("HEURE"));
}

// A failure of the lines leaves neither a request without lines nor half-written lines, and
// the caller's record as it was (a new request keeps no Id that was rolled back).
TEST_F(PaymentRequestSaveTest, aFailureWritesNothing)
{
    own->execute("CREATE TRIGGER [fail_insert] BEFORE INSERT ON [PAYMENT_REQUEST_DETAIL] "
                 "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    PaymentRequestModel attempt = fresh;
    EXPECT_THROW(PaymentRequestSave::save(attempt, invoiceLines()), SqlError);
    EXPECT_EQ(attempt.Id, fresh.Id) << "not given the Id of a rolled-back insert";
    EXPECT_EQ(count("PAYMENT_REQUEST"), 0);
    EXPECT_FALSE(own->inTransaction());
    own->execute("DROP TRIGGER [fail_insert]");

    // An existing request: its update is undone with the lines that failed.
    PaymentRequestModel saved = fresh;
    PaymentRequestSave::save(saved, invoiceLines());
    const QStringList before = tableSnapshot("PAYMENT_REQUEST");
    const QStringList linesBefore = tableSnapshot("PAYMENT_REQUEST_DETAIL");
    own->execute("CREATE TRIGGER [fail_update] BEFORE UPDATE ON [PAYMENT_REQUEST_DETAIL] "
                 "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    PaymentRequestModel changed = saved;
    changed.CodeServiceType = QStringLiteral("30");
    EXPECT_THROW(PaymentRequestSave::save(changed, invoiceLines()), SqlError);
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST"), before);
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST_DETAIL"), linesBefore);
    EXPECT_THROW(PaymentRequestSave::saveKeepingAmounts(changed), SqlError);
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST"), before);
}

// Keeping the amounts: the lines keep their quantities and amounts, even when the invoice has
// changed or gone, and take the request's nature and period.
TEST_F(PaymentRequestSaveTest, keptAmountsFollowOnlyTheNatureAndPeriod)
{
    PaymentRequestModel saved = fresh;
    PaymentRequestSave::save(saved, invoiceLines());
    const QList<PaymentRequestDetailModel> before = lines(saved.Id);
    accounting.execute("DELETE FROM BOOKDOCUMENTDETAIL WHERE Id = ?", {second});
    accounting.execute("UPDATE BOOKDOCUMENTDETAIL SET Quantity = 9 WHERE Id = ?", {first});

    saved.CodeServiceType = QStringLiteral("50");
    saved.BeginDate = at(2024, 3, 1);
    saved.EndDate = at(2024, 3, 15);
    PaymentRequestSave::saveKeepingAmounts(saved);
    const QList<PaymentRequestDetailModel> after = lines(saved.Id);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Id, before[i].Id);
        EXPECT_EQ(after[i].Quantity, before[i].Quantity);
        EXPECT_EQ(after[i].TotalTTC, before[i].TotalTTC);
        EXPECT_EQ(after[i].CodeServiceType, QStringLiteral("50"));
        EXPECT_EQ(after[i].BeginDate, at(2024, 3, 1));
        EXPECT_EQ(after[i].EndDate, at(2024, 3, 15));
    }
    // Without the accounting file the kept amounts are still saved.
    AccountingFileLink::unlink();
    saved.CodeServiceType = QStringLiteral("30");
    EXPECT_NO_THROW(PaymentRequestSave::saveKeepingAmounts(saved));
    EXPECT_EQ(lines(saved.Id)[0].CodeServiceType, QStringLiteral("30"));
}

// The stored request is read again under the transaction of the save and of the deletion: one
// sent (by any mark of it) or deleted since the copy at hand was read is left as it is.
TEST_F(PaymentRequestSaveTest, onlyAPreparedRequestIsSavedOrDeleted)
{
    struct Case
    {
        const char *what;
        const char *meanwhile; // the change made by another road, on the request's Id
        PreparedRequestState state;
    };
    const Case cases[] = {
        {"still prepared", nullptr, PreparedRequestState::prepared},
        {"sent",
         "UPDATE [PAYMENT_REQUEST] SET [RequestSend] = 1, [AtpIdDemandePaiement] = 'dp-1' "
         "WHERE [Id] = ?",
         PreparedRequestState::sent},
        {"URSSAF's identifier alone",
         "UPDATE [PAYMENT_REQUEST] SET [AtpIdDemandePaiement] = 'dp-2' WHERE [Id] = ?",
         PreparedRequestState::sent},
        {"marked sent without identifier",
         "UPDATE [PAYMENT_REQUEST] SET [RequestSend] = 1 WHERE [Id] = ?",
         PreparedRequestState::sent},
        {"soft-deleted", "UPDATE [PAYMENT_REQUEST] SET [Deleted] = 1 WHERE [Id] = ?",
         PreparedRequestState::gone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PaymentRequestModel copy = fresh;
        PaymentRequestSave::save(copy, invoiceLines());
        if (c.meanwhile)
            own->execute(QString::fromUtf8(c.meanwhile), {copy.Id});
        const QStringList before = tableSnapshot("PAYMENT_REQUEST");
        const QStringList linesBefore = tableSnapshot("PAYMENT_REQUEST_DETAIL");

        copy.CodeServiceType = QStringLiteral("30");
        if (c.state == PreparedRequestState::prepared) {
            EXPECT_NO_THROW(PaymentRequestSave::save(copy, invoiceLines()));
            EXPECT_EQ(lines(copy.Id)[0].CodeServiceType, QStringLiteral("30"));
        } else {
            try {
                PaymentRequestSave::save(copy, invoiceLines());
                ADD_FAILURE() << "saved";
            } catch (const RequestNoLongerPrepared &refused) {
                EXPECT_EQ(refused.state, c.state);
            }
            EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST"), before);
            EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST_DETAIL"), linesBefore);
        }

        EXPECT_EQ(PaymentRequestUtils::deletePrepared(copy.Id), c.state);
        EXPECT_EQ(PaymentRequestUtils::preparedState(copy.Id), c.state == PreparedRequestState::sent
                                                                   ? PreparedRequestState::sent
                                                                   : PreparedRequestState::gone);
        EXPECT_FALSE(own->inTransaction());
    }
}

} // namespace
