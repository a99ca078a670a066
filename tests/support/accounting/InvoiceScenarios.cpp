#include "tests/support/accounting/AccountingScenarios.h"

#include "tests/support/accounting/AccountingScenarioParts.h"

QList<qint64> accountingExpectedIds(const QList<AccountingScenarioRow> &rows, bool expected)
{
    QList<qint64> ids;
    for (const AccountingScenarioRow &row : rows) {
        if (row.expected == expected)
            ids << row.id;
    }
    return ids;
}

OfferedInvoiceMatrix AccountingScenarios::offeredInvoiceMatrix(AccountingDbBuilder &db)
{
    using namespace AccountingScenarioParts;
    AccountingDbBuilder::Transaction transaction(db);
    OfferedInvoiceMatrix m;
    const auto row = [&m](qint64 id, bool offered, const char *why) {
        m.rows.append({id, offered, QString::fromUtf8(why)});
        return id;
    };
    db.defaultUserFile();
    m.deletedUserFile = db.addUserFile().title(QStringLiteral("Ancien dossier")).deleted().insert();
    m.homeService = addHomeServiceItem(db);
    m.otherService = addOtherItem(db);
    m.customer =
        db.addCustomer()
            .code(QStringLiteral("C0001"))
            .person(QStringLiteral("Mme"), QStringLiteral("Bernard"), QStringLiteral("Sophie"))
            .city(QStringLiteral("69003"), QStringLiteral("Lyon"))
            .insert();
    m.otherCustomer =
        db.addCustomer()
            .code(QStringLiteral("C0002"))
            .person(QStringLiteral("M."), QStringLiteral("Petit"), QStringLiteral("Louis"))
            .city(QStringLiteral("33000"), QStringLiteral("Bordeaux"))
            .insert();
    const qint64 c = m.customer;
    const qint64 sap = m.homeService;

    m.plain =
        row(addServiceInvoice(db, c, sap), true, "home-service line, nothing paid: 120.00 due");

    m.dueSixCents =
        row(addServiceInvoice(db, c, sap), true, "119.94 paid of 120.00: BalanceTTC -0.06 < -0.05");
    db.addPayment(m.dueSixCents, 119.94).insert();

    m.otherCustomerInvoice = row(addServiceInvoice(db, m.otherCustomer, sap), true,
                                 "offered, but belongs to the other customer (idCustomer filter)");

    m.dueFiveCents = row(addServiceInvoice(db, c, sap), false,
                         "119.95 paid of 120.00: BalanceTTC -0.05 is not < -0.05");
    db.addPayment(m.dueFiveCents, 119.95).insert();

    m.noLine = row(db.addInvoice().customer(c).insert(), false, "no line: RowCount 0");

    m.mixedLines = row(addServiceInvoice(db, c, sap), false,
                       "a second line whose item has SAP 0: RowCount 2, RowSAPCount 1");
    db.addLine(m.mixedLines).item(m.otherService).price(5).quantity(1).insert();

    m.missingItem = row(db.addInvoice().customer(c).insert(), false,
                        "its only line points to a missing item: RowSAPCount 0");
    addServiceLine(db, m.missingItem, missingItemId);

    m.fullyPaid = row(addServiceInvoice(db, c, sap), false, "120.00 paid: balance 0");
    db.addPayment(m.fullyPaid, 120).insert();

    m.overpaid =
        row(addServiceInvoice(db, c, sap), false, "150.00 paid of 120.00: balance capped at 0");
    db.addPayment(m.overpaid, 150).insert();

    m.archived = row(db.addInvoice().customer(c).archived().insert(), false, "Archived 1");
    addServiceLine(db, m.archived, sap);

    m.deleted = row(db.addInvoice().customer(c).deleted().insert(), false, "Delete 1");
    addServiceLine(db, m.deleted, sap);

    m.creditNote =
        row(db.addCreditNote().customer(c).insert(), false, "a credit note: DocumentType 5, not 3");
    addServiceLine(db, m.creditNote, sap);

    m.credited = row(db.addInvoice().customer(c).credit(m.creditNote).insert(), false,
                     "cancelled by the credit note: Id_Credit not -1");
    addServiceLine(db, m.credited, sap);

    m.missingUserFile = row(addServiceInvoice(db, c, sap, missingUserFileId), false,
                            "Id_File points to no USERFILE row: [USERFILE].[Delete] is NULL");

    m.inDeletedUserFile =
        row(addServiceInvoice(db, c, sap, m.deletedUserFile), false, "its user file has Delete 1");

    m.withoutUserFile = row(addServiceInvoice(db, c, sap, -1), false, "Id_File -1");

    m.alreadyMarked = row(db.addInvoice()
                              .customer(c)
                              .markedSent(QStringLiteral("d3a1f0c2-5b7e-4c1a-9f00-000000000001"),
                                          QDateTime(QDate(2024, 3, 20), QTime(14, 30)))
                              .insert(),
                          false, "already sent to URSSAF: UrssafApiPaymentRequest 1");
    addServiceLine(db, m.alreadyMarked, sap);

    transaction.commit();
    return m;
}

