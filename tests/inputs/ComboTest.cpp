/*
 * Exercises a combo field through an owner that, like a form, holds the text, the focus flag and
 * the options, and hands them all back to the field whenever one changes. A user's click or key
 * reaches the field or its popup list, the field calls the owner's callback, and the callback
 * stores the new value and rebuilds the same widget. The tests then compare what the owner
 * recorded with what the field shows, paints and tells screen readers. Input is followed by
 * settle() before the result is read, and keys meant for the list need it open first.
 */
#include "InputTestSupport.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/combo/ZuComboText.h"
#include "common/widgets/input/combo/ZuInputComboText.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/ZuWidgetMenu.h"
#include "common/widgets/menu/zuMenuList.h"
#include "tests/support/ToldFocus.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

QStringList texts(const QList<ZuMenuItem> &items)
{
    QStringList out;
    for (const ZuMenuItem &item : items)
        out << item.text;
    return out;
}

TEST(ZuInputComboText, itemsAreSortedByTheirLowerCasedTextsKeepingTheirPositions)
{
    // Each case gives the unsorted input, the sort flag and the expected order. Comparing
    // lower-cased texts puts "avenue" before "Boulevard", although a capital B precedes a small a
    // by character code. The order is still by character code and not by a language's alphabet:
    // "é" (U+00E9) comes after "z" (U+007A), so "Égypte" ends up behind "Zimbabwe".
    struct Case
    {
        QStringList items;
        bool sort;
        QStringList shown;
    };
    const Case cases[] = {
        {{"avenue", "Boulevard", "allée"}, true, {"allée", "avenue", "Boulevard"}},
        {{"avenue", "Boulevard", "allée"}, false, {"avenue", "Boulevard", "allée"}},
        {{"Égypte", "Zimbabwe", "allemagne"}, true, {"allemagne", "Zimbabwe", "Égypte"}},
        {{"Bis", "Ter", "Quater"}, false, {"Bis", "Ter", "Quater"}},
        {{}, true, {}},
    };
    for (const Case &c : cases) {
        const QList<ZuMenuItem> built = ZuInputComboText::buildItems(c.items, c.sort);
        EXPECT_EQ(texts(built), c.shown) << c.items.join(',').toStdString();
        for (const ZuMenuItem &item : built) {
            EXPECT_EQ(item.key, item.text);
            // The id is the position in the list as given, not in the list as shown. Sorted,
            // "allée" is the first row of the first case but keeps id 2, so an id still finds its
            // text after sorting.
            EXPECT_EQ(c.items.at(item.id), item.text);
            EXPECT_TRUE(item.icon.isNull());
        }
    }
}

// The customer form's way: keeps the text and the focus flag, and rebuilds.
struct ComboOwner
{
    QString text;
    bool hasFocus = false;
    // Deliberately out of alphabetical order. The field shows them as Avenue, Boulevard, Rue, and
    // the row numbers and Down presses in the tests count in that shown order.
    QStringList items{"Rue", "Avenue", "Boulevard"};
    ZuInputComboText::Options options;
    QStringList changes;
    QList<bool> focusReports;
    // What the field itself answered at the moment it reported, taken before the rebuild, so a
    // test can tell that the field held the new text on its own and did not merely get it back
    // from the owner.
    QString textWhenReported;
    // A text chosen answers the error, as the customer form's check does.
    bool choiceAnswersError = false;
    // Null until make() has run, and owned by this struct. The callbacks capture this struct's
    // address, so it has to stay in place for as long as the field lives.
    ZuInputComboText *combo = nullptr;

    // Deleting a widget also takes it out of its Qt parent, so the parent will not delete it a
    // second time.
    ~ComboOwner() { delete combo; }

    ZuInputComboText::OnChanged onChanged()
    {
        return [this](const QString &t) {
            changes << t;
            // Must come before rebuild(), which passes the text in again and would hide a field
            // that reported too early.
            textWhenReported = combo->text();
            // The text, and the error flag if the choice answers it, are updated before the
            // rebuild. Otherwise setOptions() would hand the old text back to the field and undo
            // the choice.
            text = t;
            if (choiceAnswersError)
                options.error = false;
            rebuild();
        };
    }
    ZuInputComboText::OnFocusedChange onFocused()
    {
        return [this](bool f) {
            focusReports << f;
            hasFocus = f;
            rebuild();
        };
    }
    ZuInputComboText *make()
    {
        combo = new ZuInputComboText(hasFocus, text, items, "Type de voie", onChanged(),
                                     onFocused(), options);
        return combo;
    }
    // Passes the whole state, not just what changed. It also runs from inside the field's own
    // callbacks, so setOptions() is exercised while the field is still reporting.
    void rebuild()
    {
        if (combo)
            combo->setOptions(hasFocus, text, items, "Type de voie", onChanged(), onFocused(),
                              options);
    }
};

