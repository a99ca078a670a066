// The menu bar by keyboard, with a screen reader listening to the keys: once Alt has opened it,
// the keys that follow walk its menus, at the first start as right after a dialog opened from
// the menu has closed. Each round opens an entry by Alt and arrows and closes its dialog, the
// next Alt pressed at once.

#include "tests/realwindow/RealWindowTest.h"

#include <QFile>

namespace {

// What a screen reader does: it follows the focus and listens to every key over the
// accessibility bus, letting each through; the application's accessibility bridge then holds
// each key until the listener has answered. Writes the file named by its argument once it
// listens.
const char *keyListener = R"(
import sys
import pyatspi
def follow(event):
    pass
def let_through(event):
    return False
pyatspi.Registry.registerEventListener(follow, 'object:state-changed:focused')
pyatspi.Registry.registerKeystrokeListener(
    let_through, mask=list(range(256)),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
open(sys.argv[1], 'w').close()
pyatspi.Registry.start()
)";

class MenuAlt : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }
    void TearDown() override { desktop().endOthers(); }

    // Starts the screen reader's stand-in; true once it listens.
    bool listenToKeys()
    {
        const QString ready = folder() + QStringLiteral("/listening");
        return desktop().startOther(
                   QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromUtf8(keyListener), ready}) &&
               RealDesktop::waitUntil([&] { return QFile::exists(ready); });
    }
    // The first link, from the home panel's button pressed as a screen reader presses it.
    void linkAccountingFile()
    {
        ASSERT_NO_FATAL_FAILURE(linkSampleFile());
        // "Connexion à l'Urssaf" is offered once the file is linked.
        ASSERT_TRUE(RealDesktop::waitUntil([this] {
            return app()
                .states(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"))
                .contains(QStringLiteral("enabled"));
        }));
    }

    // Alt, then Down `downs` times, then Return, as a user types them.
    void altDownsReturn(int downs)
    {
        QStringList keys{QStringLiteral("alt")};
        for (int i = 0; i < downs; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        desktop().keys(keys);
    }
};

} // namespace

TEST_F(MenuAlt, altAndArrowsReachTheEntryAskedAtStartAndAfterDialogsClose)
{
    ASSERT_TRUE(listenToKeys()) << "the screen reader's stand-in does not listen";
    start();
    // At the first start, before anything has the keyboard: "Paramètres", the first entry
    // offered before the accounting file is linked.
    altDownsReturn(1);
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(settingsTitle); }));
    ASSERT_TRUE(app().act(QStringLiteral("push button"), QStringLiteral("Annuler"),
                          QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return !hasWindow(settingsTitle); }));
    linkAccountingFile();

    // "Fichier": "Connexion à l'Urssaf", "Paramètres", a divider, "Quitter".
    struct Entry
    {
        int downs;
        QString window;
    };
    const Entry entries[] = {{1, credentialsWindow}, {2, settingsTitle}};
    for (int round = 0; round < 4; ++round) {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(QStringLiteral("round %1, %2").arg(round).arg(entry.window).toStdString());
            altDownsReturn(entry.downs);
            ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(entry.window); }))
                << "the entry did not open: " << app().windowTitles().join(u'|').toStdString();
            // Closed by its "Annuler" (pressed as a screen reader presses it: a click so soon
            // after the last one would be taken for its double click).
            ASSERT_TRUE(RealDesktop::waitUntil(
                [&] { return desktop().activeWindowTitle() == entry.window; }));
            ASSERT_TRUE(app().act(QStringLiteral("push button"), QStringLiteral("Annuler"),
                                  QStringLiteral("Press")));
            ASSERT_TRUE(RealDesktop::waitUntil([&] { return !hasWindow(entry.window); }))
                << "the dialog did not close";
        }
    }
    // The menu's fourth entry, "Quitter", right after the last dialog closed.
    altDownsReturn(3);
    EXPECT_EQ(app().waitForExit(), 0) << "the application did not quit";
}
