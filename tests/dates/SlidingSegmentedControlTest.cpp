/*
 * Tests a segmented control with a sliding thumb at two levels: the pure layout and spring
 * functions in the sliding namespace, then the widget under mouse, keyboard, painting and
 * accessibility. In most widget tests the fixture plays the owner: a gesture makes the control
 * report a value, the callback records it in calls and hands the value back through setOptions,
 * and the control then shows it as selected. The order of entries in calls therefore matters as
 * much as their content. Expected pixels follow from content 50 wide, which gives three segments
 * of 60 and two separators of 1.
 */
#include "DatesTestSupport.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/SegmentedControlLayout.h"
#include "common/widgets/input/sliding/ThumbSpring.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

#include <functional>

namespace {

constexpr QRgb grey = 0xFFE6E6E6;
constexpr QRgb blue = 0xFF448AFF;

// An owner that stores every reported value and rebuilds the control with it, as the segment
// selector does, and records what the control reports.
class SlidingControlTest : public KitWidgetTest
{
protected:
    // Stores the three settings before children() runs, since children() reads _n and
    // _contentWidth to build the list. With the defaults the control is 182 wide and holds the
    // values a, b and c.
    ZuSlidingSegmentedControl *make(QVariant group, int contentWidth = 50, int n = 3)
    {
        _group = std::move(group);
        _contentWidth = contentWidth;
        _n = n;
        control = place(new ZuSlidingSegmentedControl(grey, children(), _group, onTap(),
                                                      onValueChanged(), blue));
        return control;
    }
    // Builds new content widgets at each call, so every setGroup hands the control a fresh set
    // under the same values. The values are QChars counted up from 'a', which is why the tests
    // compare with QVariant(QChar(...)).
    ZuSlidingSegmentedControl::Children children() const
    {
        ZuSlidingSegmentedControl::Children list;
        for (int i = 0; i < _n; ++i)
            list.push_back({QChar('a' + i), new FixedContent(QSize(_contentWidth, 20))});
        return list;
    }
    // A tap is recorded without a value, so its place in calls shows whether it came before or
    // after the report.
    std::function<void()> onTap()
    {
        return [this] { calls << "tap"; };
    }
    // Records first and rebuilds second, so setOptions runs while the control is still inside its
    // own report. The tap that follows a click is thus raised after the options have been
    // replaced.
    std::function<void(const QVariant &)> onValueChanged()
    {
        return [this](const QVariant &value) {
            calls << "value:" + value.toString();
            if (rebuildOnChange)
                setGroup(value);
        };
    }
    // _group is updated before the rebuild so that a later make or setGroup starts from the value
    // the control last received.
    void setGroup(QVariant value)
    {
        _group = std::move(value);
        control->setOptions(grey, children(), _group, onTap(), onValueChanged(), blue);
    }
    // Asks the control for the segment's place, so it holds after a resize or in a right-to-left
    // layout. In the default layout b spans 61 to 121, which gives 91; a gives 30 and c gives 152.
    int centreOf(char value) const
    {
        return qRound(control->segmentRect(QChar(value)).center().x());
    }

