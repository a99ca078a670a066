// A new user's keyboard walk through the forms, as a screen reader hears it over the
// accessibility bus: the registration form opens on its first field at every opening, a
// refused "Ok" takes the keyboard to the field in error with the error told by that very focus
// event, "Connexion à l'Urssaf" ends its opening on its named identifier field, and an Alt
// pressed as a dialog closes opens the menu once it is released.

#include "tests/realwindow/RealWindowTest.h"

#include <QJsonDocument>
#include <QThread>

namespace FormsWalkTest {

namespace {

const QString button = QStringLiteral("push button");
const QString customersWindow = QStringLiteral("Liste des clients");
const QString registrationWindow =
    QStringLiteral("Inscription d'un client au service Tiers de Prestation");
const QString credentialsWindow = QStringLiteral("Connexion à l'API tiers de prestation");

QString nameOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("name")).toString();
}

QString descriptionOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("description")).toString();
}

std::string shape(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class FormsWalk : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    void press(const QString &name)
    {
        ASSERT_TRUE(app().act(button, name, QStringLiteral("Press")));
    }
    void opens(const QString &window)
    {
        ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(window); }))
            << window.toStdString();
    }
    void closes(const QString &window)
    {
        ASSERT_TRUE(RealDesktop::waitUntil([&] { return !hasWindow(window); }))
            << window.toStdString();
    }
    // The last focus event once it names `name` and has settled there (what it was else).
    QJsonObject lastFocusSettledOn(const QString &name)
    {
        QJsonObject last;
        RealDesktop::waitUntil([&] {
            last = app().lastFocusEvent();
            return nameOf(last) == name;
        });
        // Nothing takes the last word afterwards (a field built late, a box passing it on).
        QThread::msleep(400);
        return app().lastFocusEvent();
    }
};

} // namespace

// "Inscrire" ten times: every time the keyboard is on "Civilité", told as the last focus event.
// Then "Ok" refused: the keyboard goes to the first field in error, and the focus event that
// tells it carries the error.
TEST_F(FormsWalk, theRegistrationOpensOnItsFirstFieldAndARefusedOkTellsTheError)
{
    start();
    ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    press(QStringLiteral("Clients"));
    opens(customersWindow);
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return !app().find(button, QStringLiteral("Inscrire"), customersWindow).isEmpty();
    }));
    for (int opening = 0; opening < 10; ++opening) {
        SCOPED_TRACE(opening);
        press(QStringLiteral("Inscrire"));
        opens(registrationWindow);
        const QJsonObject first = lastFocusSettledOn(QStringLiteral("Civilité"));
        EXPECT_EQ(nameOf(first), QStringLiteral("Civilité")) << shape(first);
        EXPECT_EQ(nameOf(app().focus()), QStringLiteral("Civilité")) << shape(app().focus());
        if (opening < 9) {
            press(QStringLiteral("Annuler"));
            closes(registrationWindow);
        }
    }

    press(QStringLiteral("Ok"));
    QJsonObject told;
    RealDesktop::waitUntil([&] {
        told = app().lastFocusEvent();
        return nameOf(told) != QStringLiteral("Civilité");
    });
    EXPECT_NE(nameOf(told), QStringLiteral("Civilité")) << "the keyboard stayed " << shape(told);
    EXPECT_FALSE(descriptionOf(told).isEmpty()) << "told without its error: " << shape(told);
    const QJsonObject focus = app().focus();
    EXPECT_EQ(nameOf(focus), nameOf(told)) << shape(focus);
    EXPECT_EQ(descriptionOf(focus), descriptionOf(told)) << shape(focus);
    press(QStringLiteral("Annuler"));
    closes(registrationWindow);
}

// "Connexion à l'Urssaf": its opening ends on the named identifier field, nothing unnamed after;
// Alt pressed as it closes, released once it has gone, opens "Fichier".
TEST_F(FormsWalk, theCredentialsOpenOnTheirIdentifierAndAnAltPressedAsTheyCloseOpensTheMenu)
{
    start();
    ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return app()
            .states(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"))
            .contains(QStringLiteral("enabled"));
    }));
    ASSERT_TRUE(app().act(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"),
                          QStringLiteral("Press")));
    opens(credentialsWindow);
    const QJsonObject first = lastFocusSettledOn(QStringLiteral("client-id"));
    EXPECT_EQ(nameOf(first), QStringLiteral("client-id")) << shape(first);

    // Alt goes down while the dialog is there; the dialog closes; Alt comes up.
    ASSERT_TRUE(
        RealDesktop::waitUntil([&] { return desktop().activeWindowTitle() == credentialsWindow; }));
    ASSERT_TRUE(desktop().tool(QStringLiteral("xdotool"),
                               {QStringLiteral("keydown"), QStringLiteral("alt")}));
    press(QStringLiteral("Annuler"));
    closes(credentialsWindow);
    ASSERT_TRUE(RealDesktop::waitUntil(
        [&] { return desktop().activeWindowTitle().startsWith(mainTitle); }));
    QThread::msleep(300);
    ASSERT_TRUE(desktop().tool(QStringLiteral("xdotool"),
                               {QStringLiteral("keyup"), QStringLiteral("alt")}));
    // The menu bar has the keyboard: Down opens "Fichier", whose first entry Return takes.
    desktop().keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(credentialsWindow); }))
        << "the keys went elsewhere: " << app().windowTitles().join(u'|').toStdString();
    if (hasWindow(credentialsWindow)) {
        press(QStringLiteral("Annuler"));
        closes(credentialsWindow);
    }
}

} // namespace FormsWalkTest
