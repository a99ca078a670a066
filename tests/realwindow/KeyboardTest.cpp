// The keyboard keeps a place once a file is chosen by keyboard in the platform's file dialog:
// from the settings, and for the first link from the home page's panel. The file name typed in
// the dialog shows its completion list; Return closes the list with the dialog.

#include "tests/realwindow/RealWindowTest.h"

#include <QJsonDocument>

namespace {

class KeyboardPlace : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    // In the open file dialog: types the file's path, lets its completion list show, and
    // chooses it with Return; true once the dialog has gone.
    bool chooseByKeyboard(const QString &path)
    {
        if (!RealDesktop::waitUntil([this] { return hasWindow(QStringLiteral("Ouvrir")); }))
            return false;
        const int shown = app().shownWindows();
        desktop().type(path);
        // The list of the names that complete what was typed, a window of its own.
        EXPECT_TRUE(RealDesktop::waitUntil([&] { return app().shownWindows() > shown; }))
            << "no completion list showed";
        desktop().keys({QStringLiteral("Return")});
        return RealDesktop::waitUntil([this] { return !hasWindow(QStringLiteral("Ouvrir")); });
    }
};

int topOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("y")).toInt();
}

int leftOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("x")).toInt();
}

} // namespace

TEST_F(KeyboardPlace, theSettingsFilePickerChosenByKeyboardGivesTheKeyboardBack)
{
    start();
    ASSERT_TRUE(app().act(QStringLiteral("menu item"), QStringLiteral("Paramètres"),
                          QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return app().windows().size() == 2; }));
    // The settings open with the keyboard on the picker's button.
    const QJsonObject button = someFocus();
    ASSERT_FALSE(button.isEmpty());

    // The file chosen again and again, as a user relinks by keyboard.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        desktop().keys({QStringLiteral("space")});
        ASSERT_TRUE(chooseByKeyboard(accountingFile()));

        ASSERT_TRUE(sameObject(someFocus(), button)) << "the keyboard is back on the button";
        const QJsonObject next = focusAfter(QStringLiteral("Tab"));
        EXPECT_FALSE(next.isEmpty()) << "Tab moves on";
        EXPECT_FALSE(sameObject(next, button));
        ASSERT_TRUE(sameObject(focusAfter(QStringLiteral("shift+Tab")), button)) << "and back";
    }
    EXPECT_EQ(app().windows().size(), 2) << "the settings stay open";
}

TEST_F(KeyboardPlace, theFirstLinkByKeyboardLeavesTheKeyboardOnTheButtonsBar)
{
    start();
    const QJsonObject frame = app().find(QStringLiteral("frame"), {});
    ASSERT_FALSE(frame.isEmpty());
    // The buttons bar lies under the menu bar (30 high) and is 50 high.
    const int barTop = topOf(frame) + 30;
    const int barBottom = barTop + 50;

    // The home page's panel: its button chooses the accounting file.
    ASSERT_FALSE(focusAfter(QStringLiteral("Tab")).isEmpty());
    desktop().keys({QStringLiteral("space")});
    ASSERT_TRUE(chooseByKeyboard(accountingFile()));

    // The dashboard replaced the panel, its first control has the keyboard: the first button of
    // the bar, and Tab goes on along the bar.
    const auto inBar = [&](const QJsonObject &focus) {
        return !focus.isEmpty() && topOf(focus) >= barTop && topOf(focus) <= barBottom;
    };
    QJsonObject first;
    EXPECT_TRUE(RealDesktop::waitUntil([&] {
        first = app().focus();
        return inBar(first);
    })) << "the keyboard is on "
        << QJsonDocument(first).toJson(QJsonDocument::Compact).toStdString();
    const QJsonObject second = focusAfter(QStringLiteral("Tab"));
    EXPECT_TRUE(inBar(second))
        << QJsonDocument(second).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_GT(leftOf(second), leftOf(first));
}
