// Amounts the accounting file holds as text where a number belongs: read as people write them
// in France, or, when a text stands for no number or for two, named, and the invoice listed
// without totals so that no request is ever made of another amount.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "common/core/sql/SqliteConnection.h"

#include <QHash>
#include <QVariant>

namespace {

// Where the amount of a case is stored, in an invoice of one line (2 x 50 at 20 %, no
// discount, VAT cut at 10000), a shipping cost of 10 at 20 % and a payment of 30 (25 without
// VAT at 20 %).
enum class AmountPlace {
    linePrice,
    lineQuantity,
    lineDiscount,
    lineVatRate,
    lineVatRound,
    shipping,
    shippingVatRate,
    documentDiscount,
    payment,
    paymentHT,
};

struct AmountPlaceColumn
{
    AmountPlace place;
    const char *table;
    const char *column;
};

constexpr AmountPlaceColumn amountPlaces[] = {
    {AmountPlace::linePrice, "BOOKDOCUMENTDETAIL", "Price"},
    {AmountPlace::lineQuantity, "BOOKDOCUMENTDETAIL", "Quantity"},
    {AmountPlace::lineDiscount, "BOOKDOCUMENTDETAIL", "DiscountPercent"},
    {AmountPlace::lineVatRate, "BOOKDOCUMENTDETAIL", "VatRate"},
    {AmountPlace::lineVatRound, "BOOKDOCUMENTDETAIL", "VatRound"},
    {AmountPlace::shipping, "BOOKDOCUMENT", "ShippingCost"},
    {AmountPlace::shippingVatRate, "BOOKDOCUMENT", "ShippingCostVatRate"},
    {AmountPlace::documentDiscount, "BOOKDOCUMENT", "DiscountPercent"},
    {AmountPlace::payment, "JOURNAL", "PaymentAmount"},
    {AmountPlace::paymentHT, "JOURNALVALUES", "HTAmount"},
};

const AmountPlaceColumn &columnOf(AmountPlace place)
{
    for (const AmountPlaceColumn &each : amountPlaces) {
        if (each.place == place)
            return each;
    }
    return amountPlaces[0];
}

// A text stored where a number belongs, and the value the same invoice holds when it reads:
// the number it stands for (0 for a blank, as SQLite's arithmetic counts it); none when it
// cannot be read.
struct AmountText
{
    AmountPlace place;
    QString text;
    std::optional<QVariant> reads;
};

const QList<AmountText> &amountTexts()
{
    using P = AmountPlace;
    static const QList<AmountText> cases{
        {P::linePrice, QStringLiteral("1 234,56"), 1234.56},
        {P::linePrice, QStringLiteral("1234,56 €"), 1234.56},
        {P::linePrice, QStringLiteral("99,90 €"), 99.9},
        {P::linePrice, QStringLiteral("1\u00A0234,56"), 1234.56},
        {P::linePrice, QStringLiteral("1\u202F234 567,5\u00A0€"), 1234567.5},
        {P::linePrice, QStringLiteral(" 12,5 "), 12.5},
        {P::linePrice, QStringLiteral("\n12,5\r\n"), 12.5},
        {P::linePrice, QStringLiteral("€ 12,50"), 12.5},
        {P::linePrice, QStringLiteral("€12,50"), 12.5},
        {P::linePrice, QStringLiteral("EUR 12,50"), 12.5},
        {P::linePrice, QStringLiteral("12,50 EUR"), 12.5},
        {P::linePrice, QStringLiteral("0,125"), 0.125},
        {P::linePrice, QStringLiteral("-12,50"), -12.5},
        {P::lineQuantity, QStringLiteral("1,5"), 1.5},
        {P::lineDiscount, QStringLiteral("12,5"), 12.5},
        {P::lineDiscount, QStringLiteral("10 %"), 10},
        {P::lineVatRate, QStringLiteral("5,5"), 5.5},
        {P::lineVatRate, QStringLiteral("20\u00A0%"), 20},
        {P::lineVatRate, QStringLiteral("5,5%"), 5.5},
        {P::shipping, QStringLiteral("15,00 €"), 15.0},
        {P::shippingVatRate, QStringLiteral("10 %"), 10},
        {P::documentDiscount, QStringLiteral("2,5 %"), 2.5},
        {P::payment, QStringLiteral("30,00 €"), 30.0},
        {P::paymentHT, QStringLiteral("25,00 EUR"), 25.0},
        // Which mark is the decimal one, or a thousands mark or three decimals? ("1.234" is
        // a number to SQLite: a column of numbers stores it as one.)
        {P::linePrice, QStringLiteral("1,234.56"), std::nullopt},
        {P::linePrice, QStringLiteral("1.234,56"), std::nullopt},
        {P::linePrice, QStringLiteral("12 34"), std::nullopt},
        {P::linePrice, QStringLiteral("12 €50"), std::nullopt},
        {P::linePrice, QStringLiteral("€12 €"), std::nullopt},
        {P::linePrice, QStringLiteral("douze"), std::nullopt},
        // A percent sign belongs to a rate, never to an amount.
        {P::linePrice, QStringLiteral("12 %"), std::nullopt},
        {P::lineQuantity, QStringLiteral("1,5,0"), std::nullopt},
        {P::lineVatRate, QStringLiteral("20 % TTC"), std::nullopt},
        {P::shipping, QStringLiteral("1,234.56"), std::nullopt},
        {P::documentDiscount, QStringLiteral("10.000,5"), std::nullopt},
        {P::payment, QStringLiteral("1.234,56"), std::nullopt},
        {P::paymentHT, QStringLiteral("1.234,56"), std::nullopt},
    };
    return cases;
}

// An empty or blank text counts as SQLite's arithmetic counts it: 0, never nothing that would
// drop the line or the amount from the sums.
QList<AmountText> blankTexts()
{
    QList<AmountText> cases;
    for (const AmountPlaceColumn &place : amountPlaces) {
        for (const QString &blank : {QString(), QStringLiteral(" "), QStringLiteral(" \r\n")})
            cases.append({place.place, blank.isNull() ? QStringLiteral("") : blank, 0});
    }
    return cases;
}

constexpr double textCent = 0.005;

} // namespace

