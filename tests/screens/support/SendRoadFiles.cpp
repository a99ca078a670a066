/*
 * Prepares the two sides of a send: rows in an accounting file, and in the own database the
 * payment request made from them. sendRoadRequest() opens the file at
 * QuarvoCompta::defaultLocation and reads invoice 1 from it, so rows like those of
 * sendRoadAccounting() must be there first. The request goes through the edit dialog's own class,
 * which loads, completes and saves it, rather than through direct inserts.
 */
#include "tests/screens/support/SendRoadFiles.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "tests/screens/customer/CustomerScreenTest.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QCoroTask>

#include <gtest/gtest.h>

void sendRoadAccounting(AccountingDbBuilder &db)
{
    db.defaultUserFile();
    db.addCompany()
        .companyName(QStringLiteral("Services à Domicile"))
        .registrationNo(QStringLiteral("SAP 812 345 678"))
        .siren(QStringLiteral("812345678"))
        .siret(QStringLiteral("81234567800015"))
        .insert();
    const qint64 item = db.addItem().reference(QStringLiteral("MENAGE")).insert();
    const qint64 customer =
        db.addCustomer()
            .code(QStringLiteral("C-MAR"))
            .person(QStringLiteral("Madame"), QStringLiteral("Martin"), QStringLiteral("Zoé"))
            .registered(QStringLiteral("urssaf-martin"), QDateTime(QDate(2026, 5, 2), QTime(9, 0)))
            .insert();
    const qint64 invoice = db.addInvoice().customer(customer).date(QDate(2026, 5, 12)).insert();
    // 2 x 50 makes 100 before tax, and 20 % VAT adds 20, hence the total of 120.00.
    db.addLine(invoice).item(item).price(50).quantity(2).vatRate(20).insert();
}

void sendRoadRequest()
{
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(QuarvoCompta::defaultLocation)));
    CustomerModel local = validCustomer();
    // Ties the local customer to the accounting one: the first customer of a fresh file has id 1,
    // and the text below equals the one registered there.
    local.IdCustomerQVO = 1;
    local.AtpIdClient = QStringLiteral("urssaf-martin");
    local.Id = CustomerUtils::insertAsync(local);
    QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
    // Exactly one row must come back, because the first row is read without a further check.
    ASSERT_EQ(invoices.fill({.id = 1}), 1);
    PaymentRequestEdit edit(CustomerUtils::getAsync({.id = local.Id}), invoices.rows()[0]);
    edit.load();
    edit.request()->CodeServiceType = QStringLiteral("10");
    ASSERT_TRUE(QCoro::waitFor(edit.readInvoice()));
    ASSERT_NE(edit.save(), -1) << edit.saveError.toStdString();
    AccountingFileLink::unlink();
}
