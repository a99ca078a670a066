#include "tests/support/accounting/AccountingBulk.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QMap>
#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const std::array<const char *, 12> lastNames{"Martin", "Bernard", "Dubois", "Thomas",
                                             "Robert", "Richard", "Petit",  "Durand",
                                             "Leroy",  "Moreau",  "Simon",  "Laurent"};
const std::array<const char *, 12> firstNames{"Marie", "Jean", "Camille", "Louis", "Léa",  "Pierre",
                                              "Chloé", "Hugo", "Manon",   "Paul",  "Inès", "Lucas"};
const std::array<std::pair<const char *, const char *>, 8> cities{{{"75011", "Paris"},
                                                                   {"69003", "Lyon"},
                                                                   {"13001", "Marseille"},
                                                                   {"31000", "Toulouse"},
                                                                   {"44000", "Nantes"},
                                                                   {"33000", "Bordeaux"},
                                                                   {"67000", "Strasbourg"},
                                                                   {"59000", "Lille"}}};
const std::array<double, 8> hourlyRates{18, 21.5, 24, 25, 28.9, 30, 35, 42.5};
const std::array<double, 6> quantities{1, 1.5, 2, 2.5, 3, 4};
const std::array<double, 4> vatRates{0, 20, 10, 5.5};

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// The life cycles whose payments, added entry after entry, give another sum than added
// document after document (each document's entries in turn), as a query adds them.
qint64 orderSensitiveLifeCycles(AccountingDbBuilder &db)
{
    const auto sums = [&](const QString &order) {
        QMap<qint64, double> byCycle;
        for (const QVariant &row :
             db.column(QStringLiteral("SELECT [BOOKDOCUMENT].[Id_LifeCycle] || ' ' || "
                                      "printf('%.17g', [JOURNAL].[PaymentAmount]) FROM [JOURNAL] "
                                      "JOIN [BOOKDOCUMENT] ON [BOOKDOCUMENT].[Id] = "
                                      "[JOURNAL].[Id_Document] WHERE [JOURNAL].[Delete]=0 AND "
                                      "[JOURNAL].[OperationType]=2 AND "
                                      "[BOOKDOCUMENT].[Id_LifeCycle] IS NOT NULL ORDER BY ") +
                       order)) {
            const QStringList parts = row.toString().split(u' ');
            byCycle[parts[0].toLongLong()] += parts[1].toDouble();
        }
        return byCycle;
    };
    const QMap<qint64, double> byEntry = sums(QStringLiteral("[JOURNAL].[Id]"));
    const QMap<qint64, double> byDocument =
        sums(QStringLiteral("[BOOKDOCUMENT].[Id], [JOURNAL].[Id]"));
    qint64 differing = 0;
    for (auto it = byEntry.cbegin(); it != byEntry.cend(); ++it) {
        if (byDocument.value(it.key()) != it.value())
            ++differing;
    }
    return differing;
}

// The amount with VAT of one line as the accounting select computes it (VatRound 10000).
double lineTTC(double price, double quantity, double vatRate)
{
    const double ht = round2(price * quantity);
    return round2(std::trunc(ht * (1 + vatRate / 100) * 10000) / 10000);
}

struct ItemChoice
{
    qint64 id;
    double vatRate;
};

// The `varied` additions, drawn from a generator of their own so that the plain file stays
// the same.
class Variety
{
public:
    explicit Variety(quint32 seed)
        : _random(seed ^ 0x5eedu)
    {
    }

    void shapeInvoice(DocumentDraft &invoice, qint64 i, std::optional<qint64> lifeCycle)
    {
        if (i % 7 == 3)
            invoice.discountPercent(i % 2 ? 12.5 : 5);
        if (i % 9 == 2)
            invoice.shipping(7.9 + double(i % 4), i % 2 ? 20 : 5.5);
        if (i % 11 == 5)
            invoice.lifeCycle(std::nullopt);
        else if (lifeCycle)
            invoice.lifeCycle(*lifeCycle);
        if (i % 13 == 6)
            invoice.customer(-1);
        else if (i % 26 == 19)
            invoice.setNull(QStringLiteral("Id_Ref"));
    }

