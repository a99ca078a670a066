#include "KitTestSupport.h"

#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gesture/ZuGestureDetector.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyleHints>
#include <QTest>

namespace {

class GestureTest : public KitWidgetTest
{
protected:
    ZuGestureDetector *detector(ZuGestureOptions options)
    {
        auto *child = new QWidget;
        child->setFixedSize(80, 40);
        return place(new ZuGestureDetector(child, std::move(options)), QSize(80, 40));
    }
    QStringList calls;
};

TEST_F(GestureTest, tapCallsTapPressedThenPositionWithTheScreenPoint)
{
    QPointF position;
    auto *d = detector({.onTap = [&] { calls << "tap"; },
                        .onPressed = [&] { calls << "pressed"; },
                        .onPressedPosition =
                            [&](QPointF p) {
                                calls << "position";
                                position = p;
                            }});
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(calls, QStringList({"tap", "pressed", "position"}));
    EXPECT_EQ(position, QPointF(d->mapToGlobal(QPoint(20, 10))));
    EXPECT_EQ(d->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(GestureTest, rightPressCallsOnlyRightClick)
{
    auto *d = detector({.onTap = [&] { calls << "tap"; },
                        .onRightClick = [&](const ZuPressDetails &) { calls << "right"; }});
    QTest::mouseClick(d, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls, QStringList({"right"}));
}

TEST_F(GestureTest, doubleClickCallsDoubleTapAndSwallowsTheTaps)
{
    auto *d =
        detector({.onTap = [&] { calls << "tap"; }, .onDoubleTap = [&] { calls << "double"; }});
    doubleClick(d, QPoint(5, 5));
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(calls, QStringList({"double"}));

    // A single click waits for the double-click delay, then taps.
    calls.clear();
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(calls.isEmpty());
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(calls, QStringList({"tap"}));
}

TEST_F(GestureTest, longPressCallsLongPressNotTap)
{
    auto *d = detector({.onTap = [&] { calls << "tap"; },
                        .onLongPress = [&] { calls << "long"; },
                        .onLongPressPosition = [&](QPointF) { calls << "longpos"; }});
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(5, 5));
    clock().advance(kit::longPressMs + 1);
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(calls, QStringList({"long", "longpos"}));
}

TEST_F(GestureTest, disabledCallsNothingPaintsNothingAndKeepsTheArrow)
{
    auto *d = detector({.enable = false,
                        .onTap = [&] { calls << "tap"; },
                        .onDoubleTap = [&] { calls << "double"; },
                        .onRightClick = [&](const ZuPressDetails &) { calls << "right"; },
                        .onEnter = [&](const ZuPointerEvent &) { calls << "enter"; }});
    hover(d);
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseClick(d, Qt::RightButton, {}, QPoint(40, 20));
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(pixelAt(d, QPoint(40, 20)), 0xFFFFFFFFu);
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(40, 20));
    clock().advance(2000);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GestureTest, pressDiscIsPaintedWhilePressedThenGone)
{
    auto *d = detector({.circleRadius = 30, .onTap = [] {}});
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(d->state().lastEvent(), GestureEvents::down);
    EXPECT_NE(pixelAt(d, QPoint(40, 20)), 0xFFFFFFFFu); // the ripple disc, centred
    EXPECT_EQ(pixelAt(d, QPoint(2, 2)), 0xFFFFFFFFu);   // outside radius 30 from the centre
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(d->state().lastEvent(), GestureEvents::up);
    EXPECT_EQ(d->state().rippleRadius(), 0);
    EXPECT_EQ(pixelAt(d, QPoint(40, 20)), 0xFFFFFFFFu);
}

TEST_F(GestureTest, pressPointIsKeptForOffCentreEffects)
{
    auto *d = detector({.centerEffect = false});
    EXPECT_EQ(d->state().pressPoint(), QPointF(0, 0));
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(12, 7));
    EXPECT_EQ(d->state().pressPoint(), QPointF(12, 7));
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(12, 7));
}

TEST_F(GestureTest, hoverCircleNeedsEnterAndExitHandlers)
{
    auto *withHandlers = detector({.overCircleEffect = true,
                                   .onEnter = [&](const ZuPointerEvent &) { calls << "enter"; },
                                   .onExit = [&](const ZuPointerEvent &) { calls << "exit"; }});
    calls.clear();
    hover(withHandlers);
    EXPECT_EQ(withHandlers->state().lastEvent(), GestureEvents::enter);
    EXPECT_GT(withHandlers->state().fadeAlpha(), 0);
    leave(withHandlers);
    EXPECT_EQ(withHandlers->state().lastEvent(), GestureEvents::exit);
    EXPECT_EQ(withHandlers->state().fadeAlpha(), 0);
    EXPECT_EQ(calls, QStringList({"enter", "exit"}));

    auto *without = detector({.overCircleEffect = true});
    hover(without);
    EXPECT_EQ(without->state().lastEvent(), GestureEvents::up);
}

TEST_F(GestureTest, tooltipShowsItsMessageUnlessDisabledOrEmpty)
{
    struct Case
    {
        QString message;
        bool enabled;
        QString shown;
    };
    const Case cases[] = {{"Ajouter", true, "Ajouter"}, {"Ajouter", false, ""}, {"", true, ""}};
    for (const Case &c : cases) {
        auto *target = place(new QWidget, QSize(30, 30));
        new ZuTooltip(target, c.message, {.enabled = c.enabled});
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &help);
        EXPECT_EQ(ZuTooltip::shownText(), c.shown) << c.message.toStdString() << c.enabled;
        ZuTooltip::hideText();
        delete target;
    }
}

} // namespace
