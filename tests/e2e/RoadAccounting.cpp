/*
 * Fills an accounting database with the fixed situation the road plays out. Rows go in so that the
 * records others refer to come first: items and customers, then invoices, then their lines and
 * payments. Each insert yields a key kept in the returned structure, so the steps address rows by
 * key instead of searching for them. Invoice and payment dates are computed from the day passed
 * in, and the whole set is committed at once at the end.
 */
#include "tests/e2e/RoadAccounting.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

RoadAccounting RoadAccounting::fill(AccountingDbBuilder &db, const QDate &today)
{
    AccountingDbBuilder::Transaction transaction(db);
    RoadAccounting made;
    made.userFile = db.addUserFile().title(QStringLiteral("Hélène Martin Services")).insert();
    // The registration number becomes "SAP 812 345 678", keeping the spaces of nova. The SIRET is
    // the nine-digit SIREN 812345678 followed by 00015, and the sent payment request is searched
    // for it.
    made.company =
        db.addCompany()
            .companyName(QStringLiteral("Hélène Martin Services à Domicile"))
            .person(QStringLiteral("Mme"), QStringLiteral("Martin"), QStringLiteral("Hélène"))
            .address(QStringLiteral("8 place Bellecour"), QStringLiteral("69002"),
                     QStringLiteral("Lyon"))
            .registrationNo(QStringLiteral("SAP ") + QString::fromLatin1(nova))
            .siren(QString::fromLatin1(siren))
            .siret(QString::fromLatin1(siret))
            .insert();

    // The texts are plain char literals holding accents, so they go through fromUtf8. The unit has
    // no setter of its own in use here and is set by column name.
    const auto item = [&](const char *reference, const char *description, double price,
                          bool homeService) {
        return db.addItem()
            .reference(QString::fromUtf8(reference))
            .description(QString::fromUtf8(description))
            .price(price)
            .homeService(homeService)
            .set(QStringLiteral("Unit"), QStringLiteral("h"))
            .insert();
    };
    made.cleaning = item("MEN", "Ménage et repassage", 25, true);
    made.gardening = item("JAR", "Petits travaux de jardinage", 30, true);
    made.childcare = item("GAR", "Garde d'enfants à domicile", 22, true);
    // The one item that is not a home service. No invoice made here uses it.
    made.travel = item("DEP", "Frais de déplacement", 5, false);

    // The registration form is expected to show this last name and email. Phone2 and Comment put
    // real content, accents included, in columns that the registration must leave unchanged.
    made.dubois =
        db.addCustomer()
            .code(QStringLiteral("CL001"))
            .person(QStringLiteral("Mme"), QStringLiteral("DUBOIS"), QStringLiteral("Camille"))
            .address(QStringLiteral("14 rue des Tanneurs"))
            .city(QStringLiteral("69002"), QStringLiteral("Lyon"), QStringLiteral("FRANCE"))
            .email(QStringLiteral("camille.dubois@example.fr"))
            .set(QStringLiteral("Phone2"), QStringLiteral("06 12 34 56 01"))
            .set(QStringLiteral("Comment"), QStringLiteral("Clés chez la gardienne"))
            .insert();
    made.leroy =
        db.addCustomer()
            .code(QStringLiteral("CL002"))
            .person(QStringLiteral("M."), QStringLiteral("LEROY"), QStringLiteral("Antoine"))
            .address(QStringLiteral("3 avenue Jean Jaurès"))
            .city(QStringLiteral("69007"), QStringLiteral("Lyon"), QStringLiteral("FRANCE"))
            .email(QStringLiteral("antoine.leroy@example.fr"))
            .insert();
    // Unlike the two others, this customer has neither an email nor an invoice.
    made.faure =
        db.addCustomer()
            .code(QStringLiteral("CL003"))
            .person(QStringLiteral("Mme"), QStringLiteral("FAURE"), QStringLiteral("Élise"))
            .address(QStringLiteral("27 chemin des Vignes"))
            .city(QStringLiteral("69130"), QStringLiteral("Écully"), QStringLiteral("FRANCE"))
            .insert();

    // The invoice of the last month's services: 2 h of cleaning, 1.5 h of gardening and 3 h of
    // childcare.
    made.invoiceDate = today.addDays(-12);
    // The month in the reference follows the invoice date, not today: filled on 5 May, the invoice
    // is dated 23 April and its reference says month 04.
    made.invoice = db.addInvoice()
                       .customer(made.dubois)
                       .date(made.invoiceDate)
                       .reference(QStringLiteral("Prestations de %1")
                                      .arg(made.invoiceDate.toString(QStringLiteral("MM/yyyy"))))
                       .insert();
    // Each line repeats its item's price and description, and the amounts of 50, 45 and 66 add up
    // to the 161 expected by the preparation step. Changing a price or a quantity here means
    // changing that sum too.
    const struct
    {
        qint64 item;
        const char *description;
        double price;
        double hours;
    } lines[3] = {{made.cleaning, "Ménage et repassage", 25, 2},
                  {made.gardening, "Petits travaux de jardinage", 30, 1.5},
                  {made.childcare, "Garde d'enfants à domicile", 22, 3}};
    // The keys keep the order of the table above, which the steps rely on when they compare lines
    // by index.
    for (int i = 0; i < 3; ++i) {
        made.lines[i] = db.addLine(made.invoice)
                            .item(lines[i].item)
                            .description(QString::fromUtf8(lines[i].description))
                            .price(lines[i].price)
                            .quantity(lines[i].hours)
                            .set(QStringLiteral("Unit"), QStringLiteral("h"))
                            .insert();
    }

    // With payments 5 and 20 days after this date, the invoice is 40 days old and the payments 35
    // and 20, so none lies in the future.
    const QDate paidDate = today.addDays(-40);
    made.paidInvoice = db.addInvoice().customer(made.leroy).date(paidDate).insert();
    db.addLine(made.paidInvoice)
        .item(made.cleaning)
        .description(QStringLiteral("Ménage et repassage"))
        .price(25)
        .quantity(4)
        .insert();
    // 60 and 40 settle the invoice in full: 4 hours at 25 make 100.
    db.addPayment(made.paidInvoice, 60).date(paidDate.addDays(5)).insert();
    db.addPayment(made.paidInvoice, 40).date(paidDate.addDays(20)).insert();
    transaction.commit();
    return made;
}
