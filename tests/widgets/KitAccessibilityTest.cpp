// What assistive technologies are told of the kit's painted controls through Qt's accessibility:
// the role a user expects, the name the control shows, whether it takes presses now, and a
// press action that presses it as the keyboard does.

#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/modal/ModalButtonSets.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "tests/widgets/KitTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <functional>

namespace {

struct Told
{
    QAccessible::Role role;
    QString name;
    bool disabled = false;
};

Told toldOf(QWidget *control)
{
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(control);
    if (!described)
        return {QAccessible::NoRole, {}};
    return {described->role(), described->text(QAccessible::Name),
            bool(described->state().disabled)};
}

// Presses the control through its accessible press action; false when it offers none.
bool pressAsAssistiveToolsDo(QWidget *control)
{
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface *actions = described ? described->actionInterface() : nullptr;
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    for (const QString &name :
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        if (names.contains(name)) {
            actions->doAction(name);
            return true;
        }
    }
    return false;
}

using KitAccessibilityTest = KitWidgetTest;

} // namespace

TEST_F(KitAccessibilityTest, buttonsAreToldAsButtonsByTheirCaptionOrTooltipAndPressed)
{
    int presses = 0;
    const auto count = [&presses] { ++presses; };
    struct Case
    {
        const char *what;
        std::function<QWidget *()> make;
        Told told;
        // Its accessible action presses it.
        bool pressed;
    };
    const Case cases[] = {
        {"a raised button",
         [&] {
             return new ZuIconButton(0xFF2196F3, count, {}, 40,
                                     {.icon = Glyphs::check, .text = QStringLiteral("Valider")});
         },
         {QAccessible::Button, QStringLiteral("Valider")},
         true},
        {"a disabled raised button",
         [&] {
             return new ZuIconButton(0xFF2196F3, count, {}, 40,
                                     {.enabled = false, .text = QStringLiteral("Valider")});
         },
         {QAccessible::Button, QStringLiteral("Valider"), true},
         false},
        {"a bar's icon with its caption",
         [&] {
             return new ZuIcon(Glyphs::send, std::nullopt, 24,
                               {.keyboardFocus = true,
                                .onPressed = count,
                                .text = QStringLiteral("Demandes"),
                                .textVisible = true,
                                .tooltip = QStringLiteral("Envoyer vos demandes")});
         },
         {QAccessible::Button, QStringLiteral("Demandes")},
         true},
        {"an icon known by its tooltip",
         [&] {
             return new ZuIcon(Glyphs::eye, std::nullopt, 18,
                               {.onPressed = count, .tooltip = QStringLiteral("Voir le détail")});
         },
         {QAccessible::Button, QStringLiteral("Voir le détail")},
         true},
        {"an icon that does not react",
         [] { return new ZuIcon(Glyphs::eye, std::nullopt, 18, {}); },
         {QAccessible::Graphic, QString(), true},
         false},
        {"a text that reacts",
         [&] {
             return new ZuText(QStringLiteral("10 factures"),
                               {.keyboardFocus = true, .onPressed = count});
         },
         {QAccessible::Button, QStringLiteral("10 factures")},
         true},
        {"a text that does not",
         [] { return new ZuText(QStringLiteral("Demandes préparées")); },
         {QAccessible::StaticText, QStringLiteral("Demandes préparées")},
         false},
        {"a message's button",
         [&] {
             auto *yes = new DialogButton(
                 {.result = ModalDialogActionResults::yes, .caption = QStringLiteral("Oui")}, true,
                 false);
             yes->onTapped = count;
             return yes;
         },
         {QAccessible::Button, QStringLiteral("Oui")},
         true},
        {"a dialog frame's button",
         [&] {
             auto *ok =
                 new ModalButton(modalButtonsOf(ModalDialogActionButtons::okcancel).last(), {});
             ok->onPressed = [&](ModalDialogActionResults) { count(); };
             return ok;
         },
         {QAccessible::Button, QStringLiteral("Ok")},
         true},
        {"a picture button",
         [&] {
             return new ImageButton(Glyphs::faEye, 0xFF000000, count,
                                    QStringLiteral("Ne plus voir ce message"));
         },
         {QAccessible::Button, QStringLiteral("Ne plus voir ce message")},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *control = place(c.make());
        const Told told = toldOf(control);
        EXPECT_EQ(told.role, c.told.role);
        EXPECT_EQ(told.name, c.told.name);
        EXPECT_EQ(told.disabled, c.told.disabled);
        presses = 0;
        pressAsAssistiveToolsDo(control);
        EXPECT_EQ(presses > 0, c.pressed);
        delete control;
    }
}

// The switch of a settings line or of a message's option: a check box named by its owner's
// caption, checked while on, toggled by its action as by Space.
TEST_F(KitAccessibilityTest, aSwitchIsACheckBoxNamedByItsCaption)
{
    std::vector<bool> reported;
    auto *control = place(new ZuSwitch(false, [&](bool value) { reported.push_back(value); }));
    control->setAccessibleName(QStringLiteral("Voir tous les clients de Quarvo Compta"));
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::CheckBox);
    EXPECT_EQ(described->text(QAccessible::Name),
              QStringLiteral("Voir tous les clients de Quarvo Compta"));
    EXPECT_TRUE(described->state().checkable);
    EXPECT_FALSE(described->state().checked);

    ASSERT_TRUE(pressAsAssistiveToolsDo(control));
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(described->state().checked);
}
