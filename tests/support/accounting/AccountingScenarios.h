#pragma once

#include <QList>
#include <QString>

class AccountingDbBuilder;

// Ready-made data sets for the accounting suites. Each function adds its rows to the
// builder's file (in one transaction) and returns the ids with what the application must do
// with each of them. Several sets can share one file (only lifeCyclePayments uses the life
// cycle -1, and only once per file). Compare amounts with a tolerance of 0.005.

// One row of a set: its id, whether the behaviour under test applies to it, and why.
struct AccountingScenarioRow
{
    qint64 id = -1;
    bool expected = false;
    QString why;
};

QList<qint64> accountingExpectedIds(const QList<AccountingScenarioRow> &rows, bool expected);

// Invoices offered (or not) by the default invoice list: live file, not archived, not deleted,
// not credited, type 3, only home-service lines, more than 0.05 due, not yet marked.
// Each invoice has one home-service line of 50.00 x 2 at 20 % (100.00 / 120.00) unless
// its row says otherwise.
struct OfferedInvoiceMatrix
{
    qint64 customer = -1;
    qint64 otherCustomer = -1;
    qint64 homeService = -1;
    qint64 otherService = -1;
    qint64 deletedUserFile = -1;
    // Offered rows.
    qint64 plain = -1;
    qint64 dueSixCents = -1;
    qint64 otherCustomerInvoice = -1;
    // Rows left out.
    qint64 dueFiveCents = -1;
    qint64 noLine = -1;
    qint64 mixedLines = -1;
    qint64 missingItem = -1;
    qint64 fullyPaid = -1;
    qint64 overpaid = -1;
    qint64 archived = -1;
    qint64 deleted = -1;
    qint64 creditNote = -1;
    qint64 credited = -1;
    qint64 missingUserFile = -1;
    qint64 inDeletedUserFile = -1;
    qint64 withoutUserFile = -1;
    qint64 alreadyMarked = -1;
    // expected = offered; every invoice above, in this order.
    QList<AccountingScenarioRow> rows;

    QList<qint64> offeredIds() const { return accountingExpectedIds(rows, true); }
    QList<qint64> notOfferedIds() const { return accountingExpectedIds(rows, false); }
};

// Computed amounts of one invoice line.
struct ExpectedLineAmounts
{
    qint64 id = -1;
    double unitTTC = 0;
    double totalHT = 0;
    double totalTTC = 0;
    double totalTVA = 0;
    QString why;
};

// Lines of one invoice inserted out of order, plus the lines that must stay out of its list.
struct InvoiceLinesScenario
{
    qint64 invoice = -1;
    // Price 50, quantity 2, VAT 20 %, VatRound 10000: 100.00 / 120.00 / 20.00, unit TTC 60.00.
    qint64 exampleLine = -1;
    // The lines of `invoice` with Id_File not -1, by Pos then Id.
    QList<qint64> linesInOrder;
    // A line of `invoice` whose Id_File is -1: left out with the default filters.
    qint64 hiddenLine = -1;
    // Another invoice and its line (VatRound NULL: amounts with VAT read 0.00).
    qint64 otherInvoice = -1;
    qint64 otherInvoiceLine = -1;
    // An invoice whose single line is negative (-100.00 / -120.00): summed totals 100.00 / 120.00.
    qint64 negativeInvoice = -1;
    QList<ExpectedLineAmounts> amounts;
};

// Totals of the invoice select for invoices with a document discount and shipping costs.
struct ExpectedInvoiceTotals
{
    qint64 invoice = -1;
    double totalHT = 0;
    double totalTTC = 0;
    double totalTVA = 0;
    double discountHT = 0;
    double discountTTC = 0;
    double shippingHT = 0;
    double shippingTTC = 0;
    QString why;
};

struct DiscountShippingScenario
{
    qint64 customer = -1;
    qint64 discountOnly = -1;
    qint64 shippingOnly = -1;
    qint64 discountAndShipping = -1;
    QList<ExpectedInvoiceTotals> invoices;
};

