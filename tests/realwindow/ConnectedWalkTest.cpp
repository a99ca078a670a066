// A new user's keyboard walk through the forms that need URSSAF, as a screen reader hears it
// over the accessibility bus, the application connected to the local URSSAF stand-in with its
// credentials stored: the customer registration and the payment request open on their first
// field at every opening, nothing unnamed taking the last word; a refused "Ok" takes the
// keyboard to the first field in error, whose focus event carries the error, and a choice
// that answers it leaves before the next focus event; the request's amounts read with their
// captions; a credentials test URSSAF refuses, then "Annuler", leaves
// the status bar saying "Déconnecté".

#include "tests/realwindow/RealWindowTest.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QJsonArray>

namespace ConnectedWalkTest {

namespace {

const QString connected = QStringLiteral("Connecté à l'Urssaf");
const QString disconnected = QStringLiteral("Déconnecté");
const QString requestsWindow = QStringLiteral("Demandes de paiements");
const QString customersPicker =
    QStringLiteral("Sélectionnez un client inscrit au service de l'Urssaf");
const QString invoicesWindow = QStringLiteral("Sélectionnez une facture");
const QString requestWindow = QStringLiteral("Préparation d'une demande de paiement");
const QString nature =
    QStringLiteral("Nature de l'emploi (définies par le code du travail\u00A0: article D7231-1)");

class ConnectedWalk : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    // The application connected once the status bar says so (`registered`: see startConnected).
    void startConnectedApp(const QString &registered = {})
    {
        startConnected(registered);
        ASSERT_TRUE(RealDesktop::waitUntil([&] { return statusSays(connected); }))
            << app().output().toStdString();
    }
    bool statusSays(const QString &text) { return !app().find({}, text, mainTitle).isEmpty(); }

    // Shift+Tab, as a keyboard user goes from the first field to the buttons at the bottom,
    // until the keyboard is on the button `name`.
    bool tabBackTo(const QString &name)
    {
        for (int presses = 0; presses < 8; ++presses) {
            const QJsonObject now = app().focus();
            if (nameOf(now) == name &&
                now.value(QStringLiteral("role")).toString() == QStringLiteral("push button"))
                return true;
            desktop().keys({QStringLiteral("shift+Tab")});
            RealDesktop::waitUntil([&] { return app().focus() != now; }, 3000);
        }
        return false;
    }
    // "Ok" pressed from the keyboard in the form `window`, refused: the focus event it led to,
    // once settled (empty when none came), on what holds the keyboard.
    QJsonObject refusedOk(const QString &window)
    {
        EXPECT_TRUE(tabBackTo(QStringLiteral("Ok"))) << shape(app().focus());
        const QJsonObject onOk = app().lastFocusEvent();
        desktop().keys({QStringLiteral("space")});
        QJsonObject moved;
        RealDesktop::waitUntil([&] {
            moved = app().lastFocusEvent();
            return moved != onOk;
        });
        if (moved == onOk)
            return {};
        moved = lastFocusSettledOn(nameOf(moved));
        EXPECT_TRUE(hasWindow(window)) << "the form took what it should refuse";
        EXPECT_EQ(nameOf(app().focus()), nameOf(moved)) << shape(app().focus());
        return moved;
    }

    // The form `window` shows with the keyboard on `field`, nothing unnamed told after.
    void opensOn(const QString &window, const QString &field)
    {
        opens(window);
        const QJsonObject first = lastFocusSettledOn(field);
        EXPECT_EQ(nameOf(first), field) << shape(first);
        EXPECT_EQ(unnamedFocusEvents(), QStringList());
    }

    // Focus events that named nothing, among those told since the last look.
    QStringList unnamedFocusEvents()
    {
        QStringList unnamed;
        for (const QJsonValue &value : app().events()) {
            const QJsonObject event = value.toObject();
            const bool focus = event.value(QStringLiteral("type"))
                                   .toString()
                                   .startsWith(QStringLiteral("focus")) ||
                               (event.value(QStringLiteral("type"))
                                    .toString()
                                    .endsWith(QStringLiteral(":focused")) &&
                                event.value(QStringLiteral("detail")).toInt() == 1);
            if (focus && nameOf(event).isEmpty())
                unnamed << QString::fromStdString(shape(event));
        }
        return unnamed;
    }
};

} // namespace

// "Inscrire" on a customer of the sample file ten times: each opening ends on "Civilité",
// nothing unnamed after. A refused "Ok" takes the keyboard to the first field in error, and its
// focus event carries the error as it comes.
TEST_F(ConnectedWalk, theRegistrationOpensOnItsCivilityAndARefusedOkTellsTheFieldInError)
{
    ASSERT_NO_FATAL_FAILURE(startConnectedApp());
    press(QStringLiteral("Clients"));
    opens(customersWindow);
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return !app().find(QStringLiteral("list item"), sampleFirstRow, customersWindow).isEmpty();
    }));
    for (int opening = 0; opening < 10; ++opening) {
        SCOPED_TRACE(opening);
        app().events();
        press(QStringLiteral("Inscrire"));
        opensOn(registrationWindow, QStringLiteral("Civilité"));
        if (opening < 9) {
            press(QStringLiteral("Annuler"));
            closes(registrationWindow);
        }
    }

    // The birth date is the first field in error in the Tab order.
    const QJsonObject inError = refusedOk(registrationWindow);
    EXPECT_EQ(nameOf(inError), QStringLiteral("Date de naissance, jour")) << shape(inError);
    EXPECT_EQ(descriptionOf(inError), QStringLiteral("Date incorrecte")) << shape(inError);
    press(QStringLiteral("Annuler"));
    closes(registrationWindow);
}

