#include "tests/support/accounting/AccountingBulk.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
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
            db.addLine(id)
                .item(item.id)
                .pos(line + 1)
                .price(price)
                .quantity(quantity)
                .vatRate(item.vatRate)
                .insert();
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
        if (!archived && !marked && !otherLine && !fullyPaid && options.linesPerInvoice > 0)
            ++result.offered;
    }
    transaction.commit();
    return result;
}
