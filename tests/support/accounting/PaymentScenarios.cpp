#include "tests/support/accounting/AccountingScenarios.h"

#include "tests/support/accounting/AccountingScenarioParts.h"

LifeCyclePaymentsScenario AccountingScenarios::lifeCyclePayments(AccountingDbBuilder &db)
{
    using namespace AccountingScenarioParts;
    AccountingDbBuilder::Transaction transaction(db);
    LifeCyclePaymentsScenario s;
    const qint64 sap = addHomeServiceItem(db);
    s.customer =
        db.addCustomer()
            .code(QStringLiteral("P0001"))
            .person(QStringLiteral("M."), QStringLiteral("Moreau"), QStringLiteral("Julien"))
            .insert();

    // One life cycle: the invoice (120.00) and another document of it (an order, no line).
    const qint64 cycle = db.newLifeCycle();
    s.invoice = db.addInvoice().customer(s.customer).lifeCycle(cycle).insert();
    addServiceLine(db, s.invoice, sap);
    s.sibling = db.addDocument(AccountingDocumentTypes::other)
                    .customer(s.customer)
                    .lifeCycle(cycle)
                    .insert();

    // Counted: 50.00 on the invoice, with two values rows (counts once).
    const qint64 onInvoice = db.addPayment(s.invoice, 50).date(QDate(2024, 3, 10)).insert();
    db.addJournalValue(onInvoice).htAmount(25).vatRate(20).insert();
    db.addJournalValue(onInvoice).htAmount(16.67).vatRate(20).insert();
    // Counted: 30.00 on the sibling; its date is the last payment date of the life cycle.
    const qint64 onSibling = db.addPayment(s.sibling, 30).date(QDate(2024, 3, 20)).insert();
    db.addJournalValue(onSibling).htAmount(25).vatRate(20).insert();
    // Counted: 6.00 on the sibling without values rows (adds nothing to the HT total).
    db.addPayment(s.sibling, 6).date(QDate(2024, 3, 15)).insert();
    // Not counted: deleted, and not a payment; both later than every counted date.
    s.deletedPayment = db.addPayment(s.invoice, 20).date(QDate(2024, 4, 1)).deleted().insert();
    db.addJournalValue(s.deletedPayment).htAmount(16.67).vatRate(20).insert();
    s.nonPaymentEntry =
        db.addPayment(s.invoice, 10).date(QDate(2024, 4, 2)).operationType(1).insert();
    db.addJournalValue(s.nonPaymentEntry).htAmount(8.33).vatRate(20).insert();

    s.unpaidInvoice = addServiceInvoice(db, s.customer, sap);

    // A NULL life cycle matches nothing, not even the document itself.
    s.nullLifeCycleInvoice = db.addInvoice().customer(s.customer).lifeCycle(std::nullopt).insert();
    addServiceLine(db, s.nullLifeCycleInvoice, sap);
    const qint64 onNullCycle =
        db.addPayment(s.nullLifeCycleInvoice, 40).date(QDate(2024, 3, 12)).insert();
    db.addJournalValue(onNullCycle).htAmount(33.33).vatRate(20).insert();

    // Life cycle -1 is a value like any other: the two documents share their payments.
    s.minusOneInvoice = db.addInvoice().customer(s.customer).lifeCycle(-1).insert();
    addServiceLine(db, s.minusOneInvoice, sap);
    s.minusOneSibling =
        db.addDocument(AccountingDocumentTypes::other).customer(s.customer).lifeCycle(-1).insert();
    db.addPayment(s.minusOneSibling, 15).date(QDate(2024, 3, 5)).insert();

    const QString march20 = QStringLiteral("2024-03-20 00:00:00.000");
    s.documents = {
        {s.invoice, 86.00, 66.67, 19.33, 3, march20, 50.00, 41.67, 1, -34.00,
         QStringLiteral("50.00 on the invoice, 30.00 and 6.00 on the sibling; deleted and "
                        "non-payment entries ignored")},
        {s.sibling, 86.00, 66.67, 19.33, 3, march20, 36.00, 25.00, 2, 0.00,
         QStringLiteral("same life cycle; no line, so nothing is due")},
        {s.unpaidInvoice, 0.00, 0.00, 0.00, 0, QString(), 0.00, 0.00, 0, -120.00,
         QStringLiteral("no payment: count 0, last date NULL")},
        {s.nullLifeCycleInvoice, 0.00, 0.00, 0.00, 0, QString(), 40.00, 33.33, 1, -120.00,
         QStringLiteral("NULL life cycle: its own payment counts only in the Self columns")},
        {s.minusOneInvoice, 15.00, 0.00, 15.00, 1, QStringLiteral("2024-03-05 00:00:00.000"), 0.00,
         0.00, 0, -105.00, QStringLiteral("life cycle -1 shared with the sibling")},
    };
    transaction.commit();
    return s;
}
