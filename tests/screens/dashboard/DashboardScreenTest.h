#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "tests/screens/support/ScreenTest.h"

#include <QDateTime>
#include <QPointer>

#include <optional>

class MainView;

// The screen fixture with the business tables and a dashboard over the 900 x 700 main window,
// whose refreshes take 1 June 2024 as today.
class DashboardScreenTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Accounting
    {
        // Invoices offered for a new request, each 120.00 incl. VAT.
        int offeredInvoices = 0;
        // Invoices already sent to URSSAF (not offered).
        int sentInvoices = 0;
        int registeredCustomers = 0;
        int otherCustomers = 0;
    };
    // Builds an accounting file at `name` in the test folder and gives its path.
    QString accountingFile(const QString &name, const Accounting &content);
    // Builds an accounting file and connects the accounting link to it.
    void connectTo(const QString &name, const Accounting &content);

    struct Request
    {
        // Empty: prepared (no URSSAF identifier).
        QString status;
        double invoiceTTC = 0;
        std::optional<QDateTime> sent;
        double transfer = 0;
        std::optional<QDateTime> transferDate;
    };
    static void storeRequest(const Request &request);

    // Makes the dashboard (replacing one made before), as the shell does, without building it.
    MainView *makeView();
    // A build that finds a refresh requested, then waits until the refresh has ended.
    void refreshAndWait();

    QPointer<MainView> view;
};
