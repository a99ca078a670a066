/*
 * Checks how a collection of tabs finds a tab by key, hands out scroll controllers and tells a
 * callback whether a tab can scroll up or down. Reports come by two roads: a timer that covers the
 * selected tab every 100 ms of the test clock, and a scroll of an attached view, whether or not
 * its tab is selected. The position is read from the scroll area attached to the tab's controller,
 * so the tests build an area and attach it before they scroll; dispose() ends both roads.
 */
#include "DialogTestSupport.h"

#include "common/widgets/tabs/TabsCollection.h"

#include <QScrollArea>
#include <QScrollBar>

#include <tuple>
#include <vector>

namespace {

using Report = std::tuple<QString, bool, bool>;

class TabsCollectionTest : public DialogTest
{
protected:
    // A 200-high scroll area over content of `contentHeight`.
    QScrollArea *scrollArea(int contentHeight)
    {
        auto *area = new QScrollArea(&mainWindow());
        // A frame would take pixels from the viewport. Without it the view is the full 200 high,
        // so content of 1000 gives the scroll bar a maximum of 800.
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(new Block({100, contentHeight}));
        area->setGeometry(0, 0, 300, 200);
        area->show();
        // The scroll range follows from the layout, so it has to settle before a caller reads the
        // bar's maximum.
        settle();
        return area;
    }
};

TEST_F(TabsCollectionTest, emptyCollection)
{
    TabsCollection tabs;
    EXPECT_EQ(tabs.tab("main"), nullptr);
    EXPECT_EQ(tabs.length(), 0);
    EXPECT_TRUE(tabs.children().isEmpty());
    const auto first = tabs.scrollController("main");
    const auto second = tabs.scrollController("main");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "a fresh controller each time";
    EXPECT_EQ(tabs.selectedTabKey(), "");
    // The timer runs from construction, even with no tab to report on.
    EXPECT_TRUE(tabs.isScrollTimerActive());
}

TEST_F(TabsCollectionTest, tabsByKey)
{
    int built = 0;
    TabsCollection tabs;
    tabs.add("main", "Général", [&built] {
        ++built;
        return new QWidget;
    });
    tabs.add("main", "Autre", [] { return nullptr; });
    EXPECT_EQ(tabs.length(), 2);
    ASSERT_NE(tabs.tab("main"), nullptr);
    EXPECT_EQ(tabs.tab("main")->label, "Général") << "the first with that key";
    EXPECT_EQ(tabs.scrollController("main"), tabs.tab("main")->scrollController());
    const QList<QWidget *> children = tabs.children();
    // The second builder returned null, and the list still has an item for its tab.
    EXPECT_EQ(children.size(), 2);
    EXPECT_EQ(built, 1);
    delete children[0];
    EXPECT_TRUE(tabs.tab("main")->toString().startsWith(
        "{key=main; label=Général; scrollController=TabScrollController#"));
    EXPECT_TRUE(tabs.tab("main")->toString().endsWith("(no clients)}"));
}

TEST_F(TabsCollectionTest, reportsTheScrollStateEvery100ms)
{
    struct Case
    {
        const char *name;
        int content;
        int fromEnd; // -1: at the top
        bool up;
        bool down;
    };
    const Case cases[] = {
        {"content shorter than its view", 150, -1, false, false},
        {"at the top of long content", 1000, -1, false, true},
        {"3 px above the end", 1000, 3, true, false},
        {"5 px above the end", 1000, 5, true, false},
        {"6 px above the end", 1000, 6, true, true},
        {"at the end", 1000, 0, true, false},
    };
    for (const Case &c : cases) {
        std::vector<Report> reports;
        TabsCollection tabs([&reports](const QString &key, bool up, bool down) {
            reports.emplace_back(key, up, down);
        });
        tabs.add("main", "Général", [] { return new QWidget; });
        QScrollArea *area = scrollArea(c.content);
        tabs.tab("main")->scrollController()->attach(area);
        QScrollBar *bar = area->verticalScrollBar();
        // With a maximum of 800, fromEnd 5 sets the bar to 795 and counts as the end, while 6 sets
        // it to 794 and can still scroll down.
        if (c.fromEnd >= 0)
            bar->setValue(bar->maximum() - c.fromEnd);

        // Attaching and moving the bar may have reported already; only the timer's reports are
        // counted from here.
        reports.clear();
        clock().advance(100);
        EXPECT_TRUE(reports.empty()) << c.name << ": no tab selected yet";
        tabs.setSelectedTabKey("main");
        clock().advance(100);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0], Report("main", c.up, c.down)) << c.name;
        clock().advance(200);
        // One report from the first 100 ms after the selection and two from the next 200.
        EXPECT_EQ(reports.size(), 3u) << c.name << ": reported whether or not it changed";
        // The area belongs to the main window, which outlives this pass of the loop.
        delete area;
    }
}

TEST_F(TabsCollectionTest, everyScrollIsReportedAndFailuresAreNot)
{
    std::vector<Report> reports;
    TabsCollection tabs([&reports](const QString &key, bool up, bool down) {
        reports.emplace_back(key, up, down);
    });
    tabs.add("main", "Général", [] { return new QWidget; });
    tabs.add("other", "Autre", [] { return new QWidget; });
    TabDatas *other = tabs.tab("other");

    // No view attached yet: the stored flags are reported unchanged.
    other->scrollListen();
    EXPECT_EQ(reports, std::vector<Report>{Report("other", false, false)});

    QScrollArea *area = scrollArea(1000);
    other->scrollController()->attach(area);
    // Drops what attaching may have reported, so that the next report comes from the scroll.
    reports.clear();
    area->verticalScrollBar()->setValue(20);
    ASSERT_FALSE(reports.empty()) << "a scroll of a tab that is not selected";
    // Only the last report counts, as one scroll may cause several. At 20 of 800 there is room
    // both ways.
    EXPECT_EQ(reports.back(), Report("other", true, true));

    // Attached to two views, the position is ambiguous: nothing is reported, flags kept.
    QScrollArea *second = scrollArea(1000);
    other->scrollController()->attach(second);
    reports.clear();
    other->scrollListen();
    EXPECT_TRUE(reports.empty());
    // Still the value from the scroll to 20, when one view was attached.
    EXPECT_TRUE(other->canScrollUp);
}

TEST_F(TabsCollectionTest, nothingIsReportedAfterDispose)
{
    std::vector<Report> reports;
    TabsCollection tabs([&reports](const QString &key, bool up, bool down) {
        reports.emplace_back(key, up, down);
    });
    tabs.add("main", "Général", [] { return new QWidget; });
    tabs.setSelectedTabKey("main");
    QScrollArea *area = scrollArea(1000);
    tabs.tab("main")->scrollController()->attach(area);
    clock().advance(100);
    EXPECT_EQ(reports.size(), 1u);

    tabs.dispose();
    EXPECT_FALSE(tabs.isScrollTimerActive());
    reports.clear();
    // Three triggers are tried after dispose(): the time of five timer periods, a scroll of the
    // view that was attached, and a direct call.
    clock().advance(500);
    area->verticalScrollBar()->setValue(50);
    tabs.updateCurrentScroll();
    EXPECT_TRUE(reports.empty());
}

} // namespace
