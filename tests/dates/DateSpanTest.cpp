/*
 * Checks a pair of linked date fields: the begin may not end up after the end, and when one half
 * breaks this the other is moved to the same day and a message is given. The fixture replaces the
 * calendar with one that answers at once with a preset day, and logs callbacks in one list, so
 * that tests compare what was reported and in which order. Picked dates are corrected immediately,
 * while typed dates are corrected only when the typing ends, by Tab or by an explicit call. The
 * labels, errors and spacing of the two halves are checked as well.
 */
#include "DatesTestSupport.h"
#include "tests/support/PersonTyping.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

// Dates lie in 2024 and at midnight unless a time is given, so two calls with the same month and
// day compare equal.
QDateTime at(int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(2024, m, d), time);
}

// Each control from make() starts with the period 10 to 20 March 2024; the dates in the tests are
// chosen as before, within or after it.
class DateSpanTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        KitWidgetTest::SetUp();
        // The opener is static and captures this fixture, so TearDown has to reset it before the
        // fixture goes away. It reads `picked` when it runs, not when it is installed.
        ZuInputDateDesktopPicker::setCalendarOpener(
            [this](QWidget *, QDateTime, YearPeriods) -> QCoro::Task<DateCalendarPickerReturn> {
                co_return DateCalendarPickerReturn{ModalDialogActionResults::ok, YearPeriods::month,
                                                   picked};
            });
    }
    void TearDown() override
    {
        ZuInputDateDesktopPicker::setCalendarOpener({});
        KitWidgetTest::TearDown();
    }
    ZuInputDateSpanDesktopPicker *make(ZuInputDateSpanDesktopPicker::Options options = {})
    {
        // Corrections are logged both as a "message" entry, which gives their place among the date
        // callbacks, and as text in `messages`.
        options.onMessage = [this](const QString &m) {
            calls << "message";
            messages << m;
        };
        span = place(new ZuInputDateSpanDesktopPicker(
                         at(3, 10), InputDecorationTypes::roundborder3, true, at(3, 20),
                         "Début prestation", "Fin prestation",
                         [this](const QDateTime &d) { calls << "begin " + d.toString("MM-dd"); },
                         [this](const QDateTime &d) { calls << "end " + d.toString("MM-dd"); },
                         YearPeriods::month, options),
                     QSize(500, 80));
        // The halves are built through the event loop, so a test may look at their parts only
        // after this.
        settleEvents();
        return span;
    }
    // Picks `day` in a half's calendar (the stand-in answers with it).
    void pick(ZuInputDateDesktopPicker *half, QDateTime day)
    {
        // Must be set before the click, since the opener answers with whatever `picked` holds at
        // that moment.
        picked = std::move(day);
        ZuIcon *icon = half->calendarButton();
        QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
        // One millisecond past the double-click interval, this click stands as a single one and
        // the next pick cannot be paired with it.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settleEvents();
    }

    FixedToday today{at(6, 3, QTime(9, 0))};
    // The control from the latest make(); an earlier one is no longer reachable through it.
    ZuInputDateSpanDesktopPicker *span = nullptr;
    QDateTime picked;
    QStringList calls;
    QStringList messages;
};

TEST_F(DateSpanTest, anEndBeforeTheBeginMovesTheBeginAndSaysSo)
{
    make();
    pick(span->endField(), at(3, 5));
    // 5 March is before the begin of 10 March: the picked half reports first, then the moved one,
    // and the message comes last.
    EXPECT_EQ(calls, QStringList({"end 03-05", "begin 03-05", "message"}));
    EXPECT_EQ(span->beginDate(), at(3, 5));
    EXPECT_EQ(span->beginField()->date(), at(3, 5));
    EXPECT_EQ(messages.last(), ZuInputDateSpanDesktopPicker::endBeforeBeginMessage);
    EXPECT_EQ(ZuInputDateSpanDesktopPicker::endBeforeBeginMessage,
              "La date de fin ne peut pas être inférieure à la date de début\u00A0!!\r\nLa date de "
              "début a été modifiée et est égale maintenant à la date de fin.");

    calls.clear();
    // The period is now 5 March to 5 March, so a begin on 1 April pulls the end forward to the
    // same day.
    pick(span->beginField(), at(4, 1));
    EXPECT_EQ(calls, QStringList({"begin 04-01", "end 04-01", "message"}));
    EXPECT_EQ(span->endField()->date(), at(4, 1));
    EXPECT_EQ(messages.last(), ZuInputDateSpanDesktopPicker::beginAfterEndMessage);
}

TEST_F(DateSpanTest, theSameDayAtAnotherTimeNeedsNoCorrection)
{
    make();
    // 15:30 on the 20th is later than the end, which is midnight of the 20th, but the rule
    // compares days and not times. The end keeps its midnight.
    pick(span->beginField(), at(3, 20, QTime(15, 30)));
    EXPECT_EQ(calls, QStringList({"begin 03-20"}));
    EXPECT_EQ(span->endDate(), at(3, 20));
}