class ComboTest : public InputTest
{
protected:
    // Opens the list with a click on the shown text, as a user does.
    void open(ZuComboText *combo)
    {
        QWidget *textView = combo->textView();
        QTest::mouseClick(textView, Qt::LeftButton, {}, textView->rect().center());
        settle();
    }
    static zuMenuList *list(ZuComboText *combo)
    {
        // Null while the anchor has no popup; tests check for an open list before they use the
        // result.
        return combo->anchor()->popup() ? combo->anchor()->popup()->list() : nullptr;
    }
    static void key(ZuComboText *combo, Qt::Key k)
    {
        // Keys go straight to the list and not to the field, so the list must be open when this is
        // called.
        QTest::keyClick(list(combo), k);
        settle();
    }
};

TEST_F(ComboTest, choosingAnotherTextReportsItOnceAndTheShownTextNothing)
{
    ComboOwner owner{.text = "Avenue"};
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    EXPECT_EQ(combo->shownText(), QStringLiteral("Avenue"));
    EXPECT_EQ(texts(input->menuItems()), QStringList({"Avenue", "Boulevard", "Rue"}));
    EXPECT_EQ(combo->menuIndex(), 0);

    open(combo);
    ASSERT_NE(list(combo), nullptr);
    EXPECT_TRUE(combo->isListOpen());
    key(combo, Qt::Key_Return); // the highlighted row is the shown text
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_TRUE(owner.changes.isEmpty());

    open(combo);
    // The list opens on "Avenue", row 0; two steps pass "Boulevard" and stop on "Rue", row 2.
    key(combo, Qt::Key_Down);
    key(combo, Qt::Key_Down);
    key(combo, Qt::Key_Return);
    EXPECT_EQ(owner.changes, QStringList({"Rue"}));
    EXPECT_EQ(owner.textWhenReported, QStringLiteral("Rue"));
    EXPECT_EQ(input->text(), QStringLiteral("Rue"));
    EXPECT_EQ(combo->shownText(), QStringLiteral("Rue"));
    EXPECT_EQ(combo->textView()->text(), QStringLiteral("Rue"));
    // The list opens on the chosen text next time.
    EXPECT_EQ(combo->menuIndex(), 2);
    // Escape closes without a choice.
    open(combo);
    // Moves the highlight from "Rue" to "Boulevard" first, so that Escape has a different row to
    // discard. The count of changes stays at the one made above.
    key(combo, Qt::Key_Up);
    key(combo, Qt::Key_Escape);
    EXPECT_EQ(owner.changes.size(), 1);
}

TEST_F(ComboTest, whileTheListIsOpenTheFieldLooksFocused)
{
    ComboOwner owner{.text = "Rue"};
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    EXPECT_FALSE(combo->frameLook().focused);
    open(combo);
    ASSERT_TRUE(combo->isListOpen());
    EXPECT_TRUE(combo->focused());
    EXPECT_TRUE(combo->frameLook().focused);
    // How many focus reports the opening causes is left open; what counts is that the last one
    // leaves the owner believing the field is focused.
    EXPECT_TRUE(owner.focusReports.contains(true));
    EXPECT_TRUE(owner.focusReports.last());
    // The arrow has turned half a turn.
    EXPECT_TRUE(combo->arrowTurn()->turned());
    EXPECT_EQ(combo->arrowTurn()->angle(), 180);
    key(combo, Qt::Key_Escape);
    EXPECT_FALSE(combo->arrowTurn()->turned());
    EXPECT_EQ(combo->arrowTurn()->angle(), 0);
    // The focus came back to the field.
    EXPECT_TRUE(combo->anchor()->hasFocus());
    EXPECT_TRUE(owner.hasFocus);
}

