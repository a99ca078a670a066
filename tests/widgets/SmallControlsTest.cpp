#include "KitTestSupport.h"

#include "common/widgets/kit/KitTheme.h"

#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuFlex.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QTest>

namespace {

constexpr QRgb green = 0xFF4CAF50;

class SmallControlsTest : public KitWidgetTest
{
};

TEST_F(SmallControlsTest, iconButtonShapesAndPresses)
{
    int presses = 0;
    auto *pill = place(new ZuIconButton(green, [&] { ++presses; }, QMargins(), 30,
                                        {.width = 120, .icon = Glyphs::add, .text = "Ajouter"}));
    EXPECT_EQ(pill->size(), QSize(120, 30));
    EXPECT_NE(pixelAt(pill, QPoint(1, 1)), green); // rounded by half the height
    leave(pill);
    // The keyboard focus shows as a hover and a darker ring; without it the face is plain, and
    // so it stays while the focus is only the window's activation's.
    pill->clearFocus();
    EXPECT_EQ(pixelAt(pill, QPoint(60, 3)), green);
    pill->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(pixelAt(pill, QPoint(60, 3)), green);
    pill->clearFocus();
    pill->setFocus(Qt::TabFocusReason);
    EXPECT_NE(pixelAt(pill, QPoint(60, 3)), green);
    pill->clearFocus();
    EXPECT_EQ(pill->caption()->options().textColor, 0xFFFFFFFFu);
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(60, 15));
    EXPECT_EQ(presses, 1);

    auto *square = place(new ZuIconButton(green, [] {}, QMargins(), 30,
                                          {.width = 120, .borderRadius = 0, .text = "Ok"}));
    EXPECT_EQ(pixelAt(square, QPoint(1, 1)), green);
    // Without an icon the 5-wide gap stays before the caption.
    EXPECT_EQ(square->caption()->x(), 5 + 5);

    auto *disabled = place(new ZuIconButton(green, [&] { ++presses; }, QMargins(), 30,
                                            {.enabled = false, .width = 120, .text = "Non"}));
    QTest::mouseClick(disabled, Qt::LeftButton, {}, QPoint(60, 15));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(disabled->faceColor(), 0x1F000000u);
    EXPECT_EQ(pixelAt(disabled, QPoint(60, 3)), 0xFFE0E0E0u); // black 12 % over white
    EXPECT_EQ(disabled->iconColor(), 0x42000000u);
    EXPECT_EQ(disabled->caption()->options().textColor, 0x42000000u);

    ZuIconButton hidden(green, [] {}, QMargins(4, 4, 4, 4), 30, {.visible = false, .width = 100});
    EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));
    ZuIconButton spaced(green, [] {}, QMargins(4, 6, 4, 6), 30, {.width = 100});
    EXPECT_EQ(spaced.sizeHint(), QSize(108, 42));
}

// The ring of a button with no room around it (the about box's "OK") lies along its face's
// edge, inside the widget, rather than outside where it would be cut away.
TEST_F(SmallControlsTest, aButtonsRingStaysWithinItsBounds)
{
    auto *square = place(new ZuIconButton(green, [] {}, QMargins(), 30,
                                          {.width = 120, .borderRadius = 3, .text = "OK"}));
    leave(square);
    square->clearFocus();
    square->setFocus(Qt::TabFocusReason);
    // The face's colour darkened, on each side.
    const QRgb ring = QColor::fromRgba(green).darker(150).rgba();
    for (const QPoint at : {QPoint(60, 0), QPoint(60, 29), QPoint(0, 15), QPoint(119, 15)})
        EXPECT_EQ(pixelAt(square, at), ring) << at.x() << "," << at.y();
}

// A switch toggles with Space and with Enter, as a click does.
TEST_F(SmallControlsTest, aSwitchTogglesWithSpaceAndEnter)
{
    QList<bool> changes;
    auto *toggle = place(new ZuSwitch(false, [&](bool value) { changes << value; }));
    toggle->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(toggle, key);
    EXPECT_EQ(changes, (QList<bool>{true, false, true}));
}

