#include "InputTestSupport.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

using T = InputDecorationTypes;

AutoCompleteItems jobs()
{
    AutoCompleteItems items;
    items.addItem("12", "12 - Aide");
    items.addItem("13", "13 - Bricolage");
    items.addItem("21", "21 - Jardin");
    return items;
}

AutoCompleteItems numbered(int count)
{
    AutoCompleteItems items;
    for (int i = 0; i < count; ++i)
        items.addItem(QString::number(i), QStringLiteral("Ligne %1").arg(i, 2, 10, QChar(u'0')));
    return items;
}

// A form owner: keeps the text, the key and the focus flag, and rebuilds the field.
struct AutoCompleteOwner
{
    QString text;
    QString key;
    bool hasFocus = false;
    bool globalFocus = true;
    bool error = false;
    QString errorText;
    // A label chosen answers the error, as the request form's check does.
    bool choiceAnswersError = false;
    AutoCompleteItems items = jobs();
    InputTextAutoComplete::Options options;
    QList<std::pair<QString, QString>> changes;
    QList<bool> focusReports;
    InputTextAutoComplete *field = nullptr;

    ~AutoCompleteOwner() { delete field; }

    InputTextAutoComplete::OnChanged onChanged()
    {
        return [this](const QString &k, const QString &t) {
            changes.append({k, t});
            text = t;
            key = k;
            if (choiceAnswersError && !k.isEmpty())
                error = false;
            rebuild();
        };
    }
    InputTextAutoComplete::OnFocusedChange onFocused()
    {
        return [this](bool f) {
            focusReports << f;
            hasFocus = f;
            rebuild();
        };
    }
    InputTextAutoComplete *make(T type = T::desktopsmall)
    {
        options.inputkey = key;
        field = new InputTextAutoComplete(type, error, errorText, globalFocus, hasFocus, text,
                                          items, "Nature", onChanged(), onFocused(), options);
        return field;
    }
    void rebuild()
    {
        if (!field)
            return;
        options.inputkey = key;
        field->setOptions(T::desktopsmall, error, errorText, globalFocus, hasFocus, text, items,
                          "Nature", onChanged(), onFocused(), options);
    }
};

class AutoCompleteTest : public InputTest
{
protected:
    QStringList labels(InputTextAutoComplete *field)
    {
        QStringList out;
        for (const dataCoupleDynamic &c : field->suggestions())
            out << c.value2.toString();
        return out;
    }
    QWidget *list(InputTextAutoComplete *field)
    {
        return field->overlay() ? field->overlay()->listWidget() : nullptr;
    }
    bool listShown(InputTextAutoComplete *field)
    {
        QWidget *l = list(field);
        return l && l->isVisible() && l->height() > 0;
    }
    void clickRow(InputTextAutoComplete *field, int row)
    {
        QWidget *l = list(field);
        ASSERT_NE(l, nullptr);
        const QPoint at(20, row * 30 + 15 - int(field->overlay()->scrollOffset()));
        QTest::mouseClick(l, Qt::LeftButton, {}, at);
    }
    // Lets the field's short delays (10 ms rebuild, 200 ms scroll check) run.
    void wait(int ms = 250)
    {
        clock().advance(ms);
        settle();
    }
};

TEST(AutoCompleteItems, findMatchesLabelStartsAndAddItemKeepsCouplesUnique)
{
    AutoCompleteItems items = jobs();
    items.addItem("12", "Autre");       // known key
    items.addItem("99", "21 - Jardin"); // known label
    EXPECT_EQ(items.length(), 3);
    struct Case
    {
        const char *query, *current;
        bool full;
        QStringList labels;
    };
    const Case cases[] = {
        {"1", "1", false, {"12 - Aide", "13 - Bricolage"}},
        {"13 - b", "13 - b", false, {"13 - Bricolage"}},
        {"13 - bricolage", "13 - bricolage", false, {}}, // the current label is left out
        {"é", "é", false, {}},
        {"", "", false, {}},
        {"", "13 - Bricolage", true, {"12 - Aide", "13 - Bricolage", "21 - Jardin"}},
        {"2", "", false, {"21 - Jardin"}},
    };
    for (const Case &c : cases) {
        QStringList found;
        for (const dataCoupleDynamic &couple :
             items.find(QString::fromUtf8(c.query), QString::fromUtf8(c.current), c.full))
            found << couple.value2.toString();
        EXPECT_EQ(found, c.labels) << c.query;
    }
    KeyValueList source;
    source.addKeyValue("A", "Alpha");
    source.addKeyValue("B", "Alpha");
    items.fromKeyValueList(source);
    EXPECT_EQ(items.length(), 1);
}

