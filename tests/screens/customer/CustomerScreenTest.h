#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerModel.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

class CustomModalDialog;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class SqliteConnection;

// A customer that passes every registration check (today in 2026), not stored yet.
CustomerModel validCustomer();

// Fixture of the customer screens: the dialog fixture (a shown 900 x 700 main window, immediate
// animations, a manual kit clock) in a fresh temporary current folder holding the own database
// (business tables created), an accounting file "compta.db" made by the fixture builder and
// opened through the accounting link, the URSSAF stand-in with `ApiAccess` pointed at it and
// connected, the settings at their defaults and "today" fixed at 15 June 2026, 10:00.
// Everything is reset afterwards.
class CustomerScreenTest : public DialogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QDateTime today() { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); }

    // Drops the URSSAF token (the connection check then fails).
    void disconnectUrssaf();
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

    // Makes the top route the active window, so that focus changes reach its widgets as they
    // reach a user's.
    static void activateTopRoute();
    // The body of the frame on top, of type T; null when the top route holds something else.
    template <typename T> static T *topBody();
    // Presses and releases the left button at `at`, as a click arrives.
    static void clickAt(QWidget *widget, QPointF at);
    // A click on a control that waits for a possible double click (kit clock) before it acts.
    void tap(QWidget *widget);
    void tapAt(QWidget *widget, QPointF at);
    // The close icon of the frame on top.
    void pressCross();

    // Runs the event loop until `done` holds or `ms` have passed.
    static bool waitFor(const std::function<bool()> &done, int ms = 30000);

    std::unique_ptr<TempCurrentDir> current;
    std::unique_ptr<AccountingDbBuilder> accounting;
    std::unique_ptr<UrssafTestServer> server;
    std::shared_ptr<SqliteConnection> own;
    qint64 homeService = -1;
};

QWidget *frameBody(CustomModalDialog *frame);

// The frame on top; null when the top route holds no frame.
CustomModalDialog *topFrame();

template <typename T> T *CustomerScreenTest::topBody()
{
    settle();
    CustomModalDialog *frame = topFrame();
    return frame ? qobject_cast<T *>(frameBody(frame)) : nullptr;
}
