#include "tests/support/accounting/AccountingSample.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

struct SampleCustomer
{
    const char *civility;
    const char *name;
    const char *foreName;
    const char *address;
    const char *postCode;
    const char *city;
    const char *phone;
};

const std::array<SampleCustomer, 12> customers{{
    {"Mme", "DUBOIS", "Camille", "14 rue des Tanneurs", "69002", "Lyon", "06 12 34 56 01"},
    {"M.", "LEROY", "Antoine", "3 avenue Jean Jaurès", "69007", "Lyon", "06 12 34 56 02"},
    {"Mme", "FAURE", "Élise", "27 chemin des Vignes", "69130", "Écully", "06 12 34 56 03"},
    {"M.", "GARNIER", "Philippe", "9 impasse des Lilas", "69500", "Bron", "06 12 34 56 04"},
    {"Mme", "ROUSSEAU", "Nathalie", "112 cours Gambetta", "69003", "Lyon", "06 12 34 56 05"},
    {"M.", "FONTAINE", "Bernard", "5 place Carnot", "69002", "Lyon", "06 12 34 56 06"},
    {"Mme", "CHEVALIER", "Anne-Sophie", "41 rue Victor Hugo", "69100", "Villeurbanne",
     "06 12 34 56 07"},
    {"M.", "MOREL", "Julien", "18 allée des Cerisiers", "69150", "Décines-Charpieu",
     "06 12 34 56 08"},
    {"Mme", "LEFEBVRE", "Jacqueline", "2 rue de la Charité", "69002", "Lyon", "06 12 34 56 09"},
    {"M.", "GIRAUD", "Thomas", "60 boulevard des Belges", "69006", "Lyon", "06 12 34 56 10"},
    {"Mme", "BOYER", "Manon", "7 rue du Bât-d'Argent", "69001", "Lyon", "06 12 34 56 11"},
    {"M.", "MERCIER", "Louis", "23 montée de la Grande-Côte", "69001", "Lyon", "06 12 34 56 12"},
}};

struct SampleItem
{
    const char *reference;
    const char *description;
    double price;
};

const std::array<SampleItem, 5> services{{
    {"MEN", "Ménage et repassage", 25.00},
    {"JAR", "Petits travaux de jardinage", 30.00},
    {"GAR", "Garde d'enfants à domicile", 22.00},
    {"SCO", "Soutien scolaire à domicile", 35.00},
    {"INF", "Assistance informatique à domicile", 40.00},
}};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

QString emailOf(const SampleCustomer &customer)
{
    return (text(customer.foreName) + QLatin1Char('.') + text(customer.name)).toLower() +
           QStringLiteral("@example.fr");
}

} // namespace

AccountingSampleCounts AccountingSample::fill(AccountingDbBuilder &db, const QDate &today)
{
    AccountingDbBuilder::Transaction transaction(db);
    AccountingSampleCounts counts;
    db.addUserFile().title(QStringLiteral("Hélène Martin Services")).insert();
    db.addCompany()
        .companyName(QStringLiteral("Hélène Martin Services à Domicile"))
        .person(QStringLiteral("Mme"), QStringLiteral("Martin"), QStringLiteral("Hélène"))
        .address(QStringLiteral("8 place Bellecour"), QStringLiteral("69002"),
                 QStringLiteral("Lyon"))
        .registrationNo(QStringLiteral("SAP 812 345 678"))
        .siren(QStringLiteral("812345678"))
        .siret(QStringLiteral("81234567800015"))
        .set(QStringLiteral("CodeNAF"), QStringLiteral("8121Z"))
        .set(QStringLiteral("Email1"), QStringLiteral("contact@helene-martin-services.example.fr"))
        .set(QStringLiteral("Phone1"), QStringLiteral("04 78 00 00 00"))
        .set(QStringLiteral("CreationDate"), QDate(2019, 9, 2))
        .set(QStringLiteral("SAP_RegistrationDate"), QDate(2019, 10, 15))
        .set(QStringLiteral("TVAMention"), QStringLiteral("TVA non applicable, art. 293 B du CGI"))
        .insert();

    std::vector<qint64> items;
    for (const SampleItem &service : services) {
        items.push_back(db.addItem()
                            .reference(text(service.reference))
                            .description(text(service.description))
                            .price(service.price)
                            .set(QStringLiteral("Unit"), QStringLiteral("h"))
                            .insert());
    }
    const qint64 travel = db.addItem()
                              .reference(QStringLiteral("DEP"))
                              .description(QStringLiteral("Frais de déplacement"))
                              .price(5)
                              .homeService(false)
                              .insert();

    for (size_t c = 0; c < customers.size(); ++c) {
        const SampleCustomer &person = customers[c];
        CustomerDraft draft =
            db.addCustomer()
                .code(QStringLiteral("CL%1").arg(c + 1, 3, 10, QLatin1Char('0')))
                .person(text(person.civility), text(person.name), text(person.foreName))
                .address(text(person.address))
                .city(text(person.postCode), text(person.city), QStringLiteral("FRANCE"))
                .email(emailOf(person))
                .set(QStringLiteral("Phone2"), text(person.phone))
                .set(QStringLiteral("DateOfBirth"), QDate(1950 + int(c) * 3, int(c % 12) + 1, 10));
        // The last customer left long ago: archived, with an old paid invoice.
        const bool former = c == customers.size() - 1;
        if (former)
            draft.archived(true);
        const qint64 customer = draft.insert();
        ++counts.customers;
        if (c == 5)
            continue; // a new customer without any invoice yet

        const int invoices = former ? 1 : int(c % 3) + 1;
        for (int n = 0; n < invoices; ++n) {
            const QDate date =
                former ? today.addDays(-400) : today.addDays(-10 - int(c) * 3 - n * 25);
            const qint64 invoice =
                db.addInvoice()
                    .customer(customer)
                    .date(date)
                    .reference(QStringLiteral("Prestations de %1")
                                   .arg(date.toString(QStringLiteral("MM/yyyy"))))
                    .insert();
            ++counts.invoices;
            double total = 0;
            const int lines = int((c + size_t(n)) % 3) + 1;
            for (int l = 0; l < lines; ++l) {
                const SampleItem &service = services[(c + size_t(l) * 2) % services.size()];
                const double hours = 1.5 + (int(c) + l + n) % 4;
                db.addLine(invoice)
                    .item(items[(c + size_t(l) * 2) % items.size()])
                    .description(text(service.description))
                    .price(service.price)
                    .quantity(hours)
                    .set(QStringLiteral("Unit"), QStringLiteral("h"))
                    .insert();
                total += service.price * hours;
            }
            // Every third invoice is paid, one in four of the others half paid.
            if (former || (c + size_t(n)) % 3 == 0) {
                db.addPayment(invoice, total).date(date.addDays(12)).insert();
                ++counts.payments;
            } else if ((c + size_t(n)) % 4 == 1) {
                db.addPayment(invoice, std::round(total * 50) / 100).date(date.addDays(8)).insert();
                ++counts.payments;
            }
            if (c == 2 && n == 0)
                db.addLine(invoice)
                    .item(travel)
                    .description(QStringLiteral("Frais de déplacement"))
                    .price(5)
                    .insert();
            if (c == 4 && n == 0) {
                const qint64 credit =
                    db.addCreditNote().customer(customer).date(date.addDays(3)).insert();
                db.addLine(credit)
                    .item(items[0])
                    .description(QStringLiteral("Annulation"))
                    .price(total)
                    .insert();
                db.execute(
                    QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_Credit] = ? WHERE [Id] = ?"),
                    {credit, invoice});
            }
        }
    }
    transaction.commit();
    return counts;
}
