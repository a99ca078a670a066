#include "InputTestSupport.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// A few communes with the shapes that matter: a postal code shared by three communes, a
// commune with three postal codes, a name borne by two communes, a city of twelve codes.
AddressCity communes()
{
    AddressCity cities;
    const auto row = [&](const char *title, const char *code, const char *postcode) {
        const QString c = QString::fromUtf8(code);
        cities.add({QString::fromUtf8(title), c, c.right(3), QString::fromUtf8(postcode),
                    QStringLiteral("0") + c.left(2)});
    };
    row("Belley", "01034", "01300");
    row("Arbignieu", "01015", "01300");
    row("Brens", "01061", "01300");
    row("Lyon", "69123", "69001");
    row("Lyon", "69123", "69002");
    row("Lyon", "69123", "69003");
    row("Saint-Martin", "11111", "11100");
    row("Saint-Martin", "22222", "22200");
    row("Annecy", "74010", "74000");
    for (int i = 1; i <= 12; ++i)
        row("Paris", "75056", QStringLiteral("750%1").arg(i, 2, 10, QChar(u'0')).toUtf8());
    return cities;
}

struct Report
{
    QString code, postcode, city;
    bool operator==(const Report &) const = default;
};

void PrintTo(const Report &r, std::ostream *os)
{
    *os << "(" << r.code.toStdString() << ", " << r.postcode.toStdString() << ", "
        << r.city.toStdString() << ")";
}

// The customer form's way: it keeps the three values and the focus flag, and rebuilds.
// Tests set its members one by one: GCC 12 at -O3 warns falsely about the std::function
// members of this aggregate when it is built with designated initializers.
struct CityPickerOwner
{
    QString code, postcode, city;
    bool hasFocus = false;
    bool error = false;
    QString errorText = "Donnée obligatoire";
    // A commune chosen answers the error, as the customer form's check does.
    bool choiceAnswersError = false;
    InputCityPicker::Options options;
    AddressCity cities = communes();
    QList<Report> reports;
    InputCityPicker *picker = nullptr;

    ~CityPickerOwner() { delete picker; }

    InputCityPicker::OnChanged onChanged()
    {
        return [this](const QString &c, const QString &p, const QString &t) {
            reports.append({c, p, t});
            code = c;
            postcode = p;
            city = t;
            if (choiceAnswersError && !c.isEmpty())
                error = false;
            rebuild();
        };
    }
    InputCityPicker::OnFocusedChange onFocused()
    {
        return [this](bool f) {
            hasFocus = f;
            rebuild();
        };
    }
    InputCityPicker *make()
    {
        picker = new InputCityPicker(code, error, errorText, hasFocus, cities, onChanged(),
                                     onFocused(), postcode, city, options);
        return picker;
    }
    void rebuild()
    {
        if (picker)
            picker->setOptions(code, error, errorText, hasFocus, cities, onChanged(), onFocused(),
                               postcode, city, options);
    }
};

class CityPickerTest : public InputTest
{
protected:
    static QStringList rows(InputCityPicker *picker)
    {
        QStringList out;
        for (const AddressCityModel &c : picker->suggestions())
            out << c.postcode + u' ' + c.title;
        return out;
    }
    static QWidget *list(InputCityPicker *picker)
    {
        return picker->overlay() ? picker->overlay()->listWidget() : nullptr;
    }
    static void type(QLineEdit *box, const QString &text)
    {
        QTest::keyClicks(box, text);
        settle();
    }
    static void key(QWidget *box, Qt::Key k)
    {
        QTest::keyClick(box, k);
        settle();
    }
};

