#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerModel.h"
#include "tests/screens/support/AccountingScreenTest.h"

#include <QString>
#include <QStringList>

#include <functional>

class CustomModalDialog;

// A customer that passes every registration check (today in 2026), not stored yet.
CustomerModel validCustomer();

// Fixture of the customer screens: the accounting screen fixture with the attribute store in
// the own database and the customer dialogs registered.
class CustomerScreenTest : public AccountingScreenTest
{
protected:
    void SetUp() override;
    void prepareOwnDatabase() override;

    // An accounting customer with a home-service sale, so that every setting lists it.
    qint64 addAccountingCustomer(const QString &code, const QString &civility, const QString &name,
                                 const QString &foreName);
    // The accounting CUSTOMER row as stored (every column with its storage class).
    QStringList accountingSnapshot(qint64 id) { return accounting->rowSnapshot("CUSTOMER", id); }
    // The accounting customer as the data layer reads it; an empty one when not listed.
    QuarvoComptaCustomerModel accountingCustomer(qint64 id);
    // The local customers, deleted ones included.
    qint64 localCustomerCount();
    CustomerModel localCustomerOf(qint64 accountingId);

    // The body of the frame on top, of type T; null when the top route holds something else.
    template <typename T> static T *topBody();
    // The close icon of the frame on top.
    void pressCross();

    // Runs the event loop until `done` holds or `ms` have passed.
    static bool waitFor(const std::function<bool()> &done, int ms = 30000)
    {
        return waitUntil(done, ms);
    }
};

QWidget *frameBody(CustomModalDialog *frame);

template <typename T> T *CustomerScreenTest::topBody()
{
    settle();
    CustomModalDialog *frame = topFrame();
    return frame ? qobject_cast<T *>(frameBody(frame)) : nullptr;
}
