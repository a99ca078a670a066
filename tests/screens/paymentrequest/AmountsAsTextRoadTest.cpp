// Amounts the accounting file holds as text, on the user's road: an invoice whose price reads
// as people write it in France is listed and sent for its own amounts; one whose price stands
// for no number, or for two, is named in the invoice list and at "Envoyer", and never sent.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/core/values/Currency.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "tests/support/UrssafMessageRules.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using R = ModalDialogActionResults;

// An amount of the message, in cents, whether written as a number or a text.
qint64 messageCents(const QJsonValue &value)
{
    const double amount = value.isString() ? value.toString().toDouble() : value.toDouble();
    return qRound64(amount * 100);
}

qint64 invoiceCents(double amount)
{
    return qRound64(amount * 100);
}

} // namespace

class AmountsAsTextRoadTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
    }

    // An invoice of Martin of two units at 20 % whose price the file holds as `price` (a
    // number, or a text as another program left it).
    qint64 invoiceWithPrice(const QVariant &price)
    {
        const qint64 id = addInvoice(martin.accountingId, {{50, 2, 20}});
        accounting->execute(
            QStringLiteral(
                "UPDATE [BOOKDOCUMENTDETAIL] SET [Price] = ? WHERE [Id_BookDocument] = ?"),
            {price, id});
        return id;
    }

    // An invoice of Martin of two lines (2 x 50 and 1 x 30, at 20 %) whose second line holds
    // `value` in `column` (a number, or a text as another program left it).
    qint64 invoiceWithSecondLine(const char *column, const QVariant &value)
    {
        const qint64 id = addInvoice(martin.accountingId, {{50, 2, 20}, {30, 1, 20}});
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [%1] = ? WHERE "
                                           "[Id] = (SELECT MAX([Id]) FROM [BOOKDOCUMENTDETAIL] "
                                           "WHERE [Id_BookDocument] = ?)")
                                .arg(QLatin1String(column)),
                            {value, id});
        return id;
    }

    // Invoice `id` as the accounting file computes it.
    static QuarvoComptaAccountingDocumentModel computed(qint64 id)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked(),
                                                       {.defaultFilters = false});
        EXPECT_EQ(invoices.fill({.id = id}), 1);
        return invoices.row();
    }

    // The invoice list of Martin in select mode, showing `shown` alone.
    QuarvoComptaAccountingDocumentList *openInvoiceList(qint64 shown)
    {
        QList<qint64> others;
        for (const QVariant &id : accounting->column(
                 QStringLiteral("SELECT [Id] FROM [BOOKDOCUMENT] WHERE [Id] != ?"), {shown}))
            others.append(id.toLongLong());
        result.reset();
        tasks.push_back(ShowQuarvoComptaAccountingDocumentListDialog(
                            &mainWindow(), {.excludeInvoiceIdList = others,
                                            .idCustomer = martin.accountingId,
                                            .selectDialog = true})
                            .then([this](ModalDialogReturn r) { result = r; }));
        auto *list = topBody<QuarvoComptaAccountingDocumentList>();
        EXPECT_NE(list, nullptr);
        if (!list || !waitFor([list] { return list->isLoaded(); }))
            return nullptr;
        EXPECT_EQ(list->dataSet().length(), 1);
        return list;
    }
    static QStringList cellTexts(QuarvoComptaAccountingDocumentList *list)
    {
        QStringList texts;
        for (const BodyCellListView &cell : list->grid()->controller()->rowChild(0).cells)
            texts.append(cell.text);
        return texts;
    }
    static void pressOk(QuarvoComptaAccountingDocumentList *list)
    {
        click(list->buttons()->row()->button(R::ok));
        settle();
    }

    // "Envoyer" of request `id` in `list`, then "Oui"; the title of the message that ends the
    // road.
    QString send(PaymentRequestList *list, qint64 id)
    {
        pressStatusPart(list, id);
        if (topMessageTitle() != QStringLiteral("Envoi de la demande de paiement"))
            return QStringLiteral("no confirmation: ") + topMessageTitle();
        answer(R::yes);
        waitFor([] {
            const QString title = topMessageTitle();
            return !title.isEmpty() && title != QStringLiteral("Envoi de la demande de paiement");
        });
        return topMessageTitle();
    }

    // A request prepared from an invoice, and the amounts of the same invoice with its numbers
    // stored as numbers.
    struct Prepared
    {
        QString what;
        QuarvoComptaAccountingDocumentModel expected;
        qint64 request = -1;
    };

    // Invoice `invoice` chosen in Martin's invoice list, which shows the amounts of `expected`,
    // and its request prepared, stored with those amounts; the request's Id, -1 when a step
    // failed.
    qint64 chooseAndPrepare(qint64 invoice, const QuarvoComptaAccountingDocumentModel &expected)
    {
        QuarvoComptaAccountingDocumentList *list = openInvoiceList(invoice);
        if (!list)
            return -1;
        const QStringList cells = cellTexts(list);
        EXPECT_EQ(cells.size(), 7) << cells.join(u'|').toStdString();
        if (cells.size() != 7)
            return -1;
        EXPECT_EQ(cells[3], Currency::formatToString(expected.TotalHT));
        EXPECT_EQ(cells[4], Currency::formatToString(expected.TotalTVA));
        EXPECT_EQ(cells[5], Currency::formatToString(expected.TotalTTC));
        pressOk(list);
        const std::optional<QuarvoComptaAccountingDocumentModel> chosen =
            result ? chosenInvoice(*result) : std::nullopt;
        EXPECT_TRUE(chosen && chosen->Id == invoice) << "chosen";
        if (!chosen || chosen->Id != invoice)
            return -1;
        const PaymentRequestModel stored = storedRequest(prepareFrom(martin, *chosen).Id);
        EXPECT_EQ(invoiceCents(stored.InvoiceAmountHT), invoiceCents(expected.TotalHT));
        EXPECT_EQ(invoiceCents(stored.InvoiceAmountTTC), invoiceCents(expected.TotalTTC));
        return stored.Id;
    }

    // "Envoyer" and "Oui" on each prepared request: URSSAF receives its invoice's amounts, in a
    // message its rules take.
    void sendEach(const QList<Prepared> &prepared)
    {
        PaymentRequestList *requests = openList();
        ASSERT_NE(requests, nullptr);
        for (const Prepared &each : prepared) {
            SCOPED_TRACE(each.what.toStdString());
            server->enqueue(Endpoint::paymentRequest,
                            {.status = 200,
                             .body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-)" +
                                     QByteArray::number(each.request) +
                                     R"(","statut":"10","errors":null})"});
            const qsizetype before = server->requests(Endpoint::paymentRequest).size();
            EXPECT_EQ(send(requests, each.request),
                      QStringLiteral("Demande de paiement envoyée\u00A0!!"));
            answer(R::close);
            ASSERT_EQ(server->requests(Endpoint::paymentRequest).size(), before + 1);
            const QByteArray body = server->requests(Endpoint::paymentRequest).last().body;
            EXPECT_EQ(UrssafMessageRules::violations(QString::fromUtf8(body)), QStringList());
            // One request, in an array.
            const QJsonObject sent = QJsonDocument::fromJson(body).array().first().toObject();
            EXPECT_EQ(messageCents(sent.value(u"mntFactureHT")),
                      invoiceCents(each.expected.TotalHT));
            EXPECT_EQ(messageCents(sent.value(u"mntFactureTTC")),
                      invoiceCents(each.expected.TotalTTC));
        }
    }

    RegisteredCustomer martin;
    std::optional<ModalDialogReturn> result;
};

