#include "KitTestSupport.h"

#include "common/widgets/kit/BlinkTicker.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"
#include "common/widgets/kit/LayoutEnums.h"

#include <QFile>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(IconFonts, everyGlyphOfTheTableExistsInItsFont)
{
    ASSERT_TRUE(IconFonts::ensureLoaded());
    for (IconFamily family : {IconFamily::material, IconFamily::fontAwesome}) {
        QFile file(IconFonts::resourcePath(family));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QRawFont raw(file.readAll(), 24);
        ASSERT_TRUE(raw.isValid());
        for (const Glyphs::Entry &entry : Glyphs::table()) {
            if (entry.glyph.family != family)
                continue;
            EXPECT_TRUE(raw.supportsCharacter(entry.glyph.codePoint)) << entry.meaning;
        }
        EXPECT_FALSE(IconFonts::familyName(family).isEmpty());
    }
}

TEST(KitTheme, mediumTitleStyleIs12PixelsNormalBlack)
{
    EXPECT_EQ(kit::mediumTitleStyle.fontSize, 12);
    EXPECT_EQ(kit::mediumTitleStyle.fontWeight, 400);
    EXPECT_EQ(kit::mediumTitleStyle.color, 0xFF000000u);
    EXPECT_EQ(kit::mediumTitleStyle.toFont().pixelSize(), 12);
}

TEST(KitTheme, dialogTextScaleIsClamped)
{
    kit::setTextScale(1.5);
    EXPECT_DOUBLE_EQ(kit::dialogTextScale(), 1.3);
    EXPECT_EQ(kit::font(10).pixelSize(), 15);
    kit::setTextScale(1.0);
    EXPECT_EQ(kit::font(10).pixelSize(), 10);
}

TEST(ManualClock, firesTimersInDeadlineOrder)
{
    kit::ManualClock clock;
    QStringList fired;
    kit::KitTimer periodic;
    periodic.setInterval(300);
    QObject::connect(&periodic, &kit::KitTimer::timeout, [&] { fired << QStringLiteral("p"); });
    kit::KitTimer once;
    once.setSingleShot(true);
    once.setInterval(500);
    QObject::connect(&once, &kit::KitTimer::timeout, [&] { fired << QStringLiteral("o"); });
    periodic.start();
    once.start();
    clock.advance(299);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1000 - 299);
    EXPECT_EQ(fired.join(QString()), QStringLiteral("popp"));
    EXPECT_FALSE(once.isActive());
    EXPECT_EQ(clock.now(), 1000);
}

struct CountingClient : kit::BlinkClient
{
    int ticks = 0;
    std::function<void()> onTick;
    void blinkTick() override
    {
        ++ticks;
        if (onTick)
            onTick();
    }
};

TEST(BlinkTicker, runsWhileClientsLiveAndSurvivesRemovalDuringTick)
{
    kit::ManualClock clock;
    CountingClient a, b;
    kit::BlinkTicker::add(&a);
    kit::BlinkTicker::add(&b);
    EXPECT_TRUE(kit::BlinkTicker::isRunning());
    a.onTick = [&] { kit::BlinkTicker::remove(&b); };
    clock.advance(kit::BlinkTicker::intervalMs);
    EXPECT_EQ(a.ticks, 1);
    EXPECT_EQ(b.ticks, 0); // removed by a during the same tick: never called
    kit::BlinkTicker::remove(&a);
    EXPECT_FALSE(kit::BlinkTicker::isRunning());
}

TEST(LayoutEnums, cornersAndTextForms)
{
    EXPECT_EQ(roundedCorners(cornersPositions::allbottom),
              (RoundedCorners{.bottomLeft = true, .bottomRight = true}));
    EXPECT_EQ(roundedCorners(cornersPositions::none), RoundedCorners{});
    EXPECT_EQ(roundedCorners(Corners::all), (RoundedCorners{true, true, true, true}));
    EXPECT_EQ(enumText(cornersPositions::allbottom), QStringLiteral("cornersPositions.allbottom"));
    EXPECT_EQ(static_cast<int>(cornersPositions::allbottom), 13);
    EXPECT_EQ(static_cast<int>(Corners::all), 23);
    EXPECT_EQ(static_cast<int>(zuAlignment::middlecenter), 11);
    EXPECT_EQ(static_cast<int>(VerticalAlign::bottom), 2);
    EXPECT_EQ(enumText(VerticalAlign::top), QStringLiteral("VerticalAlign.top"));
}

} // namespace