TEST_F(SmallControlsTest, animatedRotationTurnsToHalfATurnAndBack)
{
    auto *rotation = place(new ZuAnimatedRotation(
        new ZuIcon(Glyphs::keyboardArrowDown, std::nullopt, 22), 300, false, 90));
    EXPECT_EQ(rotation->angle(), 90);
    rotation->setOptions(300, true, 90, {});
    EXPECT_EQ(rotation->angle(), 180);
    rotation->setOptions(300, false, 90, {});
    EXPECT_EQ(rotation->angle(), 90);

    // Flipped back before the end, it turns back from where it is.
    kit::setImmediateAnimations(false);
    auto *live = place(new ZuAnimatedRotation(new ZuText("v"), 400, true, 0));
    QTest::qWait(150);
    const qreal midway = live->angle();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 180);
    live->setOptions(400, false, 0, {});
    QTest::qWait(40);
    EXPECT_LT(live->angle(), midway);
    EXPECT_GE(live->angle(), 0);
}

TEST_F(SmallControlsTest, endlessRotationTurnsCounterClockwise)
{
    kit::setImmediateAnimations(false);
    auto *rotate = place(new ZuRotate(new ZuIcon(Glyphs::sync, std::nullopt, 22)));
    QTest::qWait(100);
    const qreal first = rotate->angle();
    QTest::qWait(100);
    EXPECT_LT(rotate->angle(), first);
    EXPECT_GT(first, 180);
}

TEST_F(SmallControlsTest, flexAndEmptySpace)
{
    auto *a = new EmptySpace;
    auto *b = new EmptySpace;
    auto *flex = place(new ZuFlex({a, b}, Qt::Horizontal), QSize(100, 40));
    EXPECT_EQ(a->size(), QSize(10, 10));
    EXPECT_EQ(flex->sizeHint(), QSize(20, 10));
    EXPECT_EQ(a->geometry().left(), 40);
    EXPECT_EQ(b->geometry().left(), 50);
    EXPECT_EQ(a->geometry().top(), 15);
}

TEST_F(SmallControlsTest, imageButtonPressesOncePerClickAndSwallowsLongPress)
{
    int presses = 0;
    auto *button = place(new ImageButton(
        Glyphs::checkBox, 0xFF2196F3, [&] { ++presses; }, "Ne plus voir ce message"));
    EXPECT_EQ(button->size(), QSize(38, 38));
    EXPECT_EQ(button->tooltip(), QStringLiteral("Ne plus voir ce message"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(presses, 1);
    doubleClick(button, QPoint(12, 12));
    EXPECT_EQ(presses, 3);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 12));
    clock().advance(kit::longPressMs + 1);
    EXPECT_NE(pixelAt(button, QPoint(6, 6)), 0xFFFFFFFFu); // ripple from the press point
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(presses, 3);
    button->setOptions(
        Glyphs::checkBoxBlank, 0xFF969696, [] {}, "Voir");
    EXPECT_EQ(button->layeredIcon()->layers().first().icon, Glyphs::checkBoxBlank);
    EXPECT_EQ(button->tooltip(), QStringLiteral("Voir"));
}

TEST_F(SmallControlsTest, layeredIconPaintsLayersInOrder)
{
    auto *one = place(new zuIcons({{Glyphs::checkBox, 0xFFFF0000}}));
    EXPECT_TRUE(anyPixel(one->grab().toImage(), one->rect(), 0xFFFF0000));
    auto *two =
        place(new zuIcons({{Glyphs::checkBox, 0xFFFF0000}, {Glyphs::checkBox, 0xFF0000FF}}));
    const QImage image = two->grab().toImage();
    EXPECT_TRUE(anyPixel(image, two->rect(), 0xFF0000FF));
    EXPECT_FALSE(anyPixel(image, two->rect(), 0xFFFF0000)); // covered by the second layer
    auto *none = place(new zuIcons({}));
    EXPECT_FALSE(anyPixelOtherThan(none->grab().toImage(), none->rect(), 0xFFFFFFFF));
}

} // namespace