TEST_F(AmountsAsTextRoadTest, aPriceWrittenAsTextIsSentForTheInvoicesOwnAmounts)
{
    struct Case
    {
        QString text;
        double price;
    };
    const Case cases[] = {
        {QStringLiteral("1 234,56"), 1234.56},
        {QStringLiteral("1234,56 €"), 1234.56},
        {QStringLiteral("99,90 €"), 99.9},
        {QStringLiteral("1\u202F234,5"), 1234.5},
    };
    QList<Prepared> prepared;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        // The same invoice with its price stored as a number: what the text stands for.
        const QuarvoComptaAccountingDocumentModel expected = computed(invoiceWithPrice(each.price));
        const qint64 request = chooseAndPrepare(invoiceWithPrice(each.text), expected);
        ASSERT_NE(request, -1);
        prepared.append({each.text, expected, request});
    }
    sendEach(prepared);
}

TEST_F(AmountsAsTextRoadTest, aPriceThatStandsForNoNumberIsNamedAndNeverChosen)
{
    for (const QString &text : {QStringLiteral("1,234.56"), QStringLiteral("1.234,56"),
                                QStringLiteral("1,234"), QStringLiteral("douze")}) {
        SCOPED_TRACE(text.toStdString());
        const qint64 invoice = invoiceWithPrice(text);
        const QString number = computed(invoice).DocumentRef;
        QuarvoComptaAccountingDocumentList *list = openInvoiceList(invoice);
        ASSERT_NE(list, nullptr);
        const QStringList cells = cellTexts(list);
        ASSERT_FALSE(cells.isEmpty());
        EXPECT_EQ(cells.last(), QStringLiteral("Montant illisible\u00A0: le prix unitaire d'une "
                                               "ligne, «\u00A0") +
                                    text + QStringLiteral("\u00A0»"));
        for (const QString &cell : cells)
            EXPECT_FALSE(cell.contains(u'€')) << "no amount shown: " << cell.toStdString();
        pressOk(list);
        ASSERT_FALSE(result.has_value()) << "not chosen";
        EXPECT_EQ(topMessageTitle(), QStringLiteral("Montant illisible"));
        EXPECT_TRUE(topMessageText().contains(QStringLiteral("La facture n°") + number))
            << topMessageText().toStdString();
        EXPECT_TRUE(topMessageText().contains(QStringLiteral("«\u00A0") + text +
                                              QStringLiteral("\u00A0», n'est pas un montant "
                                                             "lisible")))
            << topMessageText().toStdString();
        answer(R::close);
        click(list->buttons()->row()->button(R::cancel));
        settle();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(chosenInvoice(*result).has_value());
    }
}