class AmountsAsTextTest : public AccountingTest
{
protected:
    void SetUp() override
    {
        customer =
            db.addCustomer()
                .person(QStringLiteral("M."), QStringLiteral("Martin"), QStringLiteral("Paul"))
                .insert();
        homeService = db.addItem().homeService(true).insert();
    }

    // The invoice of the cases with `value` stored at `place` (a number, a text or NULL).
    qint64 invoiceWith(AmountPlace place, const QVariant &value)
    {
        const qint64 invoice = db.addInvoice().customer(customer).shipping(10, 20).insert();
        const qint64 line = db.addLine(invoice)
                                .item(homeService)
                                .price(50)
                                .quantity(2)
                                .vatRate(20)
                                .vatRound(10000)
                                .insert();
        const qint64 payment = db.addPayment(invoice, 30).insert();
        const qint64 paymentValue = db.addJournalValue(payment).htAmount(25).vatRate(20).insert();
        const AmountPlaceColumn &where = columnOf(place);
        const QLatin1String table(where.table);
        const qint64 row = table == u"BOOKDOCUMENTDETAIL" ? line
                           : table == u"JOURNAL"          ? payment
                           : table == u"JOURNALVALUES"    ? paymentValue
                                                          : invoice;
        db.execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [Id] = ?")
                       .arg(QLatin1String(where.table), QLatin1String(where.column)),
                   {value, row});
        return invoice;
    }

    // Every invoice as the select reads it in `form`, under no condition, by Id.
    QHash<qint64, QuarvoComptaAccountingDocumentModel> readAll(QuarvoComptaInvoiceForm form)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(linkedFile(), {.defaultFilters = false});
        invoices.form = form;
        invoices.fill();
        QHash<qint64, QuarvoComptaAccountingDocumentModel> read;
        for (const QuarvoComptaAccountingDocumentModel &row : invoices.rows())
            read.insert(row.Id, row);
        return read;
    }

    // Invoice `id` as the select reads it in `form`, under no condition.
    QuarvoComptaAccountingDocumentModel read(qint64 id, QuarvoComptaInvoiceForm form)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(linkedFile(), {.defaultFilters = false});
        invoices.form = form;
        EXPECT_EQ(invoices.fill({.id = id}), 1);
        return invoices.row();
    }

    // The invoices the customer is offered, in `form`.
    QList<qint64> offered(QuarvoComptaInvoiceForm form)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(linkedFile());
        invoices.form = form;
        invoices.idCustomer = customer;
        invoices.fill();
        QList<qint64> ids;
        for (const QuarvoComptaAccountingDocumentModel &row : invoices.rows())
            ids.append(row.Id);
        return ids;
    }

    qint64 customer = -1;
    qint64 homeService = -1;
};