    void shapeLine(LineDraft &line, qint64 i, int index)
    {
        if (i % 5 == 2 && index == 0)
            line.discountPercent(10);
        if (i % 19 == 3)
            line.vatRound(100);
    }

    // Payments of invoice `id` (total `total` with VAT) and of the documents around it.
    // Returns the journal entries and value rows written.
    std::pair<qint64, qint64> addPayments(AccountingDbBuilder &db, qint64 i, qint64 id,
                                          std::optional<qint64> lifeCycle, double total,
                                          double vatRate, const QString &date)
    {
        std::pair<qint64, qint64> written{0, 0};
        const auto pay = [&](qint64 document, double amount, bool deleted = false,
                             qint64 operationType = 2) {
            JournalDraft entry = db.addPayment(document, amount).operationType(operationType);
            entry.set(QStringLiteral("PaymentDate"), date);
            if (deleted)
                entry.deleted();
            const qint64 journal = entry.insert();
            ++written.first;
            // One to three value rows, the amount without VAT split between them.
            const int parts = 1 + int(_random.bounded(3u));
            double left = round2(amount / (1 + vatRate / 100));
            for (int part = 0; part < parts; ++part) {
                const double ht = part == parts - 1 ? left : round2(left * piece());
                left = round2(left - ht);
                db.addJournalValue(journal).htAmount(ht).vatRate(part ? 10 : vatRate).insert();
                ++written.second;
            }
        };
        if (i % 6 == 1 && lifeCycle) {
            // Documents made after the invoice (higher ids) whose payments are entered first.
            const qint64 order = db.addDocument(AccountingDocumentTypes::other)
                                     .lifeCycle(*lifeCycle)
                                     .set(QStringLiteral("DocumentDate"), date)
                                     .insert();
            const qint64 delivery = db.addDocument(AccountingDocumentTypes::other)
                                        .lifeCycle(*lifeCycle)
                                        .set(QStringLiteral("DocumentDate"), date)
                                        .insert();
            pay(delivery, amountOf(total));
            pay(order, amountOf(total));
            pay(id, amountOf(total));
            pay(delivery, amountOf(total));
        } else if (i % 6 == 4) {
            for (int n = 0; n < 3; ++n)
                pay(id, amountOf(total));
        }
        if (i % 11 == 5)
            pay(id, amountOf(total));
        if (i % 8 == 0)
            pay(id, round2(total), true);
        if (i % 10 == 6)
            pay(id, amountOf(total), false, 1);
        if (i % 17 == 8 && lifeCycle) {
            const qint64 credit = db.addCreditNote().lifeCycle(*lifeCycle).insert();
            pay(credit, -amountOf(total));
        }
        return written;
    }

private:
    // A share between 0.1 and 0.5.
    double piece() { return 0.1 + double(_random.bounded(400u)) / 1000; }
    // A payment of a sixth to a quarter of `total`, in cents.
    double amountOf(double total)
    {
        return std::max(0.01, round2(total * (1.0 / 6 + double(_random.bounded(1000u)) / 12000)));
    }

    QRandomGenerator _random;
};

} // namespace

