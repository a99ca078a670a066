// The dialogs in real windows: nothing of the main window acts under them, whatever way it is
// asked; the window's close and Alt+F4 end the application from any of them; closing one gives
// the keyboard back to the window under it in the application, not to another program; the
// double click that opened the first one of a run does not close it; they are named, and the
// main window under them stays in sight and is told blocked.

#include "tests/realwindow/RealWindowTest.h"

#include <QColor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QStyleHints>
#include <QThread>

#include <functional>

namespace {

class DialogWindows : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    // Opens the settings from the "Fichier" menu, as a screen reader does; the window of the
    // dialog (0 when none opened).
    quint64 openSettings()
    {
        const QList<quint64> before = app().windows();
        if (!app().act(QStringLiteral("menu item"), QStringLiteral("Paramètres"),
                       QStringLiteral("Press")))
            return 0;
        quint64 opened = 0;
        RealDesktop::waitUntil([&] {
            for (quint64 window : app().windows())
                if (!before.contains(window))
                    opened = window;
            return opened != 0;
        });
        return opened;
    }

    // Opens the settings' file dialog from its picker's button, which has the keyboard.
    bool openFileDialog()
    {
        if (someFocus().isEmpty())
            return false;
        desktop().keys({QStringLiteral("space")});
        return RealDesktop::waitUntil([this] { return hasWindow(QStringLiteral("Ouvrir")); });
    }

    QJsonObject accessibleWindow(const QString &role, const QString &name)
    {
        for (const QJsonValue &window : app().accessibleWindows()) {
            const QJsonObject object = window.toObject();
            if (object.value(QStringLiteral("role")).toString() == role &&
                object.value(QStringLiteral("name")).toString().startsWith(name))
                return object;
        }
        return {};
    }

    static bool holds(const QJsonObject &object, const char *state)
    {
        return object.value(QStringLiteral("states"))
            .toArray()
            .contains(QJsonValue(QString::fromLatin1(state)));
    }
};

} // namespace

TEST_F(DialogWindows, theMainMenuDoesNothingUnderADialogHoldingInput)
{
    start();
    ASSERT_NE(openSettings(), 0u);
    // Something typed and not stored yet.
    const QPoint nova = app().centreOf(QStringLiteral("text"), {}, QStringLiteral("role:dialog"));
    ASSERT_FALSE(nova.isNull());
    desktop().click(nova);
    desktop().type(QStringLiteral("123"));
    ASSERT_TRUE(RealDesktop::waitUntil([this] {
        return app().focus().value(QStringLiteral("text")).toString() == QStringLiteral("123");
    }));

    // What a screen reader or voice control asks of the menu bar.
    app().act(QStringLiteral("menu item"), QStringLiteral("Fichier"), QStringLiteral("ShowMenu"));
    EXPECT_TRUE(app().find(QStringLiteral("popup menu"), {}).isEmpty()) << "no menu opened";
    app().act(QStringLiteral("menu item"), QStringLiteral("Paramètres"), QStringLiteral("Press"));

    EXPECT_EQ(app().windowTitles().count(settingsTitle), 1);
    const QJsonObject focus = app().focus();
    EXPECT_EQ(focus.value(QStringLiteral("role")).toString(), QStringLiteral("text"));
    EXPECT_EQ(focus.value(QStringLiteral("text")).toString(), QStringLiteral("123"))
        << "the form kept what was typed, and the keyboard";

    // The dialog is a modal dialog named by its title; the main window is told blocked.
    EXPECT_TRUE(hasWindow(settingsTitle));
    const QJsonObject dialog = accessibleWindow(QStringLiteral("dialog"), settingsTitle);
    EXPECT_TRUE(holds(dialog, "modal"));
    const QJsonObject frame = accessibleWindow(QStringLiteral("frame"), mainTitle);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_FALSE(holds(frame, "enabled"));
    EXPECT_FALSE(holds(frame, "sensitive"));
}

