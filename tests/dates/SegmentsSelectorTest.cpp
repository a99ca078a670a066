/*
 * Checks a row of segments of which one is chosen, along with the yes/no variant built on it and
 * the dialog rows that use that variant. The tests cover the width of the segments, the choice by
 * arrow keys and by mouse, and a focus state that the selector keeps apart from Qt's own keyboard
 * focus. Value and focus callbacks go into one list, so their order is checked too. Colours are
 * read from the controls' properties or from pixels next to the captions.
 */
#include "DatesTestSupport.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/gfx/skiaDraw.h"
#include "common/widgets/input/segments/SegmentsBooleanSelector.h"
#include "common/widgets/input/segments/SegmentsSelector.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One colour for each item, so the colour of the thumb tells which item is selected.
constexpr QRgb red = 0xFFF44336;
constexpr QRgb green = 0xFF4CAF50;
constexpr QRgb orange = 0xFFFF9800;

class SegmentsSelectorTest : public KitWidgetTest
{
protected:
    // The base class goes first, because the two line edits need its host window. The tests start
    // with the focus on `before`, so focus reported by the selector comes from the test's own
    // action.
    void SetUp() override
    {
        KitWidgetTest::SetUp();
        // A field before and after the selector, so that focus has somewhere to go.
        before = new QLineEdit(&host());
        before->setGeometry(0, 300, 100, 24);
        after = new QLineEdit(&host());
        after->setGeometry(200, 300, 100, 24);
        host().show();
        host().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host()));
        before->setFocus();
    }

    // The values 1, 2 and 3 sit at the indexes 0, 1 and 2, so choosing "Moyen" is logged as
    // "changed:3@2".
    SegmentsSelector *make(QVariant value, SegmentsSelector::Options options = {})
    {
        selector = new SegmentsSelector(
            {{1, "Court", red}, {2, "Beaucoup plus long", green}, {3, "Moyen", orange}},
            [this](const QVariant &v, int index) {
                calls << QString("changed:%1@%2").arg(v.toInt()).arg(index);
            },
            [this](bool focused) { calls << QString("focus:%1").arg(focused); }, value, options);
        place(selector);
        // Puts the selector between the two line edits in the tab chain: Tab from `before` enters
        // it, and Tab from the selector leads to `after`.
        setTabOrder(before, selector);
        setTabOrder(selector, after);
        // Forgets anything logged while the selector was placed, so a test sees only what it
        // causes itself.
        calls.clear();
        return selector;
    }
    static void setTabOrder(QWidget *a, QWidget *b) { QWidget::setTabOrder(a, b); }
    QPoint centreOfSegment(const QVariant &value) const
    {
        ZuSlidingSegmentedControl *control = selector->slidingControl();
        return control->mapTo(selector, control->segmentRect(value).center().toPoint());
    }

    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    SegmentsSelector *selector = nullptr;
    QStringList calls;
};

TEST_F(SegmentsSelectorTest, everySegmentTakesTheWidestCaptionPlusOne)
{
    make(1);
    qreal widest = 0;
    for (const char *text : {"Court", "Beaucoup plus long", "Moyen"})
        for (int weight : {400, 600})
            widest = std::max(
                widest,
                gfxUtils::textSize(text, {.fontSize = 12, .fontWeight = weight}, 99).width());
    EXPECT_DOUBLE_EQ(selector->segmentWidth(), widest + 1);

    ZuSlidingSegmentedControl *control = selector->slidingControl();
    ASSERT_NE(control, nullptr);
    const qreal width = control->segmentRect(1).width();
    EXPECT_EQ(control->segmentRect(2).width(), width);
    EXPECT_EQ(control->segmentRect(3).width(), width);
    // Caption box (widest + 1, rounded up) and its padding, then the control's room of 10.
    EXPECT_EQ(width, std::ceil(widest + 1) + 4 + 10);
    EXPECT_EQ(control->backgroundColor(), SegmentsSelector::backgroundColor);
    EXPECT_EQ(control->thumbColor(), red);
    // Outer padding 0, 8, 15, 8 and one pixel on each side of the control.
    EXPECT_EQ(control->geometry().topLeft(), QPoint(1, 8));
    // In width, one pixel on each side plus 15 of right padding; in height, 8 above and 8 below.
    EXPECT_EQ(selector->sizeHint(), control->sizeHint() + QSize(2 + 15, 16));
}