TEST_F(DateSpanTest, oneOuterLabelWhenTheHalvesAreBare)
{
    make({.decorationOnChild = false,
          .errorBeginDate = true,
          .errorBeginDateText = "Saisie incorrecte"});
    EXPECT_EQ(span->decoration().labelText, std::optional<QString>("Période"));
    // The error belongs to the begin half, which shows it even without a decoration of its own;
    // the outer frame must not repeat it.
    EXPECT_FALSE(span->decoration().errorText.has_value());
    EXPECT_FALSE(span->frameGeometry().label.isEmpty());
    EXPECT_EQ(span->beginField()->decoration().inputDecorationType, InputDecorationTypes::without);
    EXPECT_TRUE(span->beginField()->frameGeometry().label.isEmpty());
    EXPECT_EQ(span->beginField()->decoration().errorText,
              std::optional<QString>("Saisie incorrecte"));
    EXPECT_FALSE(span->beginPrefix()->isVisible());

    // Each half decorated: their own labels, no outer frame label.
    make({.prefixBeginDateVisible = true, .spaceBetweenDates = 30});
    EXPECT_TRUE(span->frameGeometry().label.isEmpty());
    EXPECT_FALSE(span->beginField()->frameGeometry().label.isEmpty());
    EXPECT_EQ(span->beginField()->decoration().labelText,
              std::optional<QString>("Début prestation"));
    EXPECT_TRUE(span->beginPrefix()->isVisible());
    EXPECT_EQ(span->endPrefix()->text(), "au");
    // right() is the last pixel inside the field, so a gap of exactly 30 pixels gives 31 here.
    EXPECT_GE(span->endPrefix()->x() - span->beginField()->geometry().right(), 30);
}

// A date typed in one half, key by key as a person types: the first digit of a day applies
// at once (the "1" of 15 is the 1st), so the other date is not moved while the typing goes on;
// the rule applies to what was typed once the run ends (here by Tab), with its message.
TEST_F(DateSpanTest, theOtherDateWaitsForTheEndOfTheTyping)
{
    // `whileTyping` holds the callbacks between the first and the last key, `atTheEnd` those
    // caused by Tab alone; the two dates are read after Tab.
    struct Case
    {
        const char *name;
        bool begin;
        QString keys;
        QStringList whileTyping;
        QStringList atTheEnd;
        QDateTime beginAfter;
        QDateTime endAfter;
    };
    // In the first case the 1 gives 1 March, before the begin of the 10th, yet nothing moves; the
    // 5 makes it the 15th, so Tab has nothing to correct. In the last case "end " is the empty
    // text of an invalid QDateTime, and the begin stays on the 10th.
    const Case cases[] = {
        {"end 15: its 1 is before the begin",
         false,
         "15",
         {"end 03-01", "end 03-15"},
         {},
         at(3, 10),
         at(3, 15)},
        {"end 5: before the begin",
         false,
         "5",
         {"end 03-05"},
         {"begin 03-05", "message"},
         at(3, 5),
         at(3, 5)},
        {"end 05: its leading zero ends nothing",
         false,
         "05",
         {"end 03-05"},
         {"begin 03-05", "message"},
         at(3, 5),
         at(3, 5)},
        {"begin 25: after the end",
         true,
         "25",
         {"begin 03-02", "begin 03-25"},
         {"end 03-25", "message"},
         at(3, 25),
         at(3, 25)},
        {"begin 12: within the period",
         true,
         "12",
         {"begin 03-01", "begin 03-12"},
         {},
         at(3, 12),
         at(3, 20)},
        // A half that holds no date moves nothing: it says so itself.
        {"end 31/02: no date",
         false,
         "31/02",
         {"end 03-03", "end 03-31", "end "},
         {},
         at(3, 10),
         QDateTime()},
    };
    host().show();
    QApplication::setActiveWindow(&host());
    // Without an active window the fields would get no keyboard focus and the keys would go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    for (const Case &c : cases) {
        make({.globalFocus = true});
        PersonTyping typing(clock());
        ZuInputDateDesktopPicker *half = c.begin ? span->beginField() : span->endField();
        QTest::mouseClick(half, Qt::LeftButton, {}, QPoint(30, half->height() / 2));
        // The field moves the focus to its day box only after a delay, so the wait covers the
        // double-click interval and that delay.
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        ASSERT_EQ(PersonTyping::target(), half->box(ZuInputDateDesktopPicker::Part::day)) << c.name;
        // Drops whatever the click and the focus change may have logged, leaving only the effect
        // of the keys.
        calls.clear();
        typing.type(c.keys);
        EXPECT_EQ(calls, c.whileTyping) << c.name;
        // The run counts as typing even when the date is already complete, as after "15"; only Tab
        // ends it.
        EXPECT_EQ(span->typing(), true) << c.name;
        calls.clear();
        typing.press(Qt::Key_Tab);
        EXPECT_EQ(calls, c.atTheEnd) << c.name;
        EXPECT_FALSE(span->typing()) << c.name;
        EXPECT_EQ(span->beginDate(), c.beginAfter) << c.name;
        EXPECT_EQ(span->endDate(), c.endAfter) << c.name;
        // The next case starts from a new control with the original period, alone in the window.
        delete span;
    }
}

// An owner that reads the period without the focus moving (a button that takes no focus) ends
// the typing first: the period it reads is never reversed.
TEST_F(DateSpanTest, finishingTheTypingAppliesTheRuleToWhatWasTyped)
{
    host().show();
    QApplication::setActiveWindow(&host());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    make({.globalFocus = true});
    PersonTyping typing(clock());
    QTest::mouseClick(span->endField(), Qt::LeftButton, {},
                      QPoint(30, span->endField()->height() / 2));
    typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                ZuInputDateDesktopPicker::focusDelayMs);
    calls.clear();
    typing.type("2");
    EXPECT_EQ(span->beginDate(), at(3, 10));
    // The 2 applies at once as 2 March while the begin is still the 10th: the period is reversed
    // for as long as the typing lasts.
    EXPECT_EQ(span->endDate(), at(3, 2));
    // Does what Tab does in the test above, without any change of focus.
    span->finishTyping();
    EXPECT_EQ(calls, QStringList({"end 03-02", "begin 03-02", "message"}));
    EXPECT_EQ(span->beginDate(), at(3, 2));
    EXPECT_FALSE(span->typing());
}

} // namespace
