#include "KitTestSupport.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/kit/Glyphs.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyleHints>
#include <QTest>

namespace {

class ZuIconTest : public KitWidgetTest
{
protected:
    void clickAndSettle(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
    // Whether the glyph shows pixels of exactly `color` (a filled glyph at size 40).
    static bool shows(ZuIcon *icon, QRgb color)
    {
        return anyPixel(icon->grab().toImage(), icon->rect(), color);
    }
};

TEST_F(ZuIconTest, coloursFollowThePointerState)
{
    struct Case
    {
        const char *name;
        std::optional<QRgb> rest;
        ZuIconOptions options;
        QRgb atRest, over, pressed;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, {}, 0xFF505050, 0xFF505050, 0xFF505050},
        {"own colours",
         0xFF102030,
         {.iconColorOver = 0xFF00FF00, .iconColorPressed = 0xFFFF0000},
         0xFF102030,
         0xFF00FF00,
         0xFFFF0000},
        {"buttonbar",
         std::nullopt,
         {.style = ZuIconStyles::buttonbar},
         0xFF787878,
         0xFF448AFF,
         0xFF2196F3},
        {"buttonbar keeps given",
         0xFF000000,
         {.style = ZuIconStyles::buttonbar},
         0xFF000000,
         0xFF448AFF,
         0xFF2196F3},
    };
    for (const Case &c : cases) {
        ZuIconOptions options = c.options;
        options.onPressed = [] {};
        auto *icon = place(new ZuIcon(Glyphs::checkBox, c.rest, 40, std::move(options)));
        EXPECT_EQ(icon->currentColor(), c.atRest) << c.name;
        EXPECT_TRUE(shows(icon, c.atRest)) << c.name;
        hover(icon);
        EXPECT_EQ(icon->pointerState(), ZuIconEvent::over) << c.name;
        EXPECT_EQ(icon->currentColor(), c.over) << c.name;
        EXPECT_TRUE(shows(icon, c.over)) << c.name;
        QTest::mousePress(icon, Qt::LeftButton, {}, icon->rect().center());
        EXPECT_EQ(icon->pointerState(), ZuIconEvent::press) << c.name;
        EXPECT_EQ(icon->currentColor(), c.pressed) << c.name;
        QTest::mouseRelease(icon, Qt::LeftButton, {}, icon->rect().center());
        EXPECT_EQ(icon->pointerState(), ZuIconEvent::press) << c.name; // until the pointer leaves
        leave(icon);
        EXPECT_EQ(icon->pointerState(), ZuIconEvent::none) << c.name;
        delete icon;
    }
    ZuIcon bar(
        Glyphs::add, std::nullopt, 20,
        {.circleRippleVisible = true, .circleVisible = true, .style = ZuIconStyles::buttonbar});
    EXPECT_FALSE(bar.options().circleVisible);
    EXPECT_FALSE(bar.options().circleRippleVisible);
}

TEST_F(ZuIconTest, disabledIconFadesIgnoresPressesButStillHovers)
{
    int calls = 0;
    int enters = 0;
    auto *icon = place(new ZuIcon(Glyphs::checkBox, 0xFF112233, 22,
                                  {.enabled = false,
                                   .iconOver = Glyphs::check,
                                   .iconSizeOver = 28,
                                   .onEnter = [&](const ZuPointerEvent &) { ++enters; },
                                   .onPressed = [&] { ++calls; },
                                   .onTap = [&] { ++calls; }}));
    EXPECT_EQ(icon->currentColor(), 0x4D112233u); // rest colour at 30 %
    EXPECT_EQ(icon->cursor().shape(), Qt::ArrowCursor);
    enters = 0;
    hover(icon);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(icon->currentGlyph(), Glyphs::check);
    EXPECT_DOUBLE_EQ(icon->currentScale(), 28.0 / 22.0);
    clickAndSettle(icon);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(icon->pointerState(), ZuIconEvent::press);

    icon->setOptions({.disableIconColor = 0xFF969696, .enabled = false});
    EXPECT_EQ(icon->currentColor(), 0xFF969696u);
}

TEST_F(ZuIconTest, pressCallsOnPressedThenOnTapAndScalesBack)
{
    QStringList calls;
    auto *icon = place(new ZuIcon(Glyphs::eye, std::nullopt, 22,
                                  {.iconSizeOver = 28,
                                   .onPressed = [&] { calls << "pressed"; },
                                   .onTap = [&] { calls << "tap"; }}));
    EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);
    hover(icon);
    EXPECT_DOUBLE_EQ(icon->currentScale(), 28.0 / 22.0);
    clickAndSettle(icon);
    EXPECT_EQ(calls, QStringList({"pressed", "tap"}));
    EXPECT_DOUBLE_EQ(icon->currentScale(), 1.0);