    ZuSlidingSegmentedControl *control = nullptr;
    QStringList calls;
    bool rebuildOnChange = true;
    QVariant _group;
    int _contentWidth = 50;
    int _n = 3;
};

TEST(SlidingLayoutTest, segmentsShareTheWidthWithinTheLimits)
{
    // Widest content 50: segments 60, control 3 * 60 + 2 separators.
    EXPECT_DOUBLE_EQ(sliding::segmentWidth(50, 3, 0, 400), 60);
    // The separators are 1 wide each and lie between segments, so n segments have n - 1 of them: 3
    // * 60 + 2 = 182.
    EXPECT_DOUBLE_EQ(sliding::rowWidth(60, 3), 182);
    EXPECT_DOUBLE_EQ(sliding::intrinsicWidth(50, 3), 182);
    // A maximum width below the natural one shares it equally.
    EXPECT_NEAR(sliding::segmentWidth(50, 3, 0, 150), 148.0 / 3, 1e-9);
    // A minimum width above the natural one is shared too.
    EXPECT_DOUBLE_EQ(sliding::segmentWidth(50, 3, 302, 400), 100);

    struct Case
    {
        qreal x;
        bool rtl;
        int index;
    };
    // The index comes from equal shares of the whole width, 182 / 3 = 60.67, not from the segment
    // rectangles. So 60.6 is still 0, 121 gives 1 and 122 gives 2. Positions outside the control
    // are held to the first or last segment, and right to left the result is mirrored: 5 falls in
    // the leftmost share, which is child 2.
    for (const Case c :
         {Case{0, false, 0}, Case{60.6, false, 0}, Case{121, false, 1}, Case{122, false, 2},
          Case{500, false, 2}, Case{-4, false, 0}, Case{5, true, 2}, Case{181, true, 0}})
        EXPECT_EQ(sliding::segmentIndexForX(c.x, 182, 3, c.rtl), c.index) << c.x << c.rtl;

    // The far corner itself still counts as inside; half a pixel beyond the right edge or a tenth
    // above the top is already too far.
    EXPECT_FALSE(sliding::hasDraggedTooFar(QPointF(182, 30), QSizeF(182, 30)));
    EXPECT_TRUE(sliding::hasDraggedTooFar(QPointF(182.5, 10), QSizeF(182, 30)));
    EXPECT_TRUE(sliding::hasDraggedTooFar(QPointF(50, -0.1), QSizeF(182, 30)));
}

TEST(SlidingLayoutTest, springStartsAtRestAndSettlesWithoutOvershoot)
{
    EXPECT_DOUBLE_EQ(sliding::springPosition(0), 0);
    qreal last = 0;
    // Samples every 10 ms over the animation's whole length. Each position must be no less than
    // the one before and below 1, which rules out both a step back and an overshoot.
    for (int ms = 10; ms <= sliding::springDurationMs; ms += 10) {
        const qreal x = sliding::springPosition(ms / 1000.0);
        EXPECT_GE(x, last);
        EXPECT_LT(x, 1);
        last = x;
    }
    EXPECT_GT(last, 0.998);
    // The spring itself only comes near 1, so the curve has to give exactly 1 at the end for the
    // thumb to land on its segment without a remainder.
    EXPECT_DOUBLE_EQ(sliding::springCurve().valueForProgress(1), 1);
}

TEST_F(SlidingControlTest, sizesFromTheWidestContentAndSharesAMaximumWidth)
{
    make(QChar('a'));
    EXPECT_EQ(control->sizeHint(), QSize(182, 20));
    EXPECT_DOUBLE_EQ(control->segmentWidth(), 60);
    EXPECT_EQ(control->segmentRect(QChar('b')), QRectF(61, 0, 60, 20));
    EXPECT_EQ(control->segmentRect(QChar('c')), QRectF(122, 0, 60, 20));

    // Two separators leave 148 for three segments, 49.33 each. The last one starts at 2 * 50.33 =
    // 100.67 and so ends at 150, flush with the control's edge.
    control->resize(150, 20);
    EXPECT_NEAR(control->segmentWidth(), 148.0 / 3, 1e-9);
    EXPECT_NEAR(control->segmentRect(QChar('c')).right(), 150, 1e-9);
}

TEST_F(SlidingControlTest, clickReportsTheValueUnderThePointerThenTheTap)
{
    make(QChar('a'));
    // 121 lies on the second separator but within the second share of the width.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(121, 10));
    EXPECT_EQ(calls, QStringList({"value:b", "tap"}));
    // The highlight has moved because the owner handed b back inside the report.
    EXPECT_EQ(control->highlightedValue(), QVariant(QChar('b')));

    calls.clear();
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(122, 10));
    EXPECT_EQ(calls, QStringList({"value:c", "tap"}));
}

TEST_F(SlidingControlTest, clickOnTheSelectedSegmentReportsNothingAndTheThumbGrowsBack)
{
    make(QChar('b'));
    // Press and release are sent apart so that the shrunken state between them can be read. The
    // thumb and the content on it share one scale, 0.95.
    pressAt(control, QPoint(centreOf('b'), 10));
    EXPECT_DOUBLE_EQ(control->thumbScale(), 0.95);
    EXPECT_DOUBLE_EQ(control->contentScale(QChar('b')), 0.95);
    releaseAt(control, QPoint(centreOf('b'), 10));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_DOUBLE_EQ(control->thumbScale(), 1);
    EXPECT_DOUBLE_EQ(control->contentScale(QChar('b')), 1);
}

