#include "InputTestSupport.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/MaskedTextInputFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/PersonTyping.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <optional>

namespace {

using T = InputDecorationTypes;

// An owner as the forms are: it keeps the value, counts the reports and rebuilds the field.
struct Owner
{
    QString value;
    QStringList changes;
    QList<bool> focusReports;
    ZuInputText::Options options;
    ZuInputText *field = nullptr;

    // The field goes with its owner, as in a form.
    ~Owner() { delete field; }

    ZuInputText::OnChanged onChanged()
    {
        return [this](const QString &text) {
            value = text;
            changes << text;
        };
    }
    ZuInputText::Options withCallbacks(ZuInputText::Options o)
    {
        o.onFocusedChange = [this](bool focused) {
            focusReports << focused;
            options.hasFocus = focused;
        };
        return o;
    }
    ZuInputText *make(T type = T::desktopsmall)
    {
        field = new ZuInputText(type, value, onChanged(), withCallbacks(options));
        return field;
    }
    // The owner's rebuild, and the event loop's turn that builds the field.
    void rebuild(T type = T::desktopsmall)
    {
        field->setOptions(type, value, onChanged(), withCallbacks(options));
        settle();
    }
};

class ZuInputTextTest : public InputTest
{
protected:
    static QRgb fillAt(ZuInputText *field)
    {
        const QRect box = field->frameGeometry().container;
        return grabbedPixel(field, QPoint(box.left() + 4, box.center().y()));
    }
};

TEST_F(ZuInputTextTest, anUnfocusedFieldShowsTheOwnersNewValueWithoutReporting)
{
    Owner owner{.value = "Dupont"};
    auto *field = show(owner.make());
    EXPECT_EQ(field->editor()->text(), QStringLiteral("Dupont"));
    owner.value = "Martin";
    owner.rebuild();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("Martin"));
    EXPECT_EQ(field->editor()->cursorPosition(), 6);
    EXPECT_TRUE(owner.changes.isEmpty());
}

TEST_F(ZuInputTextTest, typingReportsEachKeystrokeAndTheValueIsWrittenBack)
{
    Owner owner;
    auto *field = show(owner.make());
    field->editor()->setFocus();
    EXPECT_TRUE(field->focusFlag());
    QTest::keyClicks(field->editor(), "Lea");
    EXPECT_EQ(owner.changes, QStringList({"L", "Le", "Lea"}));
    EXPECT_EQ(field->value(), QStringLiteral("Lea"));
    // Edits made while the field does not count as focused are not reported, and the owner's
    // value comes back at the next rebuild.
    field->editor()->clearFocus();
    EXPECT_FALSE(field->focusFlag());
    field->editor()->setEditorText("Zoé");
    EXPECT_EQ(owner.changes.size(), 3);
    owner.rebuild(); // the build that follows an edit keeps it
    EXPECT_EQ(field->editor()->text(), QStringLiteral("Zoé"));
    owner.rebuild();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("Lea"));
}

TEST_F(ZuInputTextTest, aFocusedFieldKeepsItsTypedTextUnlessTheOwnerForcesItsValue)
{
    Owner owner{.value = "abc"};
    auto *field = show(owner.make());
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_D);
    // The owner rebuilds with another value while the user types.
    owner.value = "xyz";
    owner.rebuild();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("abcd"));
    owner.options.updateOnUnFocused = true;
    owner.rebuild();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("xyz"));
    // An empty editor always takes the value.
    owner.options.updateOnUnFocused = false;
    field->editor()->selectAll();
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    owner.value = "repris";
    owner.rebuild();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("repris"));
}

TEST_F(ZuInputTextTest, theErrorLineFollowsTheCurrentText)
{
    Owner owner{.options = {.error = true, .errorText = "Donnée obligatoire"}};
    auto *field = show(owner.make());
    EXPECT_EQ(field->frameLook().decoration.errorText, QStringLiteral("Donnée obligatoire"));
    owner.options.errorText = "Saisie incorrecte";
    owner.rebuild();
    EXPECT_EQ(field->frameLook().decoration.errorText, QStringLiteral("Saisie incorrecte"));
    EXPECT_FALSE(field->frameGeometry().error.isEmpty());
    owner.options.error = false;
    owner.rebuild();
    EXPECT_FALSE(field->frameLook().decoration.errorText.has_value());
    EXPECT_TRUE(field->frameGeometry().error.isEmpty());
    // No label and no error text: neither is shown.
    Owner bare;
    auto *plain = show(bare.make(T::desktopsmall), {0, 120});
    ASSERT_TRUE(plain->frameLook().decoration.labelText.has_value());
    EXPECT_TRUE(plain->frameLook().decoration.labelText->isEmpty());
    EXPECT_FALSE(plain->frameLook().decoration.errorText.has_value());
    bare.options.labelText = "-";
    bare.rebuild();
    EXPECT_FALSE(plain->frameLook().decoration.labelText.has_value());
}

