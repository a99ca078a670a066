#include "DatesTestSupport.h"
#include "tests/support/PersonTyping.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>

#include <optional>

namespace {

using Part = ZuInputDateDesktopPicker::Part;

QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// A form that owns one date field in global focus mode, as the business forms do: it keeps
// the date, the period and the focus flag and rebuilds the field after each report.
class DateFieldTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        KitWidgetTest::SetUp();
        before = new QLineEdit(&host());
        before->setGeometry(0, 200, 100, 24);
        after = new QLineEdit(&host());
        after->setGeometry(300, 200, 100, 24);
        host().show();
        host().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
        ZuInputDateDesktopPicker::setCalendarOpener(
            [this](QWidget *, QDateTime date,
                   YearPeriods period) -> QCoro::Task<DateCalendarPickerReturn> {
                calls << "calendar " + date.toString("yyyy-MM-dd") + " " + toString(period);
                co_return calendarAnswer;
            });
    }
    void TearDown() override
    {
        ZuInputDateDesktopPicker::setCalendarOpener({});
        KitWidgetTest::TearDown();
    }

    ZuInputDateDesktopPicker *make(QDateTime date, bool keyboardEntry = true, bool enabled = true)
    {
        value = date;
        this->keyboardEntry = keyboardEntry;
        this->enabled = enabled;
        field = new ZuInputDateDesktopPicker(InputDecorationTypes::desktopsmall, keyboardEntry,
                                             enabled, error, errorText, true, hasFocus, value,
                                             "Date de naissance", onChangePeriod(), onChanged(),
                                             onFocusedChange(), period, options());
        field->setParent(&host());
        field->setGeometry(0, 0, 250, field->sizeHint().height());
        field->show();
        QWidget::setTabOrder(before, field);
        QWidget::setTabOrder(field, after);
        before->setFocus();
        settleEvents();
        calls.clear();
        return field;
    }
    void rebuild()
    {
        field->setOptions(InputDecorationTypes::desktopsmall, keyboardEntry, enabled, error,
                          errorText, true, hasFocus, value, "Date de naissance", onChangePeriod(),
                          onChanged(), onFocusedChange(), period, options());
        field->flushBuild();
    }
    ZuInputDateDesktopPicker::PeriodCallback onChangePeriod()
    {
        return [this](YearPeriods p) {
            period = p;
            calls << "period " + toString(p);
            rebuild();
        };
    }
    ZuInputDateDesktopPicker::DateCallback onChanged()
    {
        return [this](const QDateTime &d) {
            value = d;
            calls << "changed " + d.toString("yyyy-MM-dd");
            rebuild();
        };
    }
    std::function<void(bool)> onFocusedChange()
    {
        return [this](bool focused) {
            hasFocus = focused;
            calls << QString("focus %1").arg(focused);
            rebuild();
        };
    }
    ZuInputDateDesktopPicker::Options options()
    {
        return {.onNextFocusRequest = [this] { calls << "next"; }};
    }

    // Puts the field in editing mode the way a click does.
    void focusByClick()
    {
        click(field, QPoint(60, field->height() / 2));
        clock().advance(ZuInputDateDesktopPicker::focusDelayMs + 1);
        settleEvents();
        calls.clear();
    }
    // A click as the user makes it, the double-click wait included, and what follows it.
    void click(QWidget *widget, QPoint at = {-1, -1})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
        settleEvents();
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settleEvents();
    }
    FieldLineEdit *box(Part part) const { return field->box(part); }
    static void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settleEvents();
    }
    static void release(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settleEvents();
    }
    static void stroke(int key)
    {
        press(key);
        release(key);
    }
    static void type(const QString &text)
    {
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            settleEvents();
        }
    }

    FixedToday today{QDateTime(QDate(2024, 6, 3), QTime(14, 25))};
    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    ZuInputDateDesktopPicker *field = nullptr;
    QDateTime value;
    YearPeriods period = YearPeriods::month;
    bool hasFocus = false;
    bool keyboardEntry = true;
    bool enabled = true;
    bool error = false;
    QString errorText;
    QStringList calls;
    DateCalendarPickerReturn calendarAnswer;
};