InvoiceLinesScenario AccountingScenarios::invoiceLines(AccountingDbBuilder &db)
{
    using namespace AccountingScenarioParts;
    AccountingDbBuilder::Transaction transaction(db);
    InvoiceLinesScenario s;
    const qint64 sap = addHomeServiceItem(db);
    const qint64 customer =
        db.addCustomer()
            .code(QStringLiteral("L0001"))
            .person(QStringLiteral("M."), QStringLiteral("Lefèvre"), QStringLiteral("Marc"))
            .insert();
    s.invoice = db.addInvoice().customer(customer).insert();
    // Inserted in the order Pos 2, Pos 1, Pos 1, so that Id order differs from list order.
    const qint64 second = db.addLine(s.invoice)
                              .item(sap)
                              .pos(2)
                              .description(QStringLiteral("Repassage"))
                              .price(20)
                              .quantity(1.5)
                              .insert();
    s.exampleLine =
        db.addLine(s.invoice).item(sap).pos(1).price(50).quantity(2).vatRate(20).insert();
    const qint64 tie = db.addLine(s.invoice).item(sap).pos(1).price(19.99).vatRate(5.5).insert();
    s.hiddenLine = db.addLine(s.invoice).item(sap).pos(3).price(10).file(-1).insert();
    s.linesInOrder = {s.exampleLine, tie, second};

    s.otherInvoice = db.addInvoice().customer(customer).insert();
    s.otherInvoiceLine = db.addLine(s.otherInvoice)
                             .item(sap)
                             .price(40)
                             .vatRate(20)
                             .setNull(QStringLiteral("VatRound"))
                             .insert();

    s.negativeInvoice = db.addInvoice().customer(customer).insert();
    const qint64 negative =
        db.addLine(s.negativeInvoice).item(sap).price(-50).quantity(2).vatRate(20).insert();

    s.amounts = {
        {s.exampleLine, 60.00, 100.00, 120.00, 20.00, QStringLiteral("50.00 x 2 at 20 %")},
        {tie, 21.09, 19.99, 21.09, 1.10,
         QStringLiteral("19.99 at 5.5 %: 21.08945 cut at 4 decimals, then rounded")},
        {second, 20.00, 30.00, 30.00, 0.00, QStringLiteral("20.00 x 1.5 without VAT")},
        {s.otherInvoiceLine, 0.00, 40.00, 0.00, -40.00,
         QStringLiteral("VatRound NULL: amounts with VAT are NULL, read 0.00")},
        {negative, -60.00, -100.00, -120.00, -20.00,
         QStringLiteral("negative price: per line negative, summed per invoice absolute")},
    };
    transaction.commit();
    return s;
}

DiscountShippingScenario AccountingScenarios::discountAndShipping(AccountingDbBuilder &db)
{
    using namespace AccountingScenarioParts;
    AccountingDbBuilder::Transaction transaction(db);
    DiscountShippingScenario s;
    const qint64 sap = addHomeServiceItem(db);
    s.customer =
        db.addCustomer()
            .code(QStringLiteral("R0001"))
            .person(QStringLiteral("Mme"), QStringLiteral("Garnier"), QStringLiteral("Claire"))
            .insert();

    s.discountOnly = db.addInvoice().customer(s.customer).discountPercent(10).insert();
    addServiceLine(db, s.discountOnly, sap);
    s.shippingOnly = db.addInvoice().customer(s.customer).shipping(9.99, 5.5).insert();
    addServiceLine(db, s.shippingOnly, sap);
    s.discountAndShipping =
        db.addInvoice().customer(s.customer).discountPercent(10).shipping(10, 20).insert();
    addServiceLine(db, s.discountAndShipping, sap);

    s.invoices = {
        {s.discountOnly, 90.00, 108.00, 18.00, 10.00, 12.00, 0.00, 0.00,
         QStringLiteral("lines 100.00 / 120.00, document discount 10 %")},
        {s.shippingOnly, 109.99, 130.54, 20.55, 0.00, 0.00, 9.99, 10.54,
         QStringLiteral("shipping 9.99 at 5.5 %: 10.53945 cut at 3 decimals, then rounded")},
        {s.discountAndShipping, 100.00, 120.00, 20.00, 10.00, 12.00, 10.00, 12.00,
         QStringLiteral("discount 10 % and shipping 10.00 at 20 %")},
    };
    transaction.commit();
    return s;
}