TEST_F(CityPickerTest, aSharedPostalCodeFillsTheFirstCommuneAndListsThemAll)
{
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, 10}, 400);
    picker->postcodeBox()->setFocus();
    settle();
    EXPECT_TRUE(owner.hasFocus);
    type(picker->postcodeBox(), "01300");
    EXPECT_EQ(picker->cityBox()->text(), QStringLiteral("Belley"));
    EXPECT_EQ(rows(picker), QStringList({"01300 Belley", "01300 Arbignieu", "01300 Brens"}));
    ASSERT_NE(list(picker), nullptr);
    EXPECT_TRUE(list(picker)->isVisible());
    EXPECT_EQ(list(picker)->height(), 90);
    EXPECT_EQ(list(picker)->geometry().topLeft(),
              picker->contentRow()->mapTo(&host(), QPoint(0, 25)));
    // The typed pair is the first commune of its postal code: reported (maybe twice, once per
    // box), but the picker's own values wait for a choice.
    EXPECT_EQ(owner.reports.last(), (Report{"01034", "01300", "Belley"}));
    // Choosing another commune reports that commune's own code.
    owner.reports.clear();
    key(picker->postcodeBox(), Qt::Key_Down);
    key(picker->postcodeBox(), Qt::Key_Down);
    EXPECT_EQ(picker->highlight(), 2);
    key(picker->postcodeBox(), Qt::Key_Return);
    EXPECT_EQ(owner.reports, QList<Report>({{"01061", "01300", "Brens"}}));
    EXPECT_EQ(picker->code(), QStringLiteral("01061"));
    EXPECT_EQ(picker->city(), QStringLiteral("Brens"));
    EXPECT_EQ(picker->cityBox()->text(), QStringLiteral("Brens"));
    EXPECT_EQ(picker->postcodeBox()->cursorPosition(), 5);
    // The list stays, empty, until the focus leaves.
    EXPECT_TRUE(picker->suggestions().isEmpty());
    ASSERT_NE(picker->overlay(), nullptr);
    EXPECT_FALSE(list(picker)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), picker->postcodeBox());
}

TEST_F(CityPickerTest, anExactCommuneFillsItsFirstPostalCodeAndReportsOnlyTheFirstOfACode)
{
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, 10}, 400);
    picker->cityBox()->setFocus();
    settle();
    type(picker->cityBox(), "Lyon");
    EXPECT_EQ(picker->postcodeBox()->text(), QStringLiteral("69001"));
    EXPECT_EQ(rows(picker), QStringList({"69001 Lyon", "69002 Lyon", "69003 Lyon"}));
    EXPECT_EQ(owner.reports.last(), (Report{"69123", "69001", "Lyon"}));

    // Arbignieu's postal code is Belley's first: the typed pair is not reported.
    owner.reports.clear();
    picker->cityBox()->selectAll();
    type(picker->cityBox(), "Arbignieu");
    EXPECT_EQ(picker->postcodeBox()->text(), QStringLiteral("01300"));
    EXPECT_TRUE(owner.reports.isEmpty());
    // The list offers it: taking it reports it.
    key(picker->cityBox(), Qt::Key_Return);
    EXPECT_EQ(owner.reports, QList<Report>({{"01015", "01300", "Arbignieu"}}));

    // A name in lower case: the list matches, the exact look-ups do not.
    owner.reports.clear();
    picker->cityBox()->selectAll();
    type(picker->cityBox(), "annecy");
    EXPECT_EQ(rows(picker), QStringList({"74000 Annecy"}));
    EXPECT_EQ(picker->postcodeBox()->text(), QStringLiteral("01300"));
    EXPECT_TRUE(owner.reports.isEmpty());
}

TEST_F(CityPickerTest, theShortCodeIsReportedForTypedPairsAndChoices)
{
    CityPickerOwner owner;
    owner.options = {.flexTitle = 4, .useshortcode = true};
    auto *picker = show(owner.make(), {10, 10}, 400);
    picker->postcodeBox()->setFocus();
    settle();
    type(picker->postcodeBox(), "74000");
    EXPECT_EQ(owner.reports.last(), (Report{"010", "74000", "Annecy"}));
    owner.reports.clear();
    picker->postcodeBox()->selectAll();
    type(picker->postcodeBox(), "0130");
    key(picker->postcodeBox(), Qt::Key_End);
    key(picker->postcodeBox(), Qt::Key_Return);
    EXPECT_EQ(owner.reports, QList<Report>({{"061", "01300", "Brens"}}));
    EXPECT_EQ(picker->code(), QStringLiteral("061"));
}