AccountingBulkResult AccountingBulk::generate(AccountingDbBuilder &db,
                                              const AccountingBulkOptions &options)
{
    AccountingDbBuilder::Transaction transaction(db);
    AccountingBulkResult result;
    QRandomGenerator random(options.seed);
    db.defaultUserFile();

    std::vector<ItemChoice> services;
    for (int i = 0; i < options.homeServiceItems; ++i) {
        const double vat = vatRates[size_t(i) % vatRates.size()];
        services.push_back(
            {db.addItem()
                 .reference(QStringLiteral("SAP%1").arg(i + 1, 2, 10, QLatin1Char('0')))
                 .description(QStringLiteral("Service à domicile %1").arg(i + 1))
                 .price(hourlyRates[size_t(i) % hourlyRates.size()])
                 .vatRate(vat)
                 .insert(),
             vat});
    }
    const ItemChoice other{db.addItem()
                               .reference(QStringLiteral("DEP"))
                               .description(QStringLiteral("Frais de déplacement"))
                               .homeService(false)
                               .vatRate(20)
                               .insert(),
                           20};
    result.items = qint64(services.size()) + 1;

    std::vector<qint64> customers;
    for (qint64 i = 0; i < options.customers; ++i) {
        const auto &[postCode, city] = cities[size_t(i) % cities.size()];
        customers.push_back(
            db.addCustomer()
                .code(QStringLiteral("B%1").arg(i + 1, 6, 10, QLatin1Char('0')))
                .person(i % 2 ? QStringLiteral("M.") : QStringLiteral("Mme"),
                        QString::fromUtf8(lastNames[size_t(i) % lastNames.size()]).toUpper(),
                        QString::fromUtf8(firstNames[size_t(i / 12) % firstNames.size()]))
                .address(QStringLiteral("%1 rue de la République").arg(i % 120 + 1))
                .city(QString::fromLatin1(postCode), QString::fromUtf8(city))
                .insert());
    }
    result.customers = qint64(customers.size());

    std::vector<QString> dates;
    const QDate first(2023, 1, 1);
    for (int day = 0; day < 730; ++day)
        dates.push_back(AccountingDbBuilder::dateText(first.addDays(day)));

    const QDateTime sentAt(QDate(2024, 3, 20), QTime(14, 30));
    Variety variety(options.seed);
    for (qint64 i = 0; i < options.invoices; ++i) {
        const bool archived = i % 50 == 13;
        const bool marked = i % 20 == 7;
        const bool otherLine = i % 25 == 11 && options.linesPerInvoice > 0;
        const bool fullyPaid = i % 10 == 9;
        const bool halfPaid = i % 10 == 4;
        DocumentDraft invoice =
            db.addInvoice()
                .customer(customers.empty() ? -1 : customers[size_t(i) % customers.size()])
                .set(QStringLiteral("DocumentDate"), dates[size_t(i) % dates.size()]);
        if (archived)
            invoice.archived();
        if (marked)
            invoice.markedSent(QStringLiteral("bulk-%1").arg(i), sentAt);
        std::optional<qint64> lifeCycle;
        if (options.varied) {
            if (i % 11 != 5)
                lifeCycle = db.newLifeCycle();
            variety.shapeInvoice(invoice, i, lifeCycle);
        }
        const qint64 id = invoice.insert();

        double total = 0;
        double vatOfFirst = 0;
        for (int line = 0; line < options.linesPerInvoice; ++line) {
            const bool last = line == options.linesPerInvoice - 1;
            const ItemChoice item =
                otherLine && last ? other : services[random.bounded(quint32(services.size()))];
            const double price =
                otherLine && last ? 5.0 : hourlyRates[random.bounded(quint32(hourlyRates.size()))];
            const double quantity = quantities[random.bounded(quint32(quantities.size()))];
            LineDraft draft =
                db.addLine(id).item(item.id).pos(line + 1).price(price).quantity(quantity).vatRate(
                    item.vatRate);
            if (options.varied)
                variety.shapeLine(draft, i, line);
            draft.insert();
            total += lineTTC(price, quantity, item.vatRate);
            if (line == 0)
                vatOfFirst = item.vatRate;
        }
        result.lines += options.linesPerInvoice;
        ++result.invoices;

        if (fullyPaid || halfPaid) {
            const double amount = fullyPaid ? round2(total) : round2(total / 2);
            const qint64 journal =
                db.addPayment(id, amount)
                    .set(QStringLiteral("PaymentDate"), dates[size_t(i + 20) % dates.size()])
                    .insert();
            db.addJournalValue(journal)
                .htAmount(round2(amount / (1 + vatOfFirst / 100)))
                .vatRate(vatOfFirst)
                .insert();
            ++result.journalEntries;
            ++result.journalValues;
        }
        if (options.varied) {
            const auto [entries, values] = variety.addPayments(
                db, i, id, lifeCycle, total, vatOfFirst, dates[size_t(i + 30) % dates.size()]);
            result.journalEntries += entries;
            result.journalValues += values;
        }
        if (!archived && !marked && !otherLine && !fullyPaid && options.linesPerInvoice > 0)
            ++result.offered;
    }
    if (options.varied) {
        result.offered = -1;
        result.orderSensitiveLifeCycles = orderSensitiveLifeCycles(db);
    }
    transaction.commit();
    return result;
}