// A new request ("Ajouter", the registered customer, its invoice) ten times: each opening ends
// on the job nature, nothing unnamed after. "Ok" pressed from the keyboard with the nature
// empty takes the keyboard back to it, whose focus event carries the error; the amounts read
// with their captions.
TEST_F(ConnectedWalk, theRequestOpensOnItsNatureAndReadsItsAmountsWithTheirCaptions)
{
    ASSERT_NO_FATAL_FAILURE(startConnectedApp(QStringLiteral("CL002")));
    press(QStringLiteral("Demandes"));
    opens(requestsWindow);
    for (int opening = 0; opening < 10; ++opening) {
        SCOPED_TRACE(opening);
        press(QStringLiteral("Ajouter une demande"));
        // The registered customer, then its invoice, each the selected row of its list.
        opens(customersPicker);
        ASSERT_TRUE(RealDesktop::waitUntil([&] {
            return !app()
                        .find(QStringLiteral("list item"), QStringLiteral("prefix:CL002"))
                        .isEmpty();
        }));
        press(QStringLiteral("Ok"));
        opens(invoicesWindow);
        ASSERT_TRUE(RealDesktop::waitUntil([&] {
            return !app().find(QStringLiteral("list item"), {}, invoicesWindow).isEmpty();
        }));
        app().events();
        press(QStringLiteral("Ok"));
        opensOn(requestWindow, nature);
        if (opening < 9) {
            press(QStringLiteral("Annuler"));
            closes(requestWindow);
        }
    }

    const QJsonObject inError = refusedOk(requestWindow);
    EXPECT_EQ(nameOf(inError), nature) << shape(inError);
    EXPECT_EQ(descriptionOf(inError), QStringLiteral("Donnée obligatoire")) << shape(inError);

    // "70" typed names no nature yet; "70 - Jardinage" taken from the suggestions answers the
    // error, which the focus event coming back to the field no longer tells.
    desktop().type(QStringLiteral("70"));
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return !app()
                    .find(QStringLiteral("list item"), QStringLiteral("70 - Jardinage"),
                          requestWindow)
                    .isEmpty();
    })) << shape(app().focus());
    app().events();
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return app()
            .find(QStringLiteral("list item"), QStringLiteral("70 - Jardinage"), requestWindow)
            .isEmpty();
    }));
    const QJsonObject chosen = lastFocusSettledOn(nature);
    EXPECT_EQ(nameOf(chosen), nature) << shape(chosen);
    EXPECT_EQ(descriptionOf(chosen), QString()) << shape(chosen);

    for (const char *caption : {"Montant", "Acompte", "A payer"}) {
        SCOPED_TRACE(caption);
        const QJsonObject value = app().find(
            {}, QStringLiteral("prefix:") + QString::fromUtf8(caption) + QStringLiteral("\u00A0: "),
            requestWindow);
        EXPECT_TRUE(nameOf(value).endsWith(QStringLiteral("€"))) << shape(value);
    }
    press(QStringLiteral("Annuler"));
    closes(requestWindow);
}

// "Connexion à l'Urssaf" with credentials held: the last focus event on opening is the named
// button that opens them to change, then the identifier field. New credentials typed, "Tester
// la connexion" refused by URSSAF (401), then "Annuler": the status bar says "Déconnecté", and
// the credentials were never said valid.
TEST_F(ConnectedWalk, aRefusedCredentialsTestThenCancelLeavesTheStatusDisconnected)
{
    ASSERT_NO_FATAL_FAILURE(startConnectedApp());
    ASSERT_TRUE(app().act(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"),
                          QStringLiteral("Press")));
    opens(credentialsWindow);
    // Credentials held: the keyboard on the button that opens them to change, nothing unnamed
    // after.
    const QString change = QStringLiteral("Modifier les identifiants");
    const QJsonObject first = lastFocusSettledOn(change);
    EXPECT_EQ(nameOf(first), change) << shape(first);
    EXPECT_EQ(unnamedFocusEvents(), QStringList());

    desktop().keys({QStringLiteral("space")});
    const QJsonObject identifier = lastFocusSettledOn(QStringLiteral("client-id"));
    ASSERT_EQ(nameOf(identifier), QStringLiteral("client-id")) << shape(identifier);
    EXPECT_EQ(unnamedFocusEvents(), QStringList());
    desktop().keys({QStringLiteral("ctrl+a")});
    desktop().type(QStringLiteral("other-client-id"));
    desktop().keys({QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    desktop().type(QStringLiteral("other-client-secret"));
    press(QStringLiteral("Tester la connexion"));
    const QString refused = QStringLiteral("Connexion impossible\u00A0!!");
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return !app().find({}, refused).isEmpty(); }))
        << "the refusal is not told";
    // URSSAF was asked with the credentials typed, and refused them.
    const QList<UrssafTestServer::Request> asked =
        urssaf().requests(UrssafTestServer::Endpoint::token);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().header("Authorization"),
              "Basic " + QByteArrayLiteral("other-client-id:other-client-secret").toBase64());
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return app().find({}, refused).isEmpty(); }));
    press(QStringLiteral("Annuler"));
    closes(credentialsWindow);
    EXPECT_TRUE(RealDesktop::waitUntil([&] { return statusSays(disconnected); }));
    EXPECT_FALSE(statusSays(connected));
    const QString valid = QStringLiteral("Vos identifiants sont valides");
    EXPECT_TRUE(app().find({}, valid).isEmpty());
    for (const QJsonValue &value : app().events())
        EXPECT_NE(nameOf(value.toObject()), valid) << shape(value.toObject());
}

} // namespace ConnectedWalkTest