TEST_F(DialogWindows, theWindowsCloseAndAltF4EndTheApplicationFromADialog)
{
    struct Case
    {
        const char *what;
        bool fileDialogOpen;
        std::function<void(RealApp &)> close;
    };
    const Case cases[] = {
        {"the main window's close button, a file dialog open", true,
         [](RealApp &app) { app.closeWindow(mainTitle); }},
        {"Alt+F4 in the file dialog", true,
         [](RealApp &) { desktop().keys({QStringLiteral("alt+F4")}); }},
        {"Alt+F4 in the settings", false,
         [](RealApp &) { desktop().keys({QStringLiteral("alt+F4")}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start();
        ASSERT_NE(openSettings(), 0u);
        if (c.fileDialogOpen) {
            ASSERT_TRUE(openFileDialog());
        }
        c.close(app());
        EXPECT_EQ(app().waitForExit(), 0);
        // A copy left running would keep the next one from the data folder.
        app().end();
    }
}

TEST_F(DialogWindows, closingADialogGivesTheKeyboardBackToTheWindowUnderIt)
{
    start();
    const quint64 main = app().windows().value(0);
    const quint64 settings = openSettings();
    ASSERT_NE(settings, 0u);
    // Another program, activated, then a click back into the dialog.
    ASSERT_TRUE(desktop().startOther(QStringLiteral("xmessage"),
                                     {QStringLiteral("-geometry"), QStringLiteral("+0+0"),
                                      QStringLiteral("un autre programme")}));
    ASSERT_TRUE(RealDesktop::waitUntil(
        [] { return desktop().activeWindowTitle() == QStringLiteral("xmessage"); }));
    const QJsonObject dialog = app().find(QStringLiteral("dialog"), {});
    ASSERT_FALSE(dialog.isEmpty());
    // Its blank middle, below the sections.
    desktop().click(QPoint(dialog.value(QStringLiteral("x")).toInt() +
                               dialog.value(QStringLiteral("w")).toInt() / 2,
                           dialog.value(QStringLiteral("y")).toInt() +
                               dialog.value(QStringLiteral("h")).toInt() * 2 / 3));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return desktop().activeWindow() == settings; }));

    // The frame's close cross: 28 wide, 5 from its top and 10 from its right.
    const QJsonObject frame =
        app().find(QStringLiteral("filler"), {}, QStringLiteral("role:dialog"));
    ASSERT_FALSE(frame.isEmpty());
    desktop().click(QPoint(frame.value(QStringLiteral("x")).toInt() +
                               frame.value(QStringLiteral("w")).toInt() - 10 - 14,
                           frame.value(QStringLiteral("y")).toInt() + 5 + 14));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return !app().windows().contains(settings); }));
    EXPECT_TRUE(RealDesktop::waitUntil([&] { return desktop().activeWindow() == main; }))
        << "active: " << desktop().activeWindowTitle().toStdString();
    EXPECT_FALSE(someFocus().isEmpty()) << "the main window has the keyboard";
    desktop().endOthers();
}

TEST_F(DialogWindows, theFirstDoubleClickOfARunKeepsTheAboutBoxItOpened)
{
    const QString about = QStringLiteral("À propos de Quarvo Urssaf - Avance Immédiate");
    start();
    desktop().click(app().centreOf(QStringLiteral("menu item"), QStringLiteral("?")));
    ASSERT_TRUE(RealDesktop::waitUntil(
        [&] { return !app().find(QStringLiteral("menu item"), about).isEmpty(); }));

    desktop().click(app().centreOf(QStringLiteral("menu item"), about), 2);
    // The box opened by the first click; the second one has reached the application once the
    // double-click interval has passed.
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return app().windows().size() == 2; }))
        << "no box, or the second click closed it at once";
    QThread::msleep(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    app().focus();
    EXPECT_EQ(app().windows().size(), 2) << "the second click closed the box";
    EXPECT_TRUE(hasWindow(about));
}

// Without a compositing manager (this desktop has none) a translucent window shows black: the
// main window must stay in sight, dimmed, under a dialog.
TEST_F(DialogWindows, theMainWindowStaysInSightUnderADialog)
{
    start();
    const std::optional<QRect> window = app().frameOf(mainTitle);
    ASSERT_TRUE(window);
    // The middle of the status bar (RGB 245 grey, no text there), which the settings do not
    // cover.
    const QPoint statusBar(window->center().x(), window->bottom() - 14);
    const QColor before = desktop().screenshot().pixelColor(statusBar);
    ASSERT_GT(before.lightness(), 200);

    ASSERT_NE(openSettings(), 0u);
    QColor under;
    EXPECT_TRUE(RealDesktop::waitUntil([&] {
        under = desktop().screenshot().pixelColor(statusBar);
        return under.lightness() > 180;
    })) << "under the dialog: "
        << under.name().toStdString();
    EXPECT_LE(under.lightness(), before.lightness()) << "dimmed by the barrier";
}