TEST_F(AmountsAsTextTest, aTextReadsAsTheNumberItStandsForOrIsNamed)
{
    struct Made
    {
        AmountText amount;
        qint64 text = -1;
        qint64 twin = -1;
    };
    QList<Made> made;
    for (const AmountText &amount : amountTexts() + blankTexts()) {
        // The twin holds the number the text stands for, stored as a number.
        made.append({amount, invoiceWith(amount.place, amount.text),
                     amount.reads ? invoiceWith(amount.place, *amount.reads) : -1});
    }
    // Stored as text, as another program left it.
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT typeof([Price]) FROM [BOOKDOCUMENTDETAIL] WHERE "
                                       "[Id_BookDocument] = ?"),
                        {made.first().text}),
              QVariant(QStringLiteral("text")));
    connect();

    for (const QuarvoComptaInvoiceForm form :
         {QuarvoComptaInvoiceForm::single, QuarvoComptaInvoiceForm::levels,
          QuarvoComptaInvoiceForm::sets}) {
        const QList<qint64> listed = offered(form);
        const QHash<qint64, QuarvoComptaAccountingDocumentModel> invoices = readAll(form);
        for (const Made &each : made) {
            SCOPED_TRACE(
                QStringLiteral("%1 in %2 (form %3)")
                    .arg(each.amount.text, QLatin1String(columnOf(each.amount.place).column))
                    .arg(int(form))
                    .toStdString());
            const QuarvoComptaAccountingDocumentModel text = invoices.value(each.text);
            if (each.amount.reads) {
                const QuarvoComptaAccountingDocumentModel twin = invoices.value(each.twin);
                EXPECT_TRUE(text.UnreadableAmount.isEmpty()) << text.UnreadableAmount.toStdString();
                EXPECT_NEAR(text.TotalHT, twin.TotalHT, textCent);
                EXPECT_NEAR(text.TotalTTC, twin.TotalTTC, textCent);
                EXPECT_NEAR(text.TotalTVA, twin.TotalTVA, textCent);
                EXPECT_NEAR(text.PaymentTotalTTC, twin.PaymentTotalTTC, textCent);
                EXPECT_NEAR(text.PaymentTotalHT, twin.PaymentTotalHT, textCent);
                EXPECT_EQ(listed.contains(each.text), listed.contains(each.twin));
                continue;
            }
            // Named, the start of what the file holds with it; listed, whatever its totals
            // would have been, so that the user reads why it cannot be sent.
            const auto unreadable = QuarvoComptaAmounts::Unreadable::of(text.UnreadableAmount);
            ASSERT_TRUE(unreadable.has_value());
            EXPECT_EQ(unreadable->name, QLatin1String(columnOf(each.amount.place).table) + u'.' +
                                            QLatin1String(columnOf(each.amount.place).column));
            EXPECT_EQ(unreadable->text, each.amount.text);
            EXPECT_TRUE(listed.contains(each.text));
        }
    }
}

TEST_F(AmountsAsTextTest, anInvoiceLineTellsItsQuantityAndWhatCannotBeRead)
{
    const qint64 halves = invoiceWith(AmountPlace::lineQuantity, QStringLiteral("1,5"));
    const qint64 unreadable = invoiceWith(AmountPlace::linePrice, QStringLiteral("1,234.56"));
    connect();

    QuarvoComptaAccountingDocumentDetailDataSet lines(linkedFile(), halves);
    ASSERT_EQ(lines.fill(), 1);
    EXPECT_EQ(lines.rows()[0].Quantity, 1.5);
    EXPECT_NEAR(lines.rows()[0].TotalHT, 75.0, textCent);
    EXPECT_TRUE(lines.rows()[0].UnreadableAmount.isEmpty());

    QuarvoComptaAccountingDocumentDetailDataSet unread(linkedFile(), unreadable);
    ASSERT_EQ(unread.fill(), 1);
    const auto named = QuarvoComptaAmounts::Unreadable::of(unread.rows()[0].UnreadableAmount);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->describe(),
              QStringLiteral("le prix unitaire d'une ligne, «\u00A01,234.56\u00A0», "
                             "n'est pas un montant lisible"));
}

TEST_F(AmountsAsTextTest, theDashboardCountsAnUnreadableInvoiceWithoutItsTotal)
{
    const qint64 plain = invoiceWith(AmountPlace::linePrice, 50.0);
    // Its discount and VAT rate left empty: counted with its total, as with 0 stored.
    const qint64 blank = invoiceWith(AmountPlace::lineDiscount, QStringLiteral(""));
    invoiceWith(AmountPlace::linePrice, QStringLiteral("1,234.56"));
    invoiceWith(AmountPlace::paymentHT, QStringLiteral("1.234,56"));
    connect();

    QuarvoComptaAccountingDocumentDataSet invoices(linkedFile());
    invoices.idCustomer = customer;
    const QuarvoComptaInvoiceFigures figures = invoices.figures();
    EXPECT_EQ(figures.count, 4);
    EXPECT_NEAR(figures.totalTTC,
                read(plain, QuarvoComptaInvoiceForm::sets).TotalTTC +
                    read(blank, QuarvoComptaInvoiceForm::sets).TotalTTC,
                textCent);
    EXPECT_NEAR(read(blank, QuarvoComptaInvoiceForm::sets).TotalTTC,
                read(plain, QuarvoComptaInvoiceForm::sets).TotalTTC, textCent);
}
