#include "common/desktop/platform/QtDisplayGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(DisplayGeometry, findsTheDisplayHoldingOrNearestToAPoint)
{
    const DisplayInfo left{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 1};
    const DisplayInfo right{QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400), 1.5};
    const QList<DisplayInfo> both{left, right};
    struct Case
    {
        QPoint point;
        std::optional<QRect> display;
    };
    const Case cases[] = {
        {{10, 10}, left.geometry},    {{1919, 1079}, left.geometry},
        {{1920, 0}, right.geometry},  {{3000, 1300}, right.geometry},
        {{-50, 500}, left.geometry},  {{5000, 2000}, right.geometry},
        {{100, 1300}, left.geometry}, {{1950, 1200}, right.geometry},
    };
    for (const Case &c : cases) {
        const std::optional<DisplayInfo> found = displayNearest(both, c.point);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->geometry, c.display) << c.point.x() << ", " << c.point.y();
    }
    EXPECT_FALSE(displayNearest({}, QPoint()).has_value());
}

TEST(DisplayGeometry, listsQtsScreensPrimaryFirst)
{
    const QList<DisplayInfo> displays = QtDisplayGeometry().displays();
    ASSERT_EQ(displays.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(displays.isEmpty());
    EXPECT_EQ(displays.first().geometry, QGuiApplication::primaryScreen()->geometry());
}