TEST_F(ZuInputTextTest, aDisabledFieldIsAGreyDisplayThatReenablingRestores)
{
    Owner owner{.value = "secret",
                .options = {.disableTextColor = 0xFF1E1E1E,
                            .enabled = false,
                            .fillColor = 0xFFF0F0F0,
                            .labelText = "Nom"}};
    auto *field = show(owner.make());
    EXPECT_FALSE(field->editor()->isVisible());
    ASSERT_NE(field->readOnlyText(), nullptr);
    EXPECT_EQ(field->readOnlyText()->text(), QStringLiteral("secret"));
    EXPECT_EQ(field->readOnlyText()->options().textColor, 0xFF1E1E1Eu);
    EXPECT_EQ(field->frameLook().decoration.fillColor, vellInputUtils::disableBackColor);
    EXPECT_EQ(fillAt(field), 0xFFEBEBEBu);
    EXPECT_EQ(field->frameLook().decoration.labelColor, vellInputUtils::disableTextColor);

    owner.options.enabled = true;
    owner.options.fillColor.reset();
    owner.rebuild();
    EXPECT_TRUE(field->editor()->isVisible());
    EXPECT_EQ(field->frameLook().decoration.labelColor, 0xFF448AFFu);
    EXPECT_EQ(field->frameLook().decoration.fillColor, 0xFFFAFAFAu);
    EXPECT_EQ(fillAt(field), 0xFFFAFAFAu);
    owner.options.fillColor = 0xFFF0F0F0;
    owner.rebuild();
    EXPECT_EQ(fillAt(field), 0xFFF0F0F0u);

    // A disabled password shows one blurred dot per character, never its text, and no eye.
    Owner password{.value = "motdepasse", .options = {.enabled = false, .password = true}};
    auto *hidden = show(password.make(), {0, 150});
    ASSERT_NE(hidden->readOnlyText(), nullptr);
    EXPECT_TRUE(hidden->readOnlyText()->options().textBlurred);
    EXPECT_EQ(hidden->readOnlyText()->text(), QString(10, QChar(0x2022)));
    EXPECT_FALSE(hidden->eyeToggle()->isVisible());
}

TEST_F(ZuInputTextTest, aPasswordThatIsNotRevealableOffersNoEye)
{
    Owner owner{.value = "motdepasse", .options = {.password = true, .revealable = false}};
    auto *field = show(owner.make());
    EXPECT_TRUE(field->isObscured());
    EXPECT_FALSE(field->eyeToggle()->isVisible());
    // Revealed, then made not revealable: hidden at once.
    owner.options.revealable = true;
    owner.rebuild();
    ASSERT_TRUE(field->eyeToggle()->isVisible());
    QTest::mouseClick(field->eyeToggle(), Qt::LeftButton, {}, field->eyeToggle()->rect().center());
    clock().advance(QApplication::doubleClickInterval());
    settle();
    ASSERT_FALSE(field->isObscured());
    owner.options.revealable = false;
    owner.rebuild();
    EXPECT_TRUE(field->isObscured());
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field->eyeToggle()->isVisible());
}

TEST_F(ZuInputTextTest, aDoubleClickAnywhereIsReportedOnceEnabledOrNot)
{
    for (bool enabled : {true, false}) {
        int doubleTaps = 0;
        Owner owner{.value = "Dupont",
                    .options = {.enabled = enabled, .onDoubleTap = [&] { ++doubleTaps; }}};
        auto *field = show(owner.make());
        QWidget *content = enabled ? static_cast<QWidget *>(field->editor())
                                   : static_cast<QWidget *>(field->readOnlyText());
        doubleClick(content, content->rect().center());
        settle();
        EXPECT_EQ(doubleTaps, 1) << enabled;
        doubleClick(field, QPoint(3, field->frameGeometry().container.center().y()));
        settle();
        EXPECT_EQ(doubleTaps, 2) << enabled;
    }
}