    // Without a press handler there is no press layer.
    auto *plain = place(new ZuIcon(Glyphs::eye, std::nullopt, 22));
    QTest::mousePress(plain, Qt::LeftButton, {}, plain->rect().center());
    EXPECT_NE(plain->pointerState(), ZuIconEvent::press);
    EXPECT_EQ(plain->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(plain, Qt::LeftButton, {}, plain->rect().center());
}

TEST_F(ZuIconTest, blinkingAlternatesOnTheSharedTick)
{
    auto *icon = place(new ZuIcon(Glyphs::checkBox, 0xFF2196F3, 40, {.iconBlinking = true}));
    EXPECT_TRUE(shows(icon, 0xFF2196F3));
    clock().advance(699);
    EXPECT_FALSE(icon->blinkPhase());
    clock().advance(1);
    EXPECT_TRUE(icon->blinkPhase());
    EXPECT_FALSE(shows(icon, 0xFF2196F3)); // hidden in the transparent blink colour
    clock().advance(700);
    EXPECT_FALSE(icon->blinkPhase());
    EXPECT_TRUE(shows(icon, 0xFF2196F3));

    // Disabling stops the flipping; a phase that is on stays on.
    clock().advance(700);
    icon->setOptions({.enabled = false, .iconBlinking = true});
    clock().advance(2100);
    EXPECT_TRUE(icon->blinkPhase());
}

TEST_F(ZuIconTest, destroyingBlinkingIconsWhileTheTickRunsIsSafe)
{
    const int before = kit::BlinkTicker::clientCount();
    auto *a = place(new ZuIcon(Glyphs::download, std::nullopt, 20, {.iconBlinking = true}));
    auto *b = place(new ZuIcon(Glyphs::download, std::nullopt, 20, {.iconBlinking = true}));
    clock().advance(700);
    delete a;
    clock().advance(700);
    EXPECT_FALSE(b->blinkPhase()); // flipped twice
    delete b;
    clock().advance(1400);
    EXPECT_EQ(kit::BlinkTicker::clientCount(), before);
}

TEST_F(ZuIconTest, captionTooltipAndVisibility)
{
    auto *withCaption = place(
        new ZuIcon(Glyphs::person, std::nullopt, 26, {.text = "Clients", .textVisible = true}));
    ASSERT_NE(withCaption->caption(), nullptr);
    EXPECT_EQ(withCaption->caption()->options().textColor, 0xFF4978B4u);
    EXPECT_EQ(withCaption->caption()->options().textFontSize, 8);
    EXPECT_GT(withCaption->sizeHint().height(), 26);

    ZuIcon noText(Glyphs::person, std::nullopt, 26, {.textVisible = true});
    EXPECT_EQ(noText.caption(), nullptr);
    ZuIcon notVisible(Glyphs::person, std::nullopt, 26, {.text = "Clients"});
    EXPECT_EQ(notVisible.caption(), nullptr);

    auto *tipped = place(new ZuIcon(Glyphs::eye, std::nullopt, 22, {.tooltip = "Voir"}));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), tipped->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(tipped, &help);
    EXPECT_EQ(ZuTooltip::shownText(), QStringLiteral("Voir"));
    ZuTooltip::hideText();

    ZuIcon hidden(Glyphs::eye, std::nullopt, 22, {.tooltip = "Voir", .visible = false});
    EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));

    ZuIcon fixed(Glyphs::eye, std::nullopt, 22, {.width = 70});
    EXPECT_EQ(fixed.sizeHint().width(), 70);
}

} // namespace