TEST_F(CityPickerTest, keysMoveTheHighlightWithoutMovingTheCaret)
{
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, 10}, 400);
    QLineEdit *box = picker->postcodeBox();
    box->setFocus();
    settle();
    type(box, "750");
    ASSERT_EQ(picker->suggestions().size(), 12);
    EXPECT_EQ(picker->overlayHeight(), 300);
    EXPECT_EQ(list(picker)->height(), 300);
    key(box, Qt::Key_End);
    EXPECT_EQ(picker->highlight(), 11);
    EXPECT_EQ(box->cursorPosition(), 3);
    key(box, Qt::Key_Home);
    EXPECT_EQ(picker->highlight(), 0);
    EXPECT_EQ(box->cursorPosition(), 3);
    key(box, Qt::Key_Up); // wraps to the last row
    EXPECT_EQ(picker->highlight(), 11);
    key(box, Qt::Key_PageDown); // past the end: the first row
    EXPECT_EQ(picker->highlight(), 0);
    key(box, Qt::Key_PageUp); // before the start: the last row
    EXPECT_EQ(picker->highlight(), 11);
    // Rows 10 and 11 lie under the ten shown: the list scrolled one row per step.
    EXPECT_EQ(picker->overlay()->scrollOffset(), 60);
    key(box, Qt::Key_Home);
    key(box, Qt::Key_Down);
    EXPECT_EQ(picker->overlay()->scrollOffset(), 0);
    for (int i = 0; i < 9; ++i)
        key(box, Qt::Key_Down);
    EXPECT_EQ(picker->highlight(), 10);
    EXPECT_EQ(picker->overlay()->scrollOffset(), 30);
    // Escape leaves the list as it is.
    key(box, Qt::Key_Escape);
    EXPECT_EQ(picker->suggestions().size(), 12);
    EXPECT_TRUE(list(picker)->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("750"));
}

TEST_F(CityPickerTest, withoutSuggestionsArrowsBelongToTheBoxAndEnterDoesNothing)
{
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, 10}, 400);
    QLineEdit *box = picker->cityBox();
    box->setFocus();
    settle();
    type(box, "Zz");
    EXPECT_TRUE(picker->suggestions().isEmpty());
    // Arrow keys reach the box; a parent would see them only if the box ignored them.
    box->setCursorPosition(2);
    key(box, Qt::Key_Left);
    EXPECT_EQ(box->cursorPosition(), 1);
    key(box, Qt::Key_Return);
    EXPECT_TRUE(owner.reports.isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("Zz"));
}

TEST_F(CityPickerTest, theListFollowsTheFocusAndThePointer)
{
    auto *other = show(new QLineEdit, {10, 300}, 100);
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, 10}, 400);
    picker->postcodeBox()->setFocus();
    settle();
    type(picker->postcodeBox(), "69");
    ASSERT_TRUE(list(picker) && list(picker)->isVisible());
    // The focus leaves while the pointer rests on the list: the list stays.
    hover(list(picker));
    other->setFocus();
    settle();
    EXPECT_TRUE(list(picker) && list(picker)->isVisible());
    // A click on a row takes it; the focus never went to the list.
    picker->postcodeBox()->setFocus();
    settle();
    QTest::mouseClick(list(picker), Qt::LeftButton, {}, QPoint(40, 45));
    settle();
    EXPECT_EQ(owner.reports.last(), (Report{"69123", "69002", "Lyon"}));
    leave(list(picker));
    other->setFocus();
    settle();
    EXPECT_FALSE(owner.hasFocus);
    EXPECT_EQ(picker->overlay(), nullptr);
}

TEST_F(CityPickerTest, nearTheWindowBottomTheListOpensAbove)
{
    CityPickerOwner owner;
    auto *picker = show(owner.make(), {10, host().height() - 80}, 400);
    picker->postcodeBox()->setFocus();
    settle();
    type(picker->postcodeBox(), "69");
    ASSERT_NE(list(picker), nullptr);
    EXPECT_EQ(list(picker)->geometry().bottom() + 1,
              picker->contentRow()->mapTo(&host(), QPoint(0, 0)).y());
}

