// The dashboard's figure tiles.

#include "app/screens/dashboard/DashboardTile.h"
#include "common/core/values/Currency.h"
#include "common/widgets/display/ZuText.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

class DashboardTileTest : public DialogTest
{
};

// Both tiles are kept through the three cases, so each step also checks that new figures replace
// the former ones, the link turning on when the count goes from 0 to 1.
TEST_F(DashboardTileTest, amountsAndCountLinesForNoneOneAndMany)
{
    struct Case
    {
        double amount;
        int count;
        const char *countLine;
    };
    // The plural stays for a count of one.
    const Case cases[] = {
        {0, 0, "0 factures"}, {120.5, 1, "1 factures"}, {1234.5, 3, "3 factures"}};
    int pressed = 0;
    DashboardTile invoices(
        QStringLiteral("Factures à transmettre"), [&pressed] { ++pressed; }, &mainWindow());
    DashboardTile prepared(QStringLiteral("Demandes préparées"), {}, &mainWindow());
    invoices.show();
    prepared.show();
    for (const Case &test : cases) {
        for (DashboardTile *tile : {&invoices, &prepared}) {
            tile->setFigures(test.amount, test.count);
            // The amount is compared with the shared formatter's own output; the euro sign is
            // expected apart from it, as the text after.
            EXPECT_EQ(tile->amountText()->text(), Currency::formatToString(test.amount, false));
            EXPECT_EQ(tile->amountText()->options().textAfter, QStringLiteral("€"));
            EXPECT_EQ(tile->amountText()->options().textFontSize, 25);
            EXPECT_EQ(tile->countLine()->text(), QString::fromUtf8(test.countLine));
            EXPECT_EQ(tile->countLine()->options().textFontStyle, kit::FontStyle::italic);
        }
        EXPECT_EQ(invoices.label()->text(), QStringLiteral("Factures à transmettre"));
        // Only the first tile's line is a link, and only while there is something to list.
        EXPECT_EQ(invoices.countLine()->options().link, test.count > 0) << test.count;
        // This tile was given an empty callback, so its line is plain text even with a count of 3.
        EXPECT_FALSE(prepared.countLine()->options().link);

        // Pressing the line opens the list whatever the count.
        const int before = pressed;
        // The count is compared with its value before the click, since presses add up over the
        // cases.
        click(invoices.countLine());
        // Moves the clock past the double-click interval, so that the next case's click on the
        // same line is not taken as the second half of a double click.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settle();
        EXPECT_EQ(pressed, before + 1) << test.count;
    }
}