TEST_F(SegmentsSelectorTest, arrowsStepWithWrapAroundAndOtherKeysStayInside)
{
    make(3);
    selector->setFocus();
    // From the last item Right wraps to the first, and Left from there wraps back to the last; a
    // further Left is an ordinary step to 2.
    QTest::keyClick(selector, Qt::Key_Right);
    EXPECT_EQ(selector->value(), QVariant(1));
    QTest::keyClick(selector, Qt::Key_Left);
    EXPECT_EQ(selector->value(), QVariant(3));
    QTest::keyClick(selector, Qt::Key_Left);
    // The focus is reported once, on entry; the steps that follow report the value and its index
    // only.
    EXPECT_EQ(calls, QStringList({"focus:1", "changed:1@0", "changed:3@2", "changed:2@1"}));
    EXPECT_EQ(selector->slidingControl()->groupValue(), QVariant(2));
    EXPECT_EQ(selector->slidingControl()->thumbColor(), green);

    // Enter and Escape are taken by the selector: the enclosing dialog stays open and its
    // shortcuts do not fire.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    // Built without callbacks and colours, which are optional; keys must be handled the same way
    // then.
    auto *inDialog = new SegmentsSelector({{1, "Non"}, {2, "Oui"}}, {}, {}, 1);
    layout->addWidget(inDialog);
    int shortcuts = 0;
    // A shortcut on Return belonging to the dialog would fire if the selector let that key
    // through.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Return), &dialog);
    QObject::connect(shortcut, &QShortcut::activated, &dialog, [&] { ++shortcuts; });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(inDialog->hasFocus()); // taken when first shown
    // Up and Home are in the list because they must not change the value either: only Left and
    // Right do.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Home})
        QTest::keyClick(inDialog, key);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(inDialog->value(), QVariant(1));
}

TEST_F(SegmentsSelectorTest, tabReportsFocusOffAndMovesOnWhileOtherFocusLossKeepsItOn)
{
    make(1);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(selector->hasFocus());
    EXPECT_TRUE(selector->selectorFocus());
    // Leaving by Tab is what switches the selector's own state off, and "focus:0" is reported for
    // it.
    QTest::keyClick(selector, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(selector->selectorFocus());
    EXPECT_EQ(calls, QStringList({"focus:1", "focus:0"}));

    // A click elsewhere takes the keyboard focus but leaves the selector's state on.
    calls.clear();
    // Four pixels from the right edge and two from the top is in the outer padding, beside the
    // control: the click gives the focus without choosing a segment.
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() - 4, 2));
    EXPECT_TRUE(selector->selectorFocus());
    // Here the focus is taken away without Tab, so the selector no longer has the keyboard but
    // still reports its state as on, and no "focus:0" is logged.
    after->setFocus();
    EXPECT_TRUE(selector->selectorFocus());
    EXPECT_EQ(calls, QStringList({"focus:1"}));
}

TEST_F(SegmentsSelectorTest, clickOnAnotherSegmentReportsTheValueThenTheFocus)
{
    make(1);
    QTest::mouseClick(selector->slidingControl(), Qt::LeftButton, {},
                      selector->slidingControl()->segmentRect(3).center().toPoint());
    // A listener for the focus can therefore already read the new value when it is called.
    EXPECT_EQ(calls, QStringList({"changed:3@2", "focus:1"}));
    EXPECT_TRUE(selector->hasFocus());
    EXPECT_EQ(selector->value(), QVariant(3));
    // The selected caption is white and semi-bold, the others grey and normal.
    auto *selected = qobject_cast<ZuText *>(selector->slidingControl()->content(3));
    auto *other = qobject_cast<ZuText *>(selector->slidingControl()->content(1));
    ASSERT_TRUE(selected && other);
    EXPECT_EQ(selected->options().textColor, 0xFFFFFFFFu);
    EXPECT_EQ(selected->options().textFontWeight, 600);
    EXPECT_TRUE(selected->options().textShadow);
    EXPECT_EQ(other->options().textColor, 0xFF3C3C3Cu);
    EXPECT_EQ(other->options().textFontWeight, 400);
}

TEST_F(SegmentsSelectorTest, aValueNoItemHoldsSelectsNothingAndRightTakesTheFirst)
{
    // No item has the value 9. The selector accepts it, but has no group value, an index of -1 and
    // a default blue thumb colour.
    make(9, {.focusFrame = true});
    EXPECT_FALSE(selector->groupValue().isValid());
    EXPECT_EQ(selector->tabIndex(), -1);
    EXPECT_EQ(selector->getThumbColor(), 0xFF448AFFu);
    // The optional frame: grey while the focus state is off.
    const QRect control = selector->slidingControl()->geometry();
    // The frame is drawn in the one-pixel margin beside the control, so the pixel just left of it
    // shows the frame's colour.
    EXPECT_EQ(pixelAt(selector, QPoint(control.left() - 1, control.center().y())), 0xFFB4B4B4u);
    selector->setFocus();
    EXPECT_EQ(pixelAt(selector, QPoint(control.left() - 1, control.center().y())), 0xFF448AFFu);
    // From index -1 one step to the right gives index 0, the first item.
    QTest::keyClick(selector, Qt::Key_Right);
    EXPECT_EQ(selector->value(), QVariant(1));
}

