// What a screen reader reads of the forms over the accessibility bus: the boxes of a date field
// each named by the field's caption and its part, and a form that OK refuses telling its
// error: the keyboard on the first field in error, that error its description.

#include "tests/realwindow/RealWindowTest.h"

#include <QJsonDocument>

namespace {

const QString pushButton = QStringLiteral("push button");
const QString registration = QStringLiteral("Inscription d'un client au service Tiers de Prestation");
const QString customerListTitle = QStringLiteral("Liste des clients");

class FormErrorsRead : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    static std::string shapeOf(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }
    bool pressButton(const QString &name)
    {
        return app().act(pushButton, name, QStringLiteral("Press"));
    }
    // The first link, from the home panel's button pressed as a screen reader presses it.
    void linkAccountingFile()
    {
        ASSERT_TRUE(pressButton(QStringLiteral(
            "Sélectionner le fichier de la base de données du logiciel Quarvo Compta")));
        ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(QStringLiteral("Ouvrir")); }));
        desktop().type(accountingFile());
        desktop().keys({QStringLiteral("Return")});
        ASSERT_TRUE(
            RealDesktop::waitUntil([this] { return !hasWindow(QStringLiteral("Ouvrir")); }));
        ASSERT_TRUE(RealDesktop::waitUntil(
            [this] { return !app().find(pushButton, QStringLiteral("Clients")).isEmpty(); }));
    }
    // The registration dialog of the customer list's first customer.
    void openRegistration()
    {
        ASSERT_TRUE(pressButton(QStringLiteral("Clients")));
        ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(customerListTitle); }));
        ASSERT_TRUE(RealDesktop::waitUntil(
            [this] { return !app().find(pushButton, QStringLiteral("Inscrire")).isEmpty(); }));
        ASSERT_TRUE(pressButton(QStringLiteral("Inscrire")));
        ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(registration); }));
    }
    // The object of that role and name, shown or not, once it is there.
    QJsonObject described(const QString &role, const QString &name)
    {
        QJsonObject found;
        RealDesktop::waitUntil([&] {
            found = app().find(role, name);
            return !found.isEmpty();
        });
        return found;
    }
};

} // namespace

TEST_F(FormErrorsRead, theBoxesOfADateFieldAreNamedByTheFieldAndTheirPart)
{
    start();
    linkAccountingFile();
    openRegistration();
    // The birth date's boxes show while it has the keyboard: OK on the new customer (born
    // today, says the form) gives it the keyboard.
    ASSERT_TRUE(pressButton(QStringLiteral("Ok")));
    for (const char *part : {"jour", "mois", "année"}) {
        SCOPED_TRACE(part);
        const QString name = QStringLiteral("Date de naissance, ") + QString::fromUtf8(part);
        const QJsonObject box = described(QStringLiteral("text"), name);
        EXPECT_FALSE(box.isEmpty()) << "no box of that name";
        EXPECT_EQ(box.value(QStringLiteral("description")).toString(),
                  QStringLiteral("Date incorrecte"))
            << shapeOf(box);
    }
    ASSERT_TRUE(pressButton(QStringLiteral("Annuler")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(registration); }));
}

// The search's period: its two dates, without labels, are told by the texts before them.
TEST_F(FormErrorsRead, theBoxesOfTheSearchPeriodAreNamedByTheTextsBeforeThem)
{
    start();
    linkAccountingFile();
    const QString search =
        QStringLiteral("Recherche d'informations sur les demandes de paiements");
    ASSERT_TRUE(pressButton(QStringLiteral("Recherche")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(search); }));
    for (const char *half : {"du", "au"}) {
        for (const char *part : {"jour", "mois", "année"}) {
            const QString name = QString::fromUtf8(half) + QStringLiteral(", ") +
                                 QString::fromUtf8(part);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(RealDesktop::waitUntil(
                [&] { return !app().states(QStringLiteral("text"), name).isEmpty(); }))
                << "no box of that name";
        }
    }
}

TEST_F(FormErrorsRead, aFormRefusedByOkTellsItsErrorWhereTheKeyboardGoes)
{
    start();
    linkAccountingFile();
    openRegistration();
    const QJsonObject before = someFocus();
    ASSERT_TRUE(pressButton(QStringLiteral("Ok")));

    // The keyboard on the first field in error, whose error is told with its name.
    const QJsonObject focus = focusChangedFrom(before);
    EXPECT_EQ(focus.value(QStringLiteral("name")).toString(),
              QStringLiteral("Date de naissance, jour"))
        << shapeOf(focus);
    EXPECT_EQ(focus.value(QStringLiteral("description")).toString(),
              QStringLiteral("Date incorrecte"))
        << shapeOf(focus);
    // Every field in error tells its own.
    const QJsonObject iban = described(QStringLiteral("text"), QStringLiteral("Numéro IBAN"));
    EXPECT_EQ(iban.value(QStringLiteral("description")).toString(),
              QStringLiteral("Donnée obligatoire"))
        << shapeOf(iban);
    const QJsonObject email =
        described(QStringLiteral("text"), QStringLiteral("Courriel (email)"));
    EXPECT_EQ(email.value(QStringLiteral("description")).toString(), QString()) << shapeOf(email);
    ASSERT_TRUE(pressButton(QStringLiteral("Annuler")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(registration); }));
}
