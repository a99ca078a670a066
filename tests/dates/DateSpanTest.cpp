#include "DatesTestSupport.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

QDateTime at(int m, int d, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(2024, m, d), time);
}

class DateSpanTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        KitWidgetTest::SetUp();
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
        settleEvents();
        return span;
    }
    // Picks `day` in a half's calendar (the stand-in answers with it).
    void pick(ZuInputDateDesktopPicker *half, QDateTime day)
    {
        picked = std::move(day);
        ZuIcon *icon = half->calendarButton();
        QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settleEvents();
    }

    FixedToday today{at(6, 3, QTime(9, 0))};
    ZuInputDateSpanDesktopPicker *span = nullptr;
    QDateTime picked;
    QStringList calls;
    QStringList messages;
};

TEST_F(DateSpanTest, anEndBeforeTheBeginMovesTheBeginAndSaysSo)
{
    make();
    pick(span->endField(), at(3, 5));
    EXPECT_EQ(calls, QStringList({"end 03-05", "begin 03-05", "message"}));
    EXPECT_EQ(span->beginDate(), at(3, 5));
    EXPECT_EQ(span->beginField()->date(), at(3, 5));
    EXPECT_EQ(messages.last(), ZuInputDateSpanDesktopPicker::endBeforeBeginMessage);
    EXPECT_EQ(ZuInputDateSpanDesktopPicker::endBeforeBeginMessage,
              "La date de fin ne peut pas être inférieure à la date de début !!\r\nLa date de "
              "début a été modifiée et est égale maintenant à la date de fin.");

    calls.clear();
    pick(span->beginField(), at(4, 1));
    EXPECT_EQ(calls, QStringList({"begin 04-01", "end 04-01", "message"}));
    EXPECT_EQ(span->endField()->date(), at(4, 1));
    EXPECT_EQ(messages.last(), ZuInputDateSpanDesktopPicker::beginAfterEndMessage);
}

TEST_F(DateSpanTest, theSameDayAtAnotherTimeNeedsNoCorrection)
{
    make();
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
    EXPECT_GE(span->endPrefix()->x() - span->beginField()->geometry().right(), 30);
}

} // namespace