TEST_F(AmountsAsTextRoadTest, anInvoiceWhosePriceBecameUnreadableIsNeverSent)
{
    const qint64 invoice = invoiceWithPrice(50.0);
    const PaymentRequestModel request = prepare(martin, invoice);
    ASSERT_NE(request.Id, -1);
    // Edited meanwhile in the accounting program, or by an import into its file.
    accounting->execute(
        QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Price] = ? WHERE [Id_BookDocument] = ?"),
        {QStringLiteral("1.234,56"), invoice});

    PaymentRequestList *requests = openList();
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(send(requests, request.Id), QStringLiteral("Envoi de la demande impossible"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("la facture n°") + request.InvoiceNo))
        << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("le prix unitaire d'une ligne, «\u00A0"
                                                         "1.234,56\u00A0», n'est pas un montant "
                                                         "lisible")))
        << topMessageText().toStdString();
    answer(R::close);
    EXPECT_TRUE(server->requests(Endpoint::paymentRequest).isEmpty());
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
}

// A line whose discount, VAT rate, quantity or price the file holds as an empty or blank text,
// or as a text written with its unit: counted as SQLite's arithmetic counts it (an empty text
// is 0), never dropped. What the list shows, the request stores and URSSAF receives are the
// amounts of the same invoice with the numbers stored.
TEST_F(AmountsAsTextRoadTest, aLineWithAnEmptyOrWrittenAmountCountsAsItsNumber)
{
    struct Case
    {
        const char *column;
        QString text;
        double number;
    };
    const Case cases[] = {
        {"DiscountPercent", QStringLiteral(""), 0}, {"DiscountPercent", QStringLiteral("10 %"), 10},
        {"VatRate", QStringLiteral(" "), 0},        {"VatRate", QStringLiteral("20\u00A0%"), 20},
        {"Quantity", QStringLiteral(" 1 "), 1},     {"Price", QStringLiteral("EUR 30,00\r\n"), 30},
    };
    QList<Prepared> prepared;
    for (const Case &each : cases) {
        const QString what =
            QLatin1String(each.column) + QStringLiteral(" = '") + each.text + u'\'';
        SCOPED_TRACE(what.toStdString());
        const QuarvoComptaAccountingDocumentModel expected =
            computed(invoiceWithSecondLine(each.column, each.number));
        const qint64 request =
            chooseAndPrepare(invoiceWithSecondLine(each.column, each.text), expected);
        ASSERT_NE(request, -1);
        prepared.append({what, expected, request});
    }
    // The discount left empty: 2 x 50 + 1 x 30 at 20 %, not the first line alone.
    EXPECT_EQ(invoiceCents(prepared.first().expected.TotalTTC), 15600);
    EXPECT_EQ(invoiceCents(prepared.first().expected.TotalHT), 13000);

    sendEach(prepared);
}

// A payment whose amount without VAT the file holds as a text that stands for no number is
// named as an invoice line's is, and its invoice is never chosen.
TEST_F(AmountsAsTextRoadTest, aPaymentAmountThatStandsForNoNumberIsNamed)
{
    const qint64 invoice = invoiceWithPrice(50.0);
    const qint64 payment = accounting->addPayment(invoice, 30).insert();
    accounting->addJournalValue(payment).htAmount(25).vatRate(20).insert();
    accounting->execute(
        QStringLiteral("UPDATE [JOURNALVALUES] SET [HTAmount] = ? WHERE [Id_Journal] = ?"),
        {QStringLiteral("1.234,56"), payment});
    QuarvoComptaAccountingDocumentList *list = openInvoiceList(invoice);
    ASSERT_NE(list, nullptr);
    const QStringList cells = cellTexts(list);
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.last(), QStringLiteral("Montant illisible\u00A0: le montant hors taxes d'un "
                                           "paiement, «\u00A01.234,56\u00A0»"));
    pressOk(list);
    ASSERT_FALSE(result.has_value()) << "not chosen";
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Montant illisible"));
    answer(R::close);
    click(list->buttons()->row()->button(R::cancel));
    settle();
}