// Payment columns of the invoice select for one document.
struct ExpectedPayments
{
    qint64 document = -1;
    double paymentTotalTTC = 0;
    double paymentTotalHT = 0;
    double paymentTotalTVA = 0;
    qint64 paymentCount = 0;
    // Empty when NULL (no payment in the life cycle).
    QString paymentLastDate;
    double selfPaymentTotalTTC = 0;
    double selfPaymentTotalHT = 0;
    qint64 selfPaymentCount = 0;
    double balanceTTC = 0;
    QString why;
};

// Payments recorded on a sibling document of the same life cycle count; deleted journal
// entries and entries of another operation type do not.
struct LifeCyclePaymentsScenario
{
    qint64 customer = -1;
    qint64 invoice = -1;
    qint64 sibling = -1;
    qint64 deletedPayment = -1;
    qint64 nonPaymentEntry = -1;
    qint64 unpaidInvoice = -1;
    qint64 nullLifeCycleInvoice = -1;
    qint64 minusOneInvoice = -1;
    qint64 minusOneSibling = -1;
    QList<ExpectedPayments> documents;
};

// One customer of the customer list, with how the default select treats it.
struct ExpectedCustomer
{
    qint64 id = -1;
    bool listedByDefault = false;   // default filters, showAll false
    bool listedWithShowAll = false; // default filters, showAll true
    QString why;
};

// The description texts the customer select computes.
struct ExpectedCustomerTexts
{
    qint64 id = -1;
    QString personNameDesc;
    QString personCityDesc;
};

struct CustomerListingScenario
{
    qint64 homeService = -1;
    qint64 otherService = -1;
    qint64 deletedUserFile = -1;
    qint64 dupont = -1;
    qint64 acmeWithPerson = -1;
    qint64 acmeOnly = -1;
    qint64 personOnly = -1;
    qint64 withoutHomeService = -1;
    qint64 withoutDocuments = -1;
    qint64 archivedNull = -1;
    qint64 archived = -1;
    qint64 inDeletedUserFile = -1;
    qint64 inMissingUserFile = -1;
    qint64 withoutUserFile = -1;
    qint64 registered = -1;
    qint64 zoe = -1;
    qint64 adam = -1;
    qint64 quote = -1;
    qint64 percent = -1;
    qint64 underscore = -1;
    qint64 semicolon = -1;
    QList<ExpectedCustomer> customers;
    QList<ExpectedCustomerTexts> texts;
};

// COMPANY rows for the start-up copy of the NOVA number (rows read by CompanyName, then Name,
// Id_File -1 rows never). expected = the row taken.
struct CompanyRecordScenario
{
    qint64 taken = -1;
    // Empty when no row is taken.
    QString expectedNova;
    QString expectedSiren;
    QString expectedSiret;
    // What the settings keep of that SIRET: the part after the SIREN.
    QString expectedEstablishmentCode;
    QList<AccountingScenarioRow> rows;
};

class AccountingScenarios
{
public:
    static OfferedInvoiceMatrix offeredInvoiceMatrix(AccountingDbBuilder &db);
    static InvoiceLinesScenario invoiceLines(AccountingDbBuilder &db);
    static DiscountShippingScenario discountAndShipping(AccountingDbBuilder &db);
    static LifeCyclePaymentsScenario lifeCyclePayments(AccountingDbBuilder &db);
    static CustomerListingScenario customerListing(AccountingDbBuilder &db);
    // "SAP 123 456 789" is taken as 123456789 with its SIREN and SIRET.
    static CompanyRecordScenario companyWithSpacedNumber(AccountingDbBuilder &db);
    // "sap 123 456 7890" (10 digits) and an 8-digit number are skipped; the next row is taken, the
    // row after it is not looked at; an Id_File -1 row sorted first is ignored.
    static CompanyRecordScenario companyNumberAfterSkippedRows(AccountingDbBuilder &db);
    // Only unusable numbers: nothing is taken.
    static CompanyRecordScenario companyWithoutUsableNumber(AccountingDbBuilder &db);
};