TEST_F(AutoCompleteTest, typingOpensTheMatchingLabelsAndReportsTheKeyOfAnExactLabel)
{
    AutoCompleteOwner owner;
    auto *field = show(owner.make(), {10, 10});
    field->editor()->setFocus();
    EXPECT_TRUE(owner.hasFocus);
    QTest::keyClick(field->editor(), Qt::Key_1);
    EXPECT_EQ(labels(field), QStringList({"12 - Aide", "13 - Bricolage"}));
    EXPECT_EQ(field->highlight(), 0);
    EXPECT_TRUE(listShown(field));
    EXPECT_EQ(list(field)->height(), 60);
    EXPECT_EQ(owner.changes.last(), std::make_pair(QString(), QStringLiteral("1")));
    // The list lies 25 under the top of the field's row, as wide as the row.
    const QPoint rowTop = field->contentRow()->mapTo(&host(), QPoint(0, 0));
    EXPECT_EQ(list(field)->geometry().topLeft(), rowTop + QPoint(0, 25));
    EXPECT_EQ(list(field)->width(), field->contentRow()->width());
    EXPECT_EQ(QApplication::focusWidget(), field->editor());

    QTest::keyClicks(field->editor(), "3 - Bricolage");
    EXPECT_TRUE(field->suggestions().isEmpty());
    EXPECT_FALSE(listShown(field));
    EXPECT_EQ(owner.changes.last(),
              std::make_pair(QStringLiteral("13"), QStringLiteral("13 - Bricolage")));

    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), "13 - bricolage");
    EXPECT_TRUE(field->suggestions().isEmpty());
    EXPECT_EQ(owner.changes.last(), std::make_pair(QString(), QStringLiteral("13 - bricolage")));
    wait();
    EXPECT_EQ(field->editor()->text(), QStringLiteral("13 - bricolage"));
}

TEST_F(AutoCompleteTest, theKeyboardMovesTheHighlightAndEnterTakesIt)
{
    AutoCompleteOwner owner{.text = "13 - Bricolage", .key = "13"};
    auto *field = show(owner.make(), {10, 10});
    field->editor()->setFocus();
    // Enter on a closed list opens the whole list on the current label.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_TRUE(field->isFullList());
    EXPECT_EQ(labels(field).size(), 3);
    EXPECT_EQ(field->highlight(), 1);
    EXPECT_TRUE(listShown(field));
    QTest::keyClick(field->editor(), Qt::Key_Up);
    EXPECT_EQ(field->highlight(), 0);
    QTest::keyClick(field->editor(), Qt::Key_Up); // from the first row to the last
    EXPECT_EQ(field->highlight(), 2);
    QTest::keyClick(field->editor(), Qt::Key_Down); // and back to the first
    EXPECT_EQ(field->highlight(), 0);
    QTest::keyClick(field->editor(), Qt::Key_End);
    EXPECT_EQ(field->highlight(), 2);
    owner.changes.clear();
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(owner.changes, (QList<std::pair<QString, QString>>{{"21", "21 - Jardin"}}));
    EXPECT_EQ(field->text(), QStringLiteral("21 - Jardin"));
    EXPECT_EQ(field->currentKey(), QStringLiteral("21"));
    EXPECT_EQ(field->editor()->text(), QStringLiteral("21 - Jardin"));
    EXPECT_EQ(field->editor()->cursorPosition(), 11);
    EXPECT_EQ(field->overlay(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    // With the list closed, Up and Down are consumed; Home and End reach the line edit.
    QTest::keyClick(field->editor(), Qt::Key_Home);
    EXPECT_EQ(field->editor()->cursorPosition(), 0);
    // Escape closes an open list and is consumed.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_TRUE(listShown(field));
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    EXPECT_EQ(field->overlay(), nullptr);
}

TEST_F(AutoCompleteTest, longListsPageAndScrollTheHighlightIntoView)
{
    AutoCompleteOwner owner{.items = numbered(25)};
    auto *field = show(owner.make(), {10, 10});
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->overlayHeight(), 300);
    wait();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field->editor(), Qt::Key_Down);
    EXPECT_EQ(field->highlight(), 10);
    // Row 10 is followed by five rows: the view starts at (10 + 5) × 30 − 270.
    EXPECT_EQ(field->overlay()->scrollOffset(), 15 * 30 - 270);
    QTest::keyClick(field->editor(), Qt::Key_PageDown);
    EXPECT_EQ(field->highlight(), 20);
    QTest::keyClick(field->editor(), Qt::Key_PageDown); // past the end: the first row
    EXPECT_EQ(field->highlight(), 0);
    EXPECT_EQ(field->overlay()->scrollOffset(), 0);
    QTest::keyClick(field->editor(), Qt::Key_PageUp); // before the start: the last row
    EXPECT_EQ(field->highlight(), 24);
    EXPECT_EQ(field->overlay()->scrollOffset(), field->overlay()->maxScrollOffset());
    // Twelve rows: Page Down from row 5 goes to row 0.
    owner.items = numbered(12);
    owner.rebuild();
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field->editor(), Qt::Key_Down);
    QTest::keyClick(field->editor(), Qt::Key_PageDown);
    EXPECT_EQ(field->highlight(), 0);
}