TEST_F(SlidingControlTest, draggingTheThumbAcrossTwoSegmentsReportsOnceWithTheLast)
{
    make(QChar('a'));
    pressAt(control, QPoint(centreOf('a'), 10));
    // The press began on the selected segment, so the move carries the thumb along. The highlight
    // follows at once while the group value waits for the release, which is why calls must still
    // be empty after two moves.
    moveTo(control, QPoint(centreOf('b'), 10));
    EXPECT_EQ(control->highlightedValue(), QVariant(QChar('b')));
    moveTo(control, QPoint(centreOf('c'), 12));
    EXPECT_EQ(control->highlightedValue(), QVariant(QChar('c')));
    EXPECT_TRUE(calls.isEmpty());
    releaseAt(control, QPoint(centreOf('c'), 12));
    // A drag ends with the value alone; no tap follows it, unlike a click.
    EXPECT_EQ(calls, QStringList({"value:c"}));
    EXPECT_EQ(control->groupValue(), QVariant(QChar('c')));
    EXPECT_DOUBLE_EQ(control->thumbScale(), 1);
}

TEST_F(SlidingControlTest, slideFromAnotherSegmentSelectsOnlyWhenReleasedInside)
{
    make(QChar('a'));
    // A press on a segment other than the selected one leaves the thumb where it is and dims that
    // segment's content to 0.2. Moving then passes the press to the segment under the pointer.
    pressAt(control, QPoint(centreOf('b'), 10));
    EXPECT_EQ(control->pressedValue(), QVariant(QChar('b')));
    EXPECT_DOUBLE_EQ(control->contentOpacity(QChar('b')), 0.2);
    moveTo(control, QPoint(centreOf('c'), 10));
    EXPECT_EQ(control->pressedValue(), QVariant(QChar('c')));
    moveTo(control, QPoint(centreOf('c'), 25)); // below the control: no press
    EXPECT_FALSE(control->pressedValue().isValid());
    // Released at y 25, below the height of 20, the gesture is dropped: nothing is reported and a
    // stays selected.
    releaseAt(control, QPoint(centreOf('c'), 25));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(control->groupValue(), QVariant(QChar('a')));

    // Leaving the control does not end the gesture. The press is taken up again when the pointer
    // returns, and the release then counts.
    pressAt(control, QPoint(centreOf('b'), 10));
    moveTo(control, QPoint(centreOf('c'), 25));
    moveTo(control, QPoint(centreOf('c'), 15)); // back inside
    releaseAt(control, QPoint(centreOf('c'), 15));
    EXPECT_EQ(calls, QStringList({"value:c"})); // a slide is not a click: no tap
}

TEST_F(SlidingControlTest, longPressOnAnotherSegmentBecomesASlide)
{
    make(QChar('a'));
    pressAt(control, QPoint(centreOf('b'), 10));
    // One millisecond past the long-press limit, with the pointer still, is enough to turn the
    // press into a slide. The release then reports the value but no tap.
    clock().advance(kit::longPressMs + 1);
    releaseAt(control, QPoint(centreOf('b'), 10));
    EXPECT_EQ(calls, QStringList({"value:b"}));
}

TEST_F(SlidingControlTest, rightToLeftPutsTheFirstValueAtTheRight)
{
    // The direction is set on the host, from which the control inherits it.
    host().setLayoutDirection(Qt::RightToLeft);
    make(QChar('a'));
    EXPECT_GT(control->segmentRect(QChar('a')).left(), control->segmentRect(QChar('c')).left());
    // highlightedIndex counts places from the left, not children: a is the first child but stands
    // at place 2 here.
    EXPECT_EQ(control->highlightedIndex(), 2);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(calls, QStringList({"value:c", "tap"}));
}

TEST_F(SlidingControlTest, paintsTheThumbBehindTheSelectionAndHidesItsSeparators)
{
    make(QChar('b'));
    const QImage image = control->grab().toImage();
    EXPECT_EQ(pixelAt(image, QPoint(centreOf('b'), 10)), blue);
    EXPECT_EQ(pixelAt(image, QPoint(centreOf('a'), 10)), grey);
    // b spans 61 to 121. The thumb reaches 1 further on each side, 60 to 122, and so covers the
    // separators next to it, numbered 1 and 2; both are therefore transparent.
    EXPECT_EQ(*control->currentThumbRect(), QRectF(60, 0, 62, 20));
    EXPECT_EQ(control->separatorOpacity(1), 0);
    EXPECT_EQ(control->separatorOpacity(2), 0);

    // A value that no segment holds: no thumb, every separator shown; a click still reports.
    setGroup(QChar('z'));
    // Paints once with the new group before the thumb and the separators are read.
    control->grab();
    EXPECT_EQ(control->highlightedIndex(), -1);
    EXPECT_FALSE(control->currentThumbRect().has_value());
    EXPECT_EQ(control->separatorOpacity(1), 1);
    EXPECT_EQ(control->separatorOpacity(2), 1);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(centreOf('a'), 10));
    EXPECT_EQ(calls, QStringList({"value:a", "tap"}));
}

