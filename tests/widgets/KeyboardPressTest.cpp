// The kit's controls that a pointer presses answer the keyboard alike: Tab reaches them while
// they can be pressed, a ring shows the focus, Space or Enter press them on their release, and
// a key that went down elsewhere does nothing.

#include "KitTestSupport.h"

#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class KeyboardPressTest : public KitWidgetTest
{
};

TEST_F(KeyboardPressTest, pressableControlsTakeTabAndAnswerSpaceAndEnter)
{
    int presses = 0;
    const auto count = [&presses] { ++presses; };
    struct Case
    {
        const char *name;
        // Makes the control, pressable or not.
        std::function<QWidget *(bool pressable)> make;
    };
    const Case cases[] = {
        {"pill button",
         [&](bool on) {
             return new ZuIconButton(0xFF2196F3, count, QMargins(4, 4, 4, 4), 30,
                                     {.enabled = on, .text = "Sélectionner"});
         }},
        {"icon",
         [&](bool on) {
             return new ZuIcon(Glyphs::add, 0xFF787878, 20,
                               {.enabled = on, .keyboardFocus = true, .onPressed = count});
         }},
        {"link",
         [&](bool on) {
             return new ZuText(
                 "3 factures",
                 {.enable = on, .keyboardFocus = true, .link = true, .onPressed = count});
         }},
        {"toolbar button",
         [&](bool on) {
             return new ZuButtonBar(
                 {{.key = "add", .enabled = on, .icon = Glyphs::add}},
                 [&](const QString &) { ++presses; }, ZuButtonBarItemStyles::datalist);
         }},
        {"image button",
         [&](bool) { return new ImageButton(Glyphs::faEye, 0x61000000, count, ""); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presses = 0;
        auto *before = place(new QLineEdit);
        auto *box = new QWidget;
        QWidget *made = c.make(true);
        made->setParent(box);
        box->resize(made->sizeHint() + QSize(20, 20));
        made->move(10, 10);
        made->resize(made->sizeHint());
        place(box, box->size());
        box->move(0, 40);
        QApplication::setActiveWindow(&host());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
        // The control itself, or the bar's one button.
        QWidget *control = made;
        if (auto *bar = qobject_cast<ZuButtonBar *>(made))
            control = bar->itemWidgets().first();
        const QImage unfocused = control->grab().toImage();

        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus()) << "reached by Tab";
        EXPECT_NE(control->grab().toImage(), unfocused) << "a ring shows the focus";
        QTest::keyPress(control, Qt::Key_Space);
        EXPECT_EQ(presses, 0) << "on the release";
        QTest::keyRelease(control, Qt::Key_Space);
        EXPECT_EQ(presses, 1);
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
        EXPECT_EQ(presses, 3);
        QTest::keyRelease(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_A);
        EXPECT_EQ(presses, 3) << "a key from elsewhere, Ctrl+Enter, other keys";

        if (qobject_cast<ImageButton *>(made) == nullptr) {
            QWidget *off = c.make(false);
            EXPECT_FALSE((qobject_cast<ZuButtonBar *>(off)
                              ? qobject_cast<ZuButtonBar *>(off)->itemWidgets().first()
                              : off)
                             ->focusPolicy() &
                         Qt::TabFocus)
                << "not while it cannot be pressed";
            delete off;
        }
        delete box;
        delete before;
    }
}

TEST_F(KeyboardPressTest, iconsStayOutOfTheTabChainUnlessAsked)
{
    auto *icon = place(new ZuIcon(Glyphs::add, 0xFF787878, 20, {.onPressed = [] {}}));
    auto *link = place(new ZuText("lien", {.link = true, .onPressed = [] {}}));
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
}

} // namespace