TEST_F(SegmentsSelectorTest, noFocusFrameByDefault)
{
    make(1);
    selector->setFocus();
    const QRect control = selector->slidingControl()->geometry();
    // The same margin pixel as in the test above, white even with the focus because no frame was
    // asked for.
    EXPECT_EQ(pixelAt(selector, QPoint(control.left() - 1, control.center().y())), 0xFFFFFFFFu);
}

TEST_F(SegmentsSelectorTest, oneItemIsAFixedBoxAndNoItemIsNothing)
{
    // With a single item there is nothing to slide, so no sliding control is created and the
    // caption stands in a box of the item's colour.
    selector = place(new SegmentsSelector(
        {{1, "Seul", green}}, [&](const QVariant &, int) { calls << "changed"; }, {}, 1));
    EXPECT_EQ(selector->slidingControl(), nullptr);
    const auto captions = selector->findChildren<ZuText *>();
    ASSERT_EQ(captions.size(), 1);
    // Three pixels in and one down from the caption's corner is still the box colour, above the
    // letters.
    EXPECT_EQ(pixelAt(selector, captions.front()->geometry().topLeft() + QPoint(3, 1)), green);
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Right);
    // The only item is already selected, so an arrow key that wraps round to it must not be
    // reported as a change.
    EXPECT_TRUE(calls.isEmpty());

    // An empty list is allowed and takes no room in a layout.
    SegmentsSelector empty({}, {}, {}, QVariant());
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}

TEST_F(SegmentsSelectorTest, yesNoSelectorThumbIsGreyOnNonAndGreenOnOui)
{
    QList<bool> reported;
    auto *yesNo = place(new SegmentsBooleanSelector(false, [&](bool v) { reported << v; }));
    ZuSlidingSegmentedControl *control = yesNo->selector()->slidingControl();
    // Segment corners are given in the control's coordinates, while the pixels are grabbed from
    // the whole selector, hence the mapping.
    const QPoint non = control->mapTo(yesNo, control->segmentRect(false).topLeft().toPoint());
    const QPoint oui = control->mapTo(yesNo, control->segmentRect(true).topLeft().toPoint());
    // An offset of (3, 2) from the corner falls on the thumb, beside the caption, so the colour
    // read is not that of a letter.
    EXPECT_EQ(pixelAt(yesNo, non + QPoint(3, 2)), SegmentsBooleanSelector::noThumbColor);

    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(true).center().toPoint());
    EXPECT_EQ(reported, QList<bool>({true}));
    EXPECT_TRUE(yesNo->value());
    EXPECT_EQ(pixelAt(yesNo, oui + QPoint(3, 2)), SegmentsBooleanSelector::yesThumbColor);
    // The thumb has left the "Non" segment, so the same spot now shows the background of the
    // control.
    EXPECT_EQ(pixelAt(yesNo, non + QPoint(3, 2)), SegmentsSelector::backgroundColor);
}

TEST_F(SegmentsSelectorTest, dialogCheckRowsShowTheYesNoSelectorForTheNonSwitchKind)
{
    // The options are shared with the rows: a click writes to `value` in the very object the test
    // holds. This first one names no widget kind and gets the default, a switch.
    auto asSwitch = std::make_shared<dialogCheckOption>(
        dialogCheckOption{.title = "Tout supprimer", .name = "deleteall"});
    auto asSegments = std::make_shared<dialogCheckOption>(
        dialogCheckOption{.title = "Garder les clients",
                          .name = "keep",
                          .widget = DialogCheckOptionWidget::segmentswidget,
                          .onCheckWarning = "Attention"});
    QStringList changes;
    auto *rows = place(new DialogCheckRows({asSwitch, asSegments},
                                           [&](dialogCheckOption &option, bool value) {
                                               changes << option.name + (value ? "=1" : "=0");
                                           }),
                       QSize(400, 120));
    ASSERT_EQ(rows->rows().size(), 2);
    EXPECT_NE(qobject_cast<ZuSwitch *>(rows->rows()[0].control), nullptr);
    auto *yesNo = qobject_cast<SegmentsBooleanSelector *>(rows->rows()[1].control);
    ASSERT_NE(yesNo, nullptr);
    EXPECT_FALSE(yesNo->value());

    ZuSlidingSegmentedControl *control = yesNo->selector()->slidingControl();
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(true).center().toPoint());
    EXPECT_TRUE(asSegments->value);
    // The callback gets the option that changed, and only this one; the switch in the other row
    // reports nothing.
    EXPECT_EQ(changes, QStringList({"keep=1"}));

    // The opposite direction: the option is changed behind the control's back, and refresh()
    // brings both the yes/no selector and the segment inside it in line.
    asSegments->value = false;
    rows->refresh({});
    EXPECT_FALSE(yesNo->value());
    EXPECT_EQ(yesNo->selector()->slidingControl()->groupValue(), QVariant(false));
}

} // namespace