TEST_F(SlidingControlTest, aNewValueDuringASlideContinuesFromTheThumbsPlace)
{
    make(QChar('a'));
    control->grab();
    const QRectF startRect = *control->currentThumbRect();

    // The slide must take time here: with immediate animations the thumb would already be at its
    // goal and there would be no midway place to start from.
    kit::setImmediateAnimations(false);
    setGroup(QChar('c'));
    QVariantAnimation *slide = control->thumbController();
    ASSERT_EQ(slide->state(), QAbstractAnimation::Running);
    // Setting the time by hand makes the place depend on 60 ms exactly, not on how fast the test
    // runs.
    slide->setCurrentTime(60);
    control->grab();
    const QRectF midway = *control->currentThumbRect();
    EXPECT_GT(midway.left(), startRect.left());
    EXPECT_LT(midway.left(), control->segmentRect(QChar('c')).left() - 1);

    setGroup(QChar('b'));
    // Time 0 of the second slide must show the rectangle painted last, not the segment of a or c.
    // The controller is the same object for both slides.
    slide->setCurrentTime(0);
    control->grab();
    EXPECT_EQ(*control->currentThumbRect(), midway); // no jump

    slide->setCurrentTime(sliding::springDurationMs);
    control->grab();
    // At the end of the spring the thumb has its resting size again, the segment widened by 1 on
    // each side: 60 to 122 for b.
    EXPECT_EQ(*control->currentThumbRect(), control->segmentRect(QChar('b')).adjusted(-1, 0, 1, 0));
}

TEST_F(SlidingControlTest, contentsArePaintedOverTheThumbAndNeverShown)
{
    // Paints itself in a colour that neither the track nor the thumb has, so a red pixel can only
    // come from this content.
    class RedSquare : public FixedContent
    {
    public:
        RedSquare()
            : FixedContent(QSize(20, 20))
        {
        }
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    auto *square = new RedSquare;
    control = place(new ZuSlidingSegmentedControl(
        grey, {{1, square}, {2, new FixedContent(QSize(20, 20))}}, 1, {}, {}, blue));
    const QImage image = control->grab().toImage();
    EXPECT_EQ(pixelAt(image, control->segmentRect(1).center().toPoint()), 0xFFFF0000u);
    // Content 20 wide gives a segment of 30, so x 2 lies in the margin beside the square, where
    // the thumb shows.
    EXPECT_EQ(pixelAt(image, QPoint(2, 10)), blue); // the thumb around the content
    EXPECT_FALSE(square->isVisible());
}

// Assistive tools see one radio button per segment, named by its caption, checked while
// selected, whose press action reports its value (the selected one too); the painted contents
// are not in the tree.
TEST_F(SlidingControlTest, eachSegmentIsAnAccessibleRadioButton)
{
    const QStringList captions{"Tout", "Inscrits", "Non inscrits"};
    const auto captioned = [&] {
        ZuSlidingSegmentedControl::Children list;
        for (int i = 0; i < captions.size(); ++i)
            list.push_back({i, new ZuText(captions[i])});
        return list;
    };
    control = place(new ZuSlidingSegmentedControl(
        grey, captioned(), 1, onTap(), [this](const QVariant &v) { calls << v.toString(); }, blue));
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 3);
    // The interfaces are asked for again after each setOptions, and the group fetched before the
    // rebuilds must still be the parent of the segments.
    for (int selected : {1, 2}) {
        control->setOptions(
            grey, captioned(), selected, onTap(),
            [this](const QVariant &v) { calls << v.toString(); }, blue);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *segment = group->child(i);
            ASSERT_NE(segment, nullptr);
            EXPECT_EQ(segment->role(), QAccessible::RadioButton);
            EXPECT_EQ(segment->text(QAccessible::Name), captions[i]);
            EXPECT_EQ(segment->state().checkable, true);
            EXPECT_EQ(segment->state().checked, i == selected) << selected << " " << i;
            EXPECT_FALSE(segment->state().invisible);
            EXPECT_EQ(segment->parent(), group);
            EXPECT_EQ(group->indexOfChild(segment), i);
            // Segment widths may be fractional, so the rectangle is rounded outwards to whole
            // pixels before its centre is mapped to the screen.
            const QRect local = control->segmentRect(i).toAlignedRect();
            EXPECT_EQ(segment->rect().center(), control->mapToGlobal(local.center()));
            QAccessibleActionInterface *actions = segment->actionInterface();
            ASSERT_NE(actions, nullptr);
            EXPECT_EQ(actions->actionNames(),
                      QStringList{QAccessibleActionInterface::pressAction()});
        }
    }
    calls.clear();
    // The handler here only records, so 2 is still selected when its own segment is pressed. onTap
    // was passed as well, and the exact list shows that the action raises no tap.
    group->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls, (QStringList{"0", "2"}));
}

} // namespace