// Two double clicks made in turn at one place in memory, as an event dispatcher builds them
// on its stack: the second, on the field's frame, is reported as the first one, in the line
// edit, was.
TEST_F(ZuInputTextTest, aDoubleClickMadeWhereTheLastOneWasIsReportedToo)
{
    int doubleTaps = 0;
    Owner owner{.value = "Dupont", .options = {.onDoubleTap = [&] { ++doubleTaps; }}};
    auto *field = show(owner.make());
    std::optional<QMouseEvent> slot;
    const auto doubleClickIn = [&](QWidget *target, QPoint at) {
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        slot.emplace(QEvent::MouseButtonDblClick, QPointF(at), QPointF(target->mapToGlobal(at)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &*slot);
        slot.reset();
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        settle();
    };
    doubleClickIn(field->editor(), field->editor()->rect().center());
    EXPECT_EQ(doubleTaps, 1);
    doubleClickIn(field, QPoint(3, field->frameGeometry().container.center().y()));
    EXPECT_EQ(doubleTaps, 2);
}

TEST_F(ZuInputTextTest, aDisabledFieldPassesTheFocusOn)
{
    auto *before = show(new QLineEdit, {0, 0});
    Owner owner{.value = "x", .options = {.enabled = false}};
    auto *field = show(owner.make(), {0, 40});
    auto *after = show(new QLineEdit, {0, 120});
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_FALSE(field->focusFlag());
}

TEST_F(ZuInputTextTest, thePasswordHidesAgainTenSecondsAfterTheFirstReveal)
{
    Owner owner{.value = "motdepasse", .options = {.password = true}};
    auto *field = show(owner.make());
    EXPECT_TRUE(field->isObscured());
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(field->eyeToggle()->isVisible());
    // The icon's tap lands once the double-click wait is over: times below are counted from
    // the moment each tap lands.
    const int wait = QApplication::doubleClickInterval();
    const auto tapEye = [&] {
        QTest::mouseClick(field->eyeToggle(), Qt::LeftButton, {},
                          field->eyeToggle()->rect().center());
        clock().advance(wait);
        settle();
    };
    tapEye(); // 0 s: revealed
    EXPECT_FALSE(field->isObscured());
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Normal);
    clock().advance(3000 - wait);
    tapEye(); // 3 s: hidden by hand
    EXPECT_TRUE(field->isObscured());
    clock().advance(2000 - wait);
    tapEye(); // 5 s: revealed again
    EXPECT_FALSE(field->isObscured());
    clock().advance(4999);
    EXPECT_FALSE(field->isObscured());
    clock().advance(1); // 10 s: the first reveal's timer hides it
    settle();
    EXPECT_TRUE(field->isObscured());
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
}

TEST_F(ZuInputTextTest, globalFocusFollowsAndWritesTheOwnersFlag)
{
    auto *other = show(new QLineEdit, {0, 200});
    Owner owner{.options = {.globalFocus = true}};
    auto *field = show(owner.make());
    EXPECT_FALSE(field->editor()->hasFocus());
    owner.options.hasFocus = true;
    owner.rebuild();
    EXPECT_TRUE(field->editor()->hasFocus());
    EXPECT_TRUE(field->options().hasFocus);
    // The user moves the focus away: the flag is written back and reported.
    owner.focusReports.clear();
    other->setFocus();
    EXPECT_FALSE(field->options().hasFocus);
    EXPECT_EQ(owner.focusReports, QList<bool>({false}));
    // A click on the field brings it back.
    QTest::mouseClick(field->editor(), Qt::LeftButton, {}, field->editor()->rect().center());
    EXPECT_TRUE(field->options().hasFocus);
    EXPECT_TRUE(owner.focusReports.endsWith(true));
    owner.options.hasFocus = false;
    owner.rebuild();
    EXPECT_FALSE(field->editor()->hasFocus());
}

TEST_F(ZuInputTextTest, keyReleasesOfNavigationKeysStayInTheField)
{
    // A parent that records the key events reaching it.
    struct Recorder : QWidget
    {
        QList<int> released;
        QList<int> pressed;
        void keyReleaseEvent(QKeyEvent *e) override { released << e->key(); }
        void keyPressEvent(QKeyEvent *e) override { pressed << e->key(); }
    };
    auto *parent = show(new Recorder, {0, 0}, 400);
    parent->resize(400, 120);
    Owner owner{.value = "abc"};
    auto *field = owner.make();
    field->setParent(parent);
    field->resize(300, field->sizeHint().height());
    field->show();
    field->editor()->setFocus();
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Up, Qt::Key_Left, Qt::Key_Home})
        QTest::keyRelease(field->editor(), static_cast<Qt::Key>(key));
    EXPECT_TRUE(parent->released.isEmpty());
    // Presses go their usual way: Escape and Enter reach the enclosing controls.
    QTest::keyPress(field->editor(), Qt::Key_Escape);
    EXPECT_TRUE(parent->pressed.contains(Qt::Key_Escape));
}