TEST_F(DateFieldTest, showsTheDateAtRestAndTheBoxesWhileFocused)
{
    make(day(2024, 3, 31));
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(field->dateText()->isVisible());
    EXPECT_EQ(field->dateText()->text(), field->dateString());
    EXPECT_EQ(field->calendarButton()->options().tooltip, "Sélection d'une date");
    EXPECT_EQ(field->calendarButton()->focusPolicy(), Qt::NoFocus);

    focusByClick();
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(hasFocus);
    EXPECT_TRUE(box(Part::day)->hasFocus());
    EXPECT_EQ(box(Part::day)->text(), "31");
    EXPECT_EQ(box(Part::month)->text(), "3");
    EXPECT_EQ(box(Part::year)->text(), "2024");
}

TEST_F(DateFieldTest, theDateAtRestIsWrittenInFrenchWhateverThePlatformLocale)
{
    // LANG=C.UTF-8 or an English Windows: the field still speaks the application's French.
    const QLocale previous;
    for (const QLocale &platform :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(platform);
        make(day(2026, 10, 10));
        EXPECT_EQ(field->dateText()->text(), "10 oct. 2026") << platform.name().toStdString();
        delete field;
    }
    QLocale::setDefault(previous);
}

TEST_F(DateFieldTest, arrowsStepThePartsWithClampAndBounds)
{
    make(day(2024, 3, 31));
    focusByClick();
    click(box(Part::month));
    stroke(Qt::Key_Down);
    EXPECT_EQ(value, day(2024, 2, 29));
    EXPECT_EQ(box(Part::day)->text(), "29"); // the day box shows the clamped day
    EXPECT_EQ(calls, QStringList({"changed 2024-02-29"}));

    value = day(2100, 5, 1);
    rebuild();
    click(box(Part::year));
    calls.clear();
    stroke(Qt::Key_Up);
    EXPECT_EQ(value, day(2100, 5, 1));
    EXPECT_TRUE(calls.isEmpty());
}

// A typed year that makes no date with the day and month shown (29 February of a common year,
// a year out of range) is no date: the field keeps what was typed and says so, never moving
// the day.
TEST_F(DateFieldTest, aTypedYearThatMakesNoDateIsToldNotClamped)
{
    const QString notADate = QStringLiteral("Ce n'est pas une date");
    make(day(2024, 2, 29));
    focusByClick();
    click(box(Part::year));
    box(Part::year)->selectAll();
    type("2023");
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(calls, QStringList({"changed "}));
    EXPECT_EQ(field->shownError(), notADate);
    EXPECT_EQ(box(Part::day)->text(), "29");

    calls.clear();
    box(Part::year)->selectAll();
    type("2024");
    EXPECT_EQ(value, day(2024, 2, 29));
    EXPECT_EQ(calls, QStringList({"changed 2024-02-29"}));
    EXPECT_EQ(field->shownError(), "");

    // The 28th exists in 1899, which the field does not take.
    click(box(Part::day));
    box(Part::day)->selectAll();
    type("28");
    click(box(Part::year));
    box(Part::year)->selectAll();
    type("1899");
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(field->shownError(), "Année entre 1900 et 2100");
    rebuild();
    EXPECT_EQ(box(Part::year)->text(), "1899") << "what was typed stays";
}

// A second digit making the day or the month impossible makes no date: neither the date held
// before nor a day moved into the month.
TEST_F(DateFieldTest, aSecondDigitMakingThePartImpossibleMakesNoDateAndSaysSo)
{
    make(day(2024, 4, 15)); // a 30-day month
    focusByClick();
    ASSERT_TRUE(box(Part::day)->hasFocus());
    EXPECT_EQ(box(Part::day)->selectedText(), "15");
    type("3");
    EXPECT_EQ(value, day(2024, 4, 3));
    type("1");
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(box(Part::day)->text(), "31");
    EXPECT_EQ(calls, QStringList({"changed 2024-04-03", "changed "}));

    // A month in which the 31st exists makes it a date; month 13 makes none again.
    calls.clear();
    click(box(Part::month));
    box(Part::month)->selectAll();
    type("5");
    EXPECT_EQ(value, day(2024, 5, 31));
    box(Part::month)->selectAll();
    type("13");
    EXPECT_EQ(calls, QStringList({"changed 2024-05-31", "changed 2024-01-31", "changed "}));
    // Leaving the field keeps what was typed, shown with the error.
    stroke(Qt::Key_Tab);
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(field->dateText()->text(), "31/13/2024");
    EXPECT_EQ(field->shownError(), "Ce n'est pas une date");
}