namespace {

TEST_F(SlidingControlTest, theKeyboardRingsASegmentAndPressesItAsAClick)
{
    make(QChar('b'));
    // Keyboard focus takes effect only in an active window, so the test waits for that before it
    // sets the focus.
    QApplication::setActiveWindow(&host());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
    // Starts without focus, both for the comparison image and so that the next setFocus really
    // brings a focus change.
    control->clearFocus();
    const QImage unfocused = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(control->keyboardValue(), QVariant(QChar('b'))) << "the selected one first";
    EXPECT_NE(control->grab().toImage(), unfocused) << "a ring";
    QTest::keyClick(control, Qt::Key_Right);
    QTest::keyClick(control, Qt::Key_Right);
    EXPECT_EQ(control->keyboardValue(), QVariant(QChar('c'))) << "no wrap";
    // Three steps from c pass b and a; the third stays on a, so the left end does not wrap either.
    QTest::keyClick(control, Qt::Key_Left);
    QTest::keyClick(control, Qt::Key_Left);
    QTest::keyClick(control, Qt::Key_Left);
    EXPECT_EQ(control->keyboardValue(), QVariant(QChar('a')));
    EXPECT_TRUE(calls.isEmpty()) << "moving the ring selects nothing";
    QTest::keyPress(control, Qt::Key_Space);
    EXPECT_TRUE(calls.isEmpty()) << "on the release";
    QTest::keyRelease(control, Qt::Key_Space);
    EXPECT_EQ(calls, (QStringList{"value:a", "tap"}));
    calls.clear();
    // Space has made a the group value, so Return meets the selected segment. A key still gives
    // the tap there, whereas a mouse click on the selected segment reports nothing.
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"tap"}) << "the selected segment reports no change";
}

} // namespace

namespace {

// A screen reader follows the keyboard through the segments: the group is named by the
// control's accessible name, the keyboard's segment is its focused radio button, and a choice
// moves the check.
TEST_F(SlidingControlTest, theKeyboardsSegmentIsTheFocusedRadioButtonAndAChoiceMovesTheCheck)
{
    const QStringList captions{"Tout", "Inscrits", "Non inscrits"};
    const auto captioned = [&] {
        ZuSlidingSegmentedControl::Children list;
        for (int i = 0; i < captions.size(); ++i)
            list.push_back({i, new ZuText(captions[i])});
        return list;
    };
    // Declared as a std::function, not auto, because the body passes choose itself to the next
    // setOptions. It captures this test's locals by reference, so the control may call it only
    // while the test body runs.
    std::function<void(const QVariant &)> choose = [&](const QVariant &value) {
        control->setOptions(grey, captioned(), value, {}, choose, blue);
    };
    control = place(new ZuSlidingSegmentedControl(grey, captioned(), 0, {}, choose, blue));
    control->setAccessibleName(QStringLiteral("Inscription"));
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Inscription"));
    QApplication::setActiveWindow(&host());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
    control->clearFocus();
    EXPECT_EQ(group->focusChild(), nullptr) << "no place without the focus";

    // One action and the state expected after it: place is the segment with the keyboard, checked
    // the selected one. The steps build on each other and must run in this order.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int place;
        int checked;
    };
    const Step steps[] = {
        {"Tab into the control", [&] { control->setFocus(Qt::TabFocusReason); }, 0, 0},
        {"Right", [&] { QTest::keyClick(control, Qt::Key_Right); }, 1, 0},
        {"Space", [&] { QTest::keyClick(control, Qt::Key_Space); }, 1, 1},
        {"Right", [&] { QTest::keyClick(control, Qt::Key_Right); }, 2, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets events posted by the step run before the tree is read.
        QApplication::processEvents();
        ASSERT_EQ(group->focusChild(), group->child(step.place));
        for (int i = 0; i < group->childCount(); ++i) {
            const QAccessible::State state = group->child(i)->state();
            EXPECT_EQ(state.focused, i == step.place) << i;
            EXPECT_EQ(state.checked, i == step.checked) << i;
        }
    }
}

} // namespace