TEST_F(AutoCompleteTest, aClickOnARowTakesItAndTheFocusStaysInTheLineEdit)
{
    AutoCompleteOwner owner;
    auto *field = show(owner.make(), {10, 10});
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_1);
    ASSERT_TRUE(listShown(field));
    hover(list(field));
    field->editor()->clearFocus(); // a focus loss while the pointer rests on the list
    EXPECT_TRUE(listShown(field));
    field->editor()->setFocus();
    owner.changes.clear();
    clickRow(field, 1);
    EXPECT_EQ(owner.changes, (QList<std::pair<QString, QString>>{{"13", "13 - Bricolage"}}));
    EXPECT_EQ(field->overlay(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    EXPECT_TRUE(owner.hasFocus);
}

TEST_F(AutoCompleteTest, aClickOutsideClosesTheListAndStillReachesItsTarget)
{
    AutoCompleteOwner owner;
    auto *field = show(owner.make(), {10, 10});
    auto *button = show(new QPushButton("Autre"), {400, 300}, 100);
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_1);
    ASSERT_TRUE(listShown(field));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(field->overlay(), nullptr);
    EXPECT_EQ(clicked, 1);
}

TEST_F(AutoCompleteTest, nearTheWindowBottomTheListOpensAbove)
{
    AutoCompleteOwner owner;
    auto *field = show(owner.make(), {10, host().height() - 90});
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_1);
    ASSERT_TRUE(listShown(field));
    const QPoint rowTop = field->contentRow()->mapTo(&host(), QPoint(0, 0));
    EXPECT_EQ(list(field)->geometry().bottom() + 1, rowTop.y());
}

TEST_F(AutoCompleteTest, withoutItemsThereIsNoArrowAndNoList)
{
    AutoCompleteOwner owner{.items = {}};
    auto *field = show(owner.make(), {10, 10});
    EXPECT_FALSE(field->arrow()->isVisible());
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_1);
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->overlay(), nullptr);
}

TEST_F(AutoCompleteTest, theArrowOpensAndClosesTheWholeList)
{
    AutoCompleteOwner owner{.text = "12 - Aide", .key = "12"};
    auto *field = show(owner.make(), {10, 10});
    QWidget *arrow = field->arrow();
    const int wait = QApplication::doubleClickInterval() + 20;
    hover(arrow);
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
    clock().advance(wait);
    EXPECT_TRUE(field->isFullList());
    EXPECT_TRUE(listShown(field));
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    EXPECT_EQ(field->highlight(), 0);
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
    clock().advance(wait);
    EXPECT_EQ(field->overlay(), nullptr);
}

