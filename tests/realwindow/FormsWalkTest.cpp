// A new user's keyboard walk through the forms, as a screen reader hears it over the
// accessibility bus: "Connexion à l'Urssaf" opens on its named identifier field at every
// opening, nothing unnamed taking the last word, and an Alt pressed as a dialog closes opens
// the menu once it is released.

#include "tests/realwindow/RealWindowTest.h"

#include <QThread>

namespace FormsWalkTest {

namespace {

class FormsWalk : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }
};

} // namespace

// "Connexion à l'Urssaf" five times: each opening ends on the named identifier field, nothing
// unnamed after;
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
    for (int opening = 0; opening < 5; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(app().act(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"),
                              QStringLiteral("Press")));
        opens(credentialsWindow);
        const QJsonObject first = lastFocusSettledOn(QStringLiteral("client-id"));
        EXPECT_EQ(nameOf(first), QStringLiteral("client-id")) << shape(first);
        if (opening < 4) {
            press(QStringLiteral("Annuler"));
            closes(credentialsWindow);
        }
    }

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