TEST_F(ComboTest, theArrowAndEnterOpenTheList)
{
    ComboOwner owner{.text = "Rue"};
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    QTest::mouseClick(combo->arrow(), Qt::LeftButton, {}, combo->arrow()->rect().center());
    // Takes the test's clock past the time in which a second click would count as a double click:
    // with an interval of 400 ms, it advances 420.
    clock().advance(QApplication::doubleClickInterval() + 20);
    settle();
    clock().advance(10); // the anchor's check of its forced opening
    settle();
    ASSERT_TRUE(combo->isListOpen());
    key(combo, Qt::Key_Escape);
    ASSERT_FALSE(combo->isListOpen());
    // Enter at the anchor: the first one after a closing only clears the anchor's flag.
    QTest::keyClick(combo->anchor(), Qt::Key_Return);
    QTest::keyClick(combo->anchor(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(combo->isListOpen());
    key(combo, Qt::Key_Escape);
}

TEST_F(ComboTest, theOwnersNewTextIsShownWithoutReport)
{
    ComboOwner owner{.text = "Rue"};
    auto *input = show(owner.make(), {10, 10});
    // The value travels from the owner to the field here. A report in answer would call rebuild()
    // again from within setOptions(), and the owner would take its own value for a user's choice.
    owner.text = "Boulevard";
    owner.rebuild();
    settle();
    EXPECT_EQ(input->combo()->textView()->text(), QStringLiteral("Boulevard"));
    EXPECT_TRUE(owner.changes.isEmpty());
    // A text that is not a choice is still shown, and no row is highlighted.
    owner.text = "Impasse";
    owner.rebuild();
    settle();
    EXPECT_EQ(input->combo()->textView()->text(), QStringLiteral("Impasse"));
    EXPECT_EQ(input->combo()->menuIndex(), -1);
}

TEST_F(ComboTest, aDisabledComboIsGreyAndHandsTheFocusOn)
{
    // The three widgets are shown in the order in which Tab is expected to visit them, with the
    // disabled combo between two plain boxes.
    auto *before = show(new QLineEdit, {10, 0}, 100);
    ComboOwner owner{.text = "Rue", .options = {.enabled = false}};
    auto *input = show(owner.make(), {10, 40});
    auto *after = show(new QLineEdit, {10, 150}, 100);
    ZuComboText *combo = input->combo();
    EXPECT_FALSE(combo->arrowTurn()->isVisible());
    EXPECT_EQ(combo->textView()->options().textColor, vellInputUtils::disableTextColor);
    EXPECT_EQ(combo->frameLook().decoration.fillColor, vellInputUtils::disableBackColor);
    EXPECT_EQ(combo->frameLook().decoration.labelColor, vellInputUtils::disableTextColor);

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(combo->params().hasFocus);
    QTest::keyClick(after, Qt::Key_Backtab);
    settle();
    EXPECT_TRUE(before->hasFocus());

    // The focus is on the box before the combo at this point. A click on the disabled field sends
    // it to the box after, without opening the list or reporting any focus to the owner.
    QTest::mouseClick(combo->textView(), Qt::LeftButton, {}, combo->textView()->rect().center());
    settle();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_FALSE(combo->params().hasFocus);
    EXPECT_TRUE(owner.focusReports.isEmpty());

    owner.options.enabled = true;
    owner.rebuild();
    settle();
    EXPECT_TRUE(combo->arrowTurn()->isVisible());
    EXPECT_EQ(combo->frameLook().decoration.fillColor, 0xFFFAFAFAu);
}

TEST_F(ComboTest, aDoubleClickIsReportedOnceEnabledOrNot)
{
    for (bool enabled : {true, false}) {
        // Declared before the owner because the callback holds a reference to it and must not
        // outlive it. Each pass builds a fresh owner and field.
        int doubleTaps = 0;
        ComboOwner owner{.text = "Rue",
                         .options = {.enabled = enabled, .onDoubleTap = [&] { ++doubleTaps; }}};
        auto *input = show(owner.make(), {10, 10});
        doubleClick(input->combo()->textView(), input->combo()->textView()->rect().center());
        settle();
        EXPECT_EQ(doubleTaps, 1) << enabled;
        // Let the list the first click opened close again.
        if (auto *popup = input->combo()->anchor()->popup())
            popup->close();
        settle();
    }
}

TEST_F(ComboTest, theErrorLineShowsTheCurrentText)
{
    ComboOwner owner{.options = {.error = true, .errorText = "Donnée obligatoire"}};
    auto *input = show(owner.make(), {10, 10});
    EXPECT_EQ(input->combo()->frameLook().decoration.errorText,
              QStringLiteral("Donnée obligatoire"));
    owner.options.errorText = "Saisie incorrecte";
    owner.rebuild();
    settle();
    EXPECT_EQ(input->combo()->frameLook().decoration.errorText,
              QStringLiteral("Saisie incorrecte"));
    // Only the flag is cleared and the error text stays set, so the line must disappear because of
    // the flag alone.
    owner.options.error = false;
    owner.rebuild();
    settle();
    EXPECT_FALSE(input->combo()->frameLook().decoration.errorText.has_value());
}

// A choice from the list that answers the field's error: the keyboard that comes back from
// the list to the field is told without the error.
TEST_F(ComboTest, aChoiceThatAnswersTheErrorIsToldWithoutIt)
{
    ComboOwner owner{.options = {.error = true, .errorText = "Donnée obligatoire"}};
    owner.choiceAnswersError = true;
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    open(combo);
    ASSERT_TRUE(combo->isListOpen());
    // Created once the list is open, so that it records the focus coming back and not the field
    // being told with its error before the choice.
    ToldFocus told;
    // With no text chosen the list starts on its first row, "Avenue", so a single step reaches
    // "Boulevard".
    key(combo, Qt::Key_Down);
    key(combo, Qt::Key_Return);
    ASSERT_EQ(owner.changes, QStringList({"Boulevard"}));
    EXPECT_EQ(combo->shownError(), QString());
    EXPECT_TRUE(combo->anchor()->hasFocus());
    ASSERT_TRUE(told.last().has_value());
    EXPECT_EQ(told.last()->object, combo->anchor());
    // Checks each announcement and not just the last, since one made before the owner's rebuild
    // would still read out the old error.
    for (const ToldFocus::Told &each : told.told())
        EXPECT_EQ(each.description, QString()) << "told with the error it no longer has";
}

} // namespace

namespace {

// A screen reader reads the combo box by its caption and the text it shows as its value (and
// as its text), after a choice in the list as after the owner's new text.
// The open list is told as the field that opened it, with the entry it stands on.
TEST_F(ComboTest, theOpenListIsToldByItsFieldAndTheEntryItStandsOn)
{
    ComboOwner owner{.text = "Boulevard"};
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    open(combo);
    ASSERT_NE(list(combo), nullptr);
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(list(combo));
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::PopupMenu);
    // The name is the caption, a no-break space, a colon and the highlighted entry.
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Type de voie\u00A0: Boulevard"));
    // Only the highlight moves. The name now says "Rue" while the owner's text is still
    // "Boulevard", so it follows the row and not the chosen value.
    key(combo, Qt::Key_Down);
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Type de voie\u00A0: Rue"));
    key(combo, Qt::Key_Escape);
}

TEST_F(ComboTest, screenReadersReadTheShownTextAsTheValue)
{
    ComboOwner owner{.text = "Avenue"};
    auto *input = show(owner.make(), {10, 10});
    ZuComboText *combo = input->combo();
    // Fetched once and used for all the steps below, so its answers have to follow the field's
    // changes.
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(combo->anchor());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::ComboBox);
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Type de voie"));

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QString shown;
    };
    // The steps build on one another and must keep this order: the two Down presses reach "Rue"
    // only because the field still shows "Avenue" when the list opens.
    const Step steps[] = {
        {"as built", [] {}, QStringLiteral("Avenue")},
        {"a choice in the list",
         [&] {
             open(combo);
             key(combo, Qt::Key_Down);
             key(combo, Qt::Key_Down);
             key(combo, Qt::Key_Return);
         },
         QStringLiteral("Rue")},
        {"the owner's new text",
         [&] {
             owner.text = QStringLiteral("Boulevard");
             owner.rebuild();
             settle();
         },
         QStringLiteral("Boulevard")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(described->text(QAccessible::Value), step.shown);
        QAccessibleTextInterface *text = described->textInterface();
        ASSERT_NE(text, nullptr);
        // The text interface must agree with the value: its length in QString characters, then its
        // full range, so "Rue" gives 3 and the range 0 to 3.
        EXPECT_EQ(text->characterCount(), step.shown.size());
        EXPECT_EQ(text->text(0, text->characterCount()), step.shown);
    }
}

} // namespace