// A date typed key by key as people write it, from the day box the field selects, then Tab:
// separators move on, eight digits fill the three parts, and what was typed is the date kept,
// or the field holds none, shows what it was given and says so; never a part cut, never the
// date before kept. Ctrl+V takes what was copied whole: a date as people write or copy it (a
// time after it, its month by name) is that date, anything else none.
TEST_F(DateFieldTest, aDateIsTypedAsPeopleWriteIt)
{
    struct Case
    {
        QString keys;
        bool pasted;
        QDateTime kept; // invalid: no date
        QString shown;  // at rest, when no date
        QString error = QStringLiteral("Ce n'est pas une date");
    };
    const Case cases[] = {
        {"12/04/1958", false, day(1958, 4, 12)},
        {"12.04.1958", false, day(1958, 4, 12)},
        {"12-04-1958", false, day(1958, 4, 12)},
        {"12 04 1958", false, day(1958, 4, 12)},
        {"12 / 04 / 1958", false, day(1958, 4, 12)},
        {"12041958", false, day(1958, 4, 12)},
        {"1/4/1958", false, day(1958, 4, 1)},
        {"3/11/1961", false, day(1961, 11, 3)},
        {"29/02/1960", false, day(1960, 2, 29)},
        {"31/04/1958", false, {}, "31/04/1958"},
        {"29/02/1957", false, {}, "29/02/1957"},
        {"12/13/1958", false, {}, "12/13/1958"},
        {"12/04/58", false, {}, "12/04/58"},
        {"120419581", false, {}, "12/04/19581"},
        {"12/04/19581", false, {}, "12/04/19581"},
        {"12/04", false, day(2024, 4, 12)},
        {"12/04/1958", true, day(1958, 4, 12)},
        {" 12.04.1958\n", true, day(1958, 4, 12)},
        {"31/04/1958", true, {}, "31/04/1958"},
        {"12041958", true, day(1958, 4, 12)},
        {"12/04/1958 00:00", true, day(1958, 4, 12)},
        {"3/4/1958 8:15", true, day(1958, 4, 3)},
        {"1958-04-12T00:00:00.000", true, day(1958, 4, 12)},
        {"25 mai 2026", true, day(2026, 5, 25)},
        {"lundi 25 mai 2026 à 14h30", true, day(2026, 5, 25)},
        {"3 févr. 1958", true, day(1958, 2, 3)},
        {"25 mai 1850", true, {}, "25/05/1850", "Année entre 1900 et 2100"},
        {"12/04/19581", true, {}, "12/04/19581"},
        {"120419581", true, {}, "12/04/19581"},
        {"le 12/04/1958", true, {}, "le 12/04/1958"},
        {"demain\n", true, {}, "demain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.pasted ? "pasted " : "typed ") + c.keys.toStdString());
        make(day(2024, 6, 3));
        focusByClick();
        ASSERT_EQ(box(Part::day)->selectedText(), "3");
        PersonTyping typing(clock());
        if (c.pasted)
            typing.paste(c.keys);
        else
            typing.type(c.keys);
        typing.press(Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        EXPECT_EQ(value, c.kept);
        EXPECT_EQ(field->date(), c.kept);
        if (c.kept.isValid()) {
            EXPECT_EQ(field->shownError(), QString());
            EXPECT_EQ(field->dateText()->text(), field->dateString());
        } else {
            EXPECT_EQ(field->shownError(), c.error);
            EXPECT_EQ(field->dateText()->text(), c.shown);
        }
        delete field;
        field = nullptr;
    }

    // A whole date pasted in the month box goes from the day on.
    make(day(2024, 6, 3));
    focusByClick();
    click(box(Part::month));
    ASSERT_TRUE(box(Part::month)->hasFocus());
    PersonTyping typing(clock());
    typing.paste(QStringLiteral("12/04/1958"));
    typing.press(Qt::Key_Tab);
    EXPECT_EQ(value, day(1958, 4, 12));

    // A year alone pasted in the year box is that year; one digit too many makes no date.
    for (const auto &[copied, kept] : {std::pair{QStringLiteral("1958"), day(1958, 6, 3)},
                                       std::pair{QStringLiteral("19581"), QDateTime()}}) {
        SCOPED_TRACE(copied.toStdString());
        delete field;
        make(day(2024, 6, 3));
        focusByClick();
        click(box(Part::year));
        box(Part::year)->selectAll();
        typing.paste(copied);
        typing.press(Qt::Key_Tab);
        EXPECT_EQ(value, kept);
    }
}

// The paste of a box's own menu (a right click) and a text dragged from elsewhere and let go on
// a box read it as Ctrl+V does: the date it is, or a part put in the box pointed at, or none,
// never the date before kept. The drag's source keeps its text.
TEST_F(DateFieldTest, thePasteOfABoxMenuAndADropTakeTheDateWholeOrNone)
{
    enum class Route { menu, drop };
    struct Case
    {
        Route route;
        QString text;
        Part on;
        QDateTime kept;
    };
    const Case cases[] = {
        {Route::menu, "12/04/1958 00:00", Part::day, day(1958, 4, 12)},
        {Route::menu, "25 mai 2026", Part::day, day(2026, 5, 25)},
        {Route::menu, "12/04/19581", Part::day, {}},
        {Route::drop, "12/04/1958 00:00", Part::month, day(1958, 4, 12)},
        {Route::drop, "25 mai 2026", Part::day, day(2026, 5, 25)},
        {Route::drop, "1958", Part::year, day(1958, 6, 3)},
        {Route::drop, "19581", Part::year, {}},
        {Route::drop, "12/04/19581", Part::day, {}},
        {Route::drop, "le 12/04/1958", Part::day, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.route == Route::menu ? "menu " : "drop ") + c.text.toStdString());
        make(day(2024, 6, 3));
        focusByClick();
        FieldLineEdit *target = box(c.on);
        if (c.route == Route::menu) {
            QGuiApplication::clipboard()->setText(c.text);
            QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    target->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(target, &asked);
            settleEvents();
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction *paste = ZuInputDateDesktopPicker::pasteAction(menu);
            ASSERT_NE(paste, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        } else {
            QMimeData data;
            data.setText(c.text);
            const QPoint at = target->rect().center();
            const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &move);
            QDropEvent drop(at, offered, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &drop);
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
        settleEvents();
        PersonTyping(clock()).press(Qt::Key_Tab);
        EXPECT_EQ(value, c.kept);
        EXPECT_EQ(field->shownError(),
                  c.kept.isValid() ? QString() : QStringLiteral("Ce n'est pas une date"));
        delete field;
        field = nullptr;
    }
}

TEST_F(DateFieldTest, tabIntoTheFieldSelectsTheDayBoxAndTabOutLeavesOnce)
{
    make(day(2024, 11, 5));
    QTest::keyPress(before, Qt::Key_Tab);
    settleEvents();
    EXPECT_TRUE(hasFocus);
    EXPECT_TRUE(field->isEditing());
    // The release of that Tab reaches the field: it does not move on.
    release(Qt::Key_Tab);
    EXPECT_FALSE(after->hasFocus());
    clock().advance(ZuInputDateDesktopPicker::focusDelayMs + 1);
    EXPECT_TRUE(box(Part::day)->hasFocus());
    EXPECT_EQ(box(Part::day)->selectedText(), "5");
    EXPECT_EQ(calls, QStringList({"focus 1"}));

    calls.clear();
    press(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "the Tab's press leaves";
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(calls, QStringList({"focus 0", "next"}));
    release(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());

    // From the month box too, once.
    focusByClick();
    click(box(Part::month));
    calls.clear();
    stroke(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(calls.count("next"), 1);

    // A Tab before the day box took the focus leaves from the field itself, and the day box
    // does not take the focus back afterwards.
    before->setFocus();
    settleEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    settleEvents();
    clock().advance(ZuInputDateDesktopPicker::focusDelayMs / 2);
    stroke(Qt::Key_Tab);
    clock().advance(ZuInputDateDesktopPicker::focusDelayMs);
    settleEvents();
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(DateFieldTest, leftAndRightAtTheCaretEndsWalkTheBoxes)
{
    make(day(2024, 11, 5));
    focusByClick();
    box(Part::day)->setCursorPosition(1);
    stroke(Qt::Key_Right);
    EXPECT_TRUE(box(Part::month)->hasFocus());
    EXPECT_EQ(box(Part::month)->selectedText(), "11") << "the box entered is ready to retype";
    stroke(Qt::Key_Right);
    EXPECT_TRUE(box(Part::year)->hasFocus());
    box(Part::year)->setCursorPosition(0);
    stroke(Qt::Key_Left);
    EXPECT_TRUE(box(Part::month)->hasFocus());
    EXPECT_EQ(box(Part::month)->cursorPosition(), 2);
    box(Part::month)->setCursorPosition(0);
    stroke(Qt::Key_Left);
    EXPECT_TRUE(box(Part::day)->hasFocus());
    box(Part::day)->setCursorPosition(0);
    stroke(Qt::Key_Left);
    EXPECT_TRUE(box(Part::year)->hasFocus());
    EXPECT_EQ(calls, QStringList()); // walking the boxes keeps the field focused
}

TEST_F(DateFieldTest, digitsTypedAfterRightReplaceTheNextBox)
{
    make(day(2024, 11, 5));
    focusByClick();
    box(Part::day)->selectAll();
    type("25");
    stroke(Qt::Key_Right);
    type("10");
    stroke(Qt::Key_Right);
    type("2023");
    stroke(Qt::Key_Return); // ends the typing run
    EXPECT_EQ(value.date(), QDate(2023, 10, 25));
}

TEST_F(DateFieldTest, enterOpensTheCalendarAndItsResultIsApplied)
{
    make(day(2024, 11, 5));
    focusByClick();
    calendarAnswer = {ModalDialogActionResults::ok, YearPeriods::quarter, day(2024, 12, 24)};
    stroke(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({"calendar 2024-11-05 YearPeriods.month",
                                  "period YearPeriods.quarter", "changed 2024-12-24"}));

    // OK without a new day: only the period; Cancel: nothing.
    calls.clear();
    calendarAnswer = {ModalDialogActionResults::ok, YearPeriods::year, day(2024, 12, 24)};
    stroke(Qt::Key_Enter);
    EXPECT_EQ(calls,
              QStringList({"calendar 2024-12-24 YearPeriods.quarter", "period YearPeriods.year"}));
    calls.clear();
    calendarAnswer = {};
    stroke(Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({"calendar 2024-12-24 YearPeriods.year"}));
}

TEST_F(DateFieldTest, withoutKeyboardEntryATapOnTheFocusedFieldOpensTheCalendar)
{
    make(day(2024, 11, 5), false);
    focusByClick();
    EXPECT_TRUE(hasFocus);
    EXPECT_FALSE(field->isEditing());
    calendarAnswer = {ModalDialogActionResults::ok, YearPeriods::month, Today::now()};
    click(field, QPoint(60, field->height() / 2));
    EXPECT_EQ(calls, QStringList({"calendar 2024-11-05 YearPeriods.month", "changed 2024-06-03"}));
    EXPECT_EQ(value, Today::now()); // "Aujourd'hui" and OK: the moment itself
}

// A disabled field only shows its date: a press on it leaves the keyboard where it was.
TEST_F(DateFieldTest, aDisabledFieldLeavesTheFocusWhereItWasWithoutCalendarOrTooltip)
{
    make(day(2024, 11, 5), true, false);
    EXPECT_EQ(field->calendarButton()->options().tooltip, "");
    EXPECT_EQ(field->dateText()->options().textColor, 0xFF8C8C8Cu);
    click(field, QPoint(60, field->height() / 2));
    click(field->calendarButton());
    EXPECT_TRUE(before->hasFocus());
    EXPECT_FALSE(hasFocus);
    EXPECT_FALSE(calls.contains("calendar 2024-11-05 YearPeriods.month"));
}

TEST_F(DateFieldTest, theCurrentErrorTextIsShownWhileInError)
{
    make(day(2024, 11, 5));
    error = true;
    errorText = "Date incorrecte";
    rebuild();
    EXPECT_EQ(field->decoration().errorText, std::optional<QString>("Date incorrecte"));
    errorText = "Donnée obligatoire";
    rebuild();
    EXPECT_EQ(field->decoration().errorText, std::optional<QString>("Donnée obligatoire"));
    EXPECT_FALSE(field->frameGeometry().error.isEmpty());
    error = false;
    rebuild();
    EXPECT_FALSE(field->decoration().errorText.has_value());
}

} // namespace