TEST_F(ZuInputTextTest, aMaskedFieldFormatsWhatIsTypedAndPasted)
{
    Owner owner{.options = {.inputFormatters = {std::make_shared<MaskedTextInputFormatter>(
                                "xxx xxx xxx", " ")},
                            .labelText = "SIREN"}};
    auto *field = show(owner.make());
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), "1234567890");
    EXPECT_EQ(field->editor()->text(), QStringLiteral("123 456 789"));
    EXPECT_EQ(owner.value, QStringLiteral("123 456 789"));
    // A digit typed inside the text: every digit kept, laid out again.
    field->editor()->setSelection(0, 11);
    QTest::keyClick(field->editor(), Qt::Key_Delete);
    QTest::keyClicks(field->editor(), "123456");
    field->editor()->setCursorPosition(2);
    QTest::keyClick(field->editor(), Qt::Key_9);
    EXPECT_EQ(field->editor()->text(), QStringLiteral("129 345 6"));
    EXPECT_EQ(field->editor()->cursorPosition(), 3);
    EXPECT_EQ(owner.value, QStringLiteral("129 345 6"));
    // A paste of nine digits into an empty field.
    field->editor()->selectAll();
    QTest::keyClick(field->editor(), Qt::Key_Delete);
    field->editor()->insert("987654321");
    EXPECT_EQ(field->editor()->text(), QStringLiteral("987 654 321"));
    EXPECT_EQ(owner.value, QStringLiteral("987 654 321"));
}

// A field that takes its value without the blanks and line ends around it: what is pasted loses
// them at once, what is typed keeps a blank between words, and the owner never receives one
// at either end. A field without the option keeps them all.
TEST_F(ZuInputTextTest, aTrimmedFieldTakesNoBlanksOrLineEndsAroundWhatIsTypedOrPasted)
{
    struct Case
    {
        const char *name;
        bool trimmed;
        bool pasted;
        QString entered;
        QString whileFocused; // the box before the focus leaves
        QString value;        // reported, and the box once the focus has left
    };
    const Case cases[] = {
        {"IBAN pasted with a line end", true, true, "FR7630006000011234567890189\n",
         "FR7630006000011234567890189", "FR7630006000011234567890189"},
        {"BIC pasted with CR LF", true, true, "BNPAFRPPXXX\r\n", "BNPAFRPPXXX", "BNPAFRPPXXX"},
        {"name pasted between blanks", true, true, "   DUPONT   ", "DUPONT", "DUPONT"},
        {"tab and no-break spaces pasted", true, true, "\t\u00A0Le Clos\u00A0\n", "Le Clos",
         "Le Clos"},
        {"line end inside a paste", true, true, "12 rue\nHaute\n", "12 rue\nHaute",
         "12 rue\nHaute"},
        {"zero-width space pasted is no blank", true, true, "Martin\u200B", "Martin\u200B",
         "Martin\u200B"},
        {"name typed between blanks", true, false, "  DUPONT  ", "DUPONT  ", "DUPONT"},
        {"words typed one after the other", true, false, "Jean Pierre", "Jean Pierre",
         "Jean Pierre"},
        {"without the option, kept", false, true, "  DUPONT\n", "  DUPONT\n", "  DUPONT\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner{.options = {.trimmed = c.trimmed}};
        auto *field = show(owner.make());
        field->editor()->setFocus();
        settle();
        ASSERT_EQ(PersonTyping::target(), field->editor());
        PersonTyping typing(clock());
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(c.entered);
            typing.press(Qt::Key_V, Qt::ControlModifier);
        } else {
            typing.type(c.entered);
        }
        EXPECT_EQ(field->editor()->text(), c.whileFocused);
        EXPECT_EQ(owner.value, c.value);
        EXPECT_EQ(field->value(), c.value);
        // The focus leaves: the box shows the value taken.
        field->editor()->clearFocus();
        owner.rebuild();
        EXPECT_EQ(field->editor()->text(), c.value);
        for (const QString &reported : std::as_const(owner.changes)) {
            if (c.trimmed) {
                EXPECT_EQ(reported, reported.trimmed()) << "reported with a blank around it";
            }
        }
    }
}

} // namespace

// A screen reader names the text box by the field's caption, and follows it when the owner
// changes it.
TEST_F(ZuInputTextTest, theTextBoxIsNamedByTheFieldsCaption)
{
    Owner owner{.value = "Dupont"};
    owner.options.labelText = QStringLiteral("Nom de naissance");
    auto *field = show(owner.make());
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(field->editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::EditableText);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Nom de naissance"));
    owner.options.labelText = QStringLiteral("Nom d'usage");
    owner.rebuild();
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Nom d'usage"));
}
