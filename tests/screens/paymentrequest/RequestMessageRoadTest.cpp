// The whole road from an accounting invoice to the message posted: every invoice shape gives a
// message that meets URSSAF's published rules.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "tests/support/UrssafMessageRules.h"

#include <functional>

// Each invoice shape is written into the fixture's accounting file, turned into a payment request
// by prepare(), serialised with toAPIJsonString() and checked by UrssafMessageRules::violations().
// The text is checked as built and no send is confirmed here.
class RequestMessageRoadTest : public RequestScreenTest
{
};

TEST_F(RequestMessageRoadTest, everyInvoiceShapeGivesAMessageURSSAFTakes)
{
    const RegisteredCustomer martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
    const qint64 c = martin.accountingId;
    struct Case
    {
        const char *what;
        std::function<qint64()> invoice;
    };
    // Each shape is a callable, so its invoice is inserted only on its turn in the loop, under its
    // own trace. All the invoices go to the same customer.
    const Case cases[] = {
        {"several lines",
         [&] {
             // Price, quantity, VAT rate: 2 x 50 + 20 % is 120, 30 + 10 % is 33, 3 x 20 untaxed is
             // 60.
             return addInvoice(c, {{50, 2, 20}, {30, 1, 10}, {20, 3, 0}});
         }},
        {"an invoice-level discount",
         [&] {
             const qint64 id = accounting->addInvoice().customer(c).discountPercent(10).insert();
             accounting->addLine(id).item(homeService).price(50).quantity(2).vatRate(20).insert();
             accounting->addLine(id).item(homeService).price(33).quantity(1).vatRate(20).insert();
             return id;
         }},
        {"shipping costs",
         [&] {
             const qint64 id = accounting->addInvoice().customer(c).shipping(15, 20).insert();
             accounting->addLine(id).item(homeService).price(40).quantity(1).vatRate(20).insert();
             return id;
         }},
        {"a 3-decimal unit price",
         [&] {
             // 2 x 12.345 is 24.69, but a price first rounded to 12.35 would give 24.70; 3 x
             // 10.125 is 30.375, half a cent.
             return addInvoice(c, {{12.345, 2, 0}, {10.125, 3, 5.5}});
         }},
        {"an advance",
         [&] {
             const qint64 id = addInvoice(c, {{50, 2, 20}});
             accounting->addPayment(id, 40).date(QDate(2026, 5, 11)).insert();
             return id;
         }},
        {"a credit line",
         [&] {
             return addInvoice(c, {{50, 2, 20}, {-10, 1, 20}});
         }},
        {"a line discount",
         [&] {
             // 3 x 27.5 is 82.5; less 7 % it is 76.725, not a whole number of cents.
             const qint64 id = accounting->addInvoice().customer(c).insert();
             accounting->addLine(id)
                 .item(homeService)
                 .price(27.5)
                 .quantity(3)
                 .vatRate(20)
                 .discountPercent(7)
                 .insert();
             return id;
         }},
        {"eleven lines",
         [&] {
             return addInvoice(c, std::vector<InvoiceLine>(11, InvoiceLine{10, 1, 20}));
         }},
        {"a fractional quantity",
         [&] {
             // 1.5 x 33.33 is 49.995, again half a cent.
             return addInvoice(c, {{33.33, 1.5, 20}});
         }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const PaymentRequestModel request = prepare(martin, each.invoice());
        // A failed ASSERT ends the whole test, leaving later shapes untried; a broken rule below
        // only fails its own shape.
        ASSERT_NE(request.Id, -1);
        const QString message = request.toAPIJsonString();
        ASSERT_FALSE(message.isEmpty());
        EXPECT_EQ(UrssafMessageRules::violations(message), QStringList()) << message.toStdString();
    }
}