TEST_F(CityPickerTest, aDisabledPickerIsGreyAndHandsTheFocusOn)
{
    auto *before = show(new QLineEdit, {10, 0}, 100);
    CityPickerOwner owner;
    owner.code = "74010";
    owner.postcode = "74000";
    owner.city = "Annecy";
    owner.options = {.enabled = false};
    auto *picker = show(owner.make(), {10, 40}, 400);
    auto *after = show(new QLineEdit, {10, 150}, 100);
    EXPECT_FALSE(picker->postcodeBox()->isVisible());
    EXPECT_EQ(picker->postcodeText()->text(), QStringLiteral("74000"));
    EXPECT_EQ(picker->cityText()->text(), QStringLiteral("Annecy"));
    EXPECT_EQ(picker->cityText()->options().textColor, vellInputUtils::disableTextColor);
    EXPECT_EQ(picker->frameLook().decoration.fillColor, vellInputUtils::disableBackColor);
    EXPECT_EQ(picker->frameLook().decoration.labelColor, vellInputUtils::disableTextColor);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(after->hasFocus());
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cityText()->geometry().center());
    settle();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(owner.hasFocus);
    EXPECT_FALSE(picker->hasFocusOption());
    // Enabled again: the style's fill and label colour come back.
    owner.options.enabled = true;
    owner.rebuild();
    settle();
    EXPECT_EQ(picker->frameLook().decoration.fillColor, 0xFFFAFAFAu);
    EXPECT_EQ(picker->frameLook().decoration.labelColor, 0xFF448AFFu);
    EXPECT_EQ(picker->frameLook().decoration.labelText, InputCityPicker::decorationLabel());
    EXPECT_EQ(InputCityPicker::decorationLabel(), QStringLiteral("Code postal / Commune"));
}

TEST_F(CityPickerTest, theErrorLineShowsTheCurrentText)
{
    CityPickerOwner owner;
    owner.error = true;
    auto *picker = show(owner.make(), {10, 10}, 400);
    EXPECT_EQ(picker->frameLook().decoration.errorText, QStringLiteral("Donnée obligatoire"));
    owner.errorText = "Code postal et/ou commune non valide";
    owner.rebuild();
    settle();
    EXPECT_EQ(picker->frameLook().decoration.errorText,
              QStringLiteral("Code postal et/ou commune non valide"));
    owner.error = false;
    owner.rebuild();
    settle();
    EXPECT_FALSE(picker->frameLook().decoration.errorText.has_value());
}

} // namespace

namespace {

// A commune taken from the list that answers the picker's error: as the list goes, the
// keyboard's place told back to the box carries no error.
TEST_F(CityPickerTest, aChoiceThatAnswersTheErrorIsToldWithoutIt)
{
    CityPickerOwner owner;
    owner.error = true;
    owner.choiceAnswersError = true;
    auto *picker = show(owner.make(), {10, 10}, 400);
    picker->cityBox()->setFocus();
    settle();
    type(picker->cityBox(), "annecy");
    ASSERT_EQ(rows(picker), QStringList({"74000 Annecy"}));
    EXPECT_EQ(toldDescription(picker->cityBox()), QStringLiteral("Donnée obligatoire"));
    ToldAsListHides told(list(picker));
    key(picker->cityBox(), Qt::Key_Return);
    ASSERT_EQ(owner.reports, QList<Report>({{"74010", "74000", "Annecy"}}));
    EXPECT_EQ(picker->shownError(), QString());
    EXPECT_EQ(QApplication::focusWidget(), picker->cityBox());
    // What the box says without the error (its hint).
    EXPECT_EQ(told.descriptions, QStringList({toldDescription(picker->cityBox())}));
    EXPECT_NE(told.descriptions.value(0), QStringLiteral("Donnée obligatoire"));
}

} // namespace
