#include "tests/support/accounting/AccountingScenarios.h"

#include "tests/support/accounting/AccountingScenarioParts.h"

CustomerListingScenario AccountingScenarios::customerListing(AccountingDbBuilder &db)
{
    using namespace AccountingScenarioParts;
    AccountingDbBuilder::Transaction transaction(db);
    CustomerListingScenario s;
    db.defaultUserFile();
    s.deletedUserFile = db.addUserFile().title(QStringLiteral("Dossier clos")).deleted().insert();
    s.homeService = addHomeServiceItem(db);
    s.otherService = addOtherItem(db);

    // Inserts the customer with one home-service invoice in its own file, and its expectation.
    const auto listed = [&](CustomerDraft draft, bool byDefault, bool withShowAll,
                            const char *why) {
        const qint64 id = draft.insert();
        const qint64 file =
            db.scalar(QStringLiteral("SELECT [Id_File] FROM [CUSTOMER] WHERE [Id] = ?"), {id})
                .toLongLong();
        addServiceInvoice(db, id, s.homeService, file);
        s.customers.append({id, byDefault, withShowAll, QString::fromUtf8(why)});
        return id;
    };
    const auto person = [&](const char *civility, const char *name, const char *foreName) {
        return db.addCustomer().person(QString::fromUtf8(civility), QString::fromUtf8(name),
                                       QString::fromUtf8(foreName));
    };

    s.dupont = listed(person("Mme", "DUPONT", "Marie")
                          .code(QStringLiteral("C0101"))
                          .address(QStringLiteral("12 rue des Lilas"))
                          .city(QStringLiteral("69003"), QStringLiteral("Lyon"))
                          .email(QStringLiteral("marie.dupont@example.fr")),
                      true, true, "home-service line; found by the search text \"dup\"");
    s.acmeWithPerson = listed(
        person("M.", "Martin", "Luc")
            .companyName(QStringLiteral("ACME"))
            .city(QStringLiteral("75011"), QStringLiteral("Paris"), QStringLiteral("FRANCE")),
        true, true, "company and person");
    s.acmeOnly = listed(db.addCustomer()
                            .companyName(QStringLiteral("ACME"))
                            .city(QStringLiteral("75011"), QStringLiteral("Paris")),
                        true, true, "company without a person, no country");
    s.personOnly = listed(
        person("M.", "Martin", "Luc").city(QStringLiteral("13001"), QStringLiteral("Marseille")),
        true, true, "person without a company");

    s.withoutHomeService = person("Mme", "Fontaine", "Alice").insert();
    const qint64 otherInvoice = db.addInvoice().customer(s.withoutHomeService).insert();
    db.addLine(otherInvoice).item(s.otherService).price(5).insert();
    s.customers.append({s.withoutHomeService, false, true,
                        QStringLiteral("only a line whose item has SAP 0: ItemSAPCount 0")});
    s.withoutDocuments = person("M.", "Chevalier", "Hugo").insert();
    s.customers.append({s.withoutDocuments, false, true, QStringLiteral("no document at all")});

    s.archivedNull = listed(person("Mme", "Lambert", "Emma").archived(std::nullopt), true, true,
                            "Archived NULL counts as not archived");
    s.archived = listed(person("M.", "Girard", "Paul").archived(true), false, false, "Archived 1");
    s.inDeletedUserFile = listed(person("Mme", "Bonnet", "Chloé").file(s.deletedUserFile), false,
                                 false, "its user file has Delete 1");
    s.inMissingUserFile = listed(person("M.", "Mercier", "Tom").file(missingUserFileId), false,
                                 false, "Id_File points to no USERFILE row");
    s.withoutUserFile = listed(person("Mme", "Blanc", "Inès").file(-1), false, false, "Id_File -1");
    s.registered = listed(person("M.", "Robin", "Nathan")
                              .registered(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"),
                                          QDateTime(QDate(2024, 2, 12), QTime(9, 15))),
                          true, true, "registered with URSSAF");

    // Names for the sort on Name: "zoé" before "Adam" in descending order.
    s.zoe = listed(person("Mme", "zoé", "Léa"), true, true, "lower-case name for the sort");
    s.adam = listed(person("M.", "Adam", "Paul"), true, true, "name for the sort");

    // Hostile texts for the search: quotes, % and _ and ; are plain characters there.
    s.quote = listed(person("M.", "O'Brien", "Sean"), true, true, "name with a quote");
    s.percent = listed(db.addCustomer().companyName(QStringLiteral("100% Services")), true, true,
                       "company name with %");
    s.underscore = listed(person("Mme", "Le_Goff", "Anne"), true, true, "name with _");
    s.semicolon = listed(person("M.", "Roux; DROP TABLE CUSTOMER", "Éric"), true, true,
                         "name with\u00A0; and SQL words");

    s.texts = {
        {s.acmeWithPerson, QStringLiteral("ACME (M. Martin Luc)"),
         QStringLiteral("75011 Paris (FRANCE)")},
        {s.acmeOnly, QStringLiteral("ACME"), QStringLiteral("75011 Paris")},
        {s.personOnly, QStringLiteral("M. Martin Luc"), QStringLiteral("13001 Marseille")},
    };
    transaction.commit();
    return s;
}