TEST_F(AutoCompleteTest, theReadOnlyDropDownOpensOnAClickAndNeverEdits)
{
    AutoCompleteOwner owner{.text = "13 - Bricolage",
                            .key = "13",
                            .globalFocus = false,
                            .options = {.editable = false, .textOverColor = 0xFF2196F3}};
    auto *field = show(owner.make(T::none), {10, 10});
    EXPECT_FALSE(field->editor()->isVisible());
    EXPECT_EQ(field->valueText()->text(), QStringLiteral("13 - Bricolage"));
    hover(field);
    EXPECT_EQ(field->textColor(), 0xFF2196F3u);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->valueText()->geometry().center());
    wait(20);
    EXPECT_TRUE(field->isFullList());
    EXPECT_TRUE(listShown(field));
    EXPECT_EQ(field->highlight(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->highlight(), 2);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(owner.changes.last(),
              std::make_pair(QStringLiteral("21"), QStringLiteral("21 - Jardin")));
    EXPECT_EQ(field->valueText()->text(), QStringLiteral("21 - Jardin"));
    EXPECT_EQ(field->overlay(), nullptr);
    // A second click closes the list it opened.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->valueText()->geometry().center());
    wait(20);
    EXPECT_TRUE(listShown(field));
    QTest::mouseClick(field, Qt::LeftButton, {}, field->valueText()->geometry().center());
    wait(20);
    EXPECT_EQ(field->overlay(), nullptr);
}

} // namespace

namespace {

// A screen reader sees the open list as a list named by its field, whose items are its rows
// named by their labels, the highlighted one selected and the keyboard's place while the keys
// stay in the field.
TEST_F(AutoCompleteTest, screenReadersReadTheListItsRowsAndTheHighlightedOne)
{
    AutoCompleteOwner owner;
    auto *field = show(owner.make(), {10, 10});
    field->editor()->setFocus();
    QTest::keyClick(field->editor(), Qt::Key_1);
    settle();
    ASSERT_TRUE(listShown(field));
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(list(field));
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::List);
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Nature"));
    ASSERT_EQ(described->childCount(), 2);

    struct Step
    {
        Qt::Key key;
        int highlighted;
    };
    const QStringList names{"12 - Aide", "13 - Bricolage"};
    const Step steps[] = {{Qt::Key_unknown, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 0}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.highlighted);
        if (step.key != Qt::Key_unknown)
            QTest::keyClick(field->editor(), step.key);
        settle();
        for (int i = 0; i < described->childCount(); ++i) {
            QAccessibleInterface *row = described->child(i);
            EXPECT_EQ(row->role(), QAccessible::ListItem);
            EXPECT_EQ(row->parent(), described);
            EXPECT_EQ(row->text(QAccessible::Name), names[i]);
            EXPECT_EQ(row->state().selected, i == step.highlighted) << i;
            EXPECT_EQ(list(field)->mapFromGlobal(row->rect().center()).y() / 30, i);
        }
        EXPECT_EQ(described->focusChild(), described->child(step.highlighted));
        EXPECT_EQ(QApplication::focusWidget(), field->editor()) << "the keys stay in the field";
    }
}

} // namespace

namespace {

// A label taken from the suggestions, by Enter or by a click, that answers the field's error:
// as the list goes, the keyboard's place told back to the field carries no error.
TEST_F(AutoCompleteTest, aChoiceThatAnswersTheErrorIsToldWithoutIt)
{
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "clicked" : "Enter");
        AutoCompleteOwner owner;
        owner.error = true;
        owner.errorText = "Nature d'emploi non valide";
        owner.choiceAnswersError = true;
        auto *field = show(owner.make(), {10, 10});
        field->editor()->setFocus();
        settle();
        QTest::keyClicks(field->editor(), "1");
        wait();
        ASSERT_TRUE(listShown(field));
        EXPECT_EQ(toldDescription(field->editor()), QStringLiteral("Nature d'emploi non valide"));
        ToldAsListHides told(list(field));
        if (byClick)
            clickRow(field, 1);
        else
            QTest::keyClick(field->editor(), Qt::Key_Return);
        settle();
        ASSERT_EQ(owner.key, byClick ? QStringLiteral("13") : QStringLiteral("12"));
        EXPECT_EQ(field->shownError(), QString());
        EXPECT_EQ(QApplication::focusWidget(), field->editor());
        EXPECT_EQ(told.descriptions, QStringList({toldDescription(field->editor())}));
        EXPECT_NE(told.descriptions.value(0), QStringLiteral("Nature d'emploi non valide"));
    }
}

} // namespace
