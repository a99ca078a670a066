/*
 * Checks how a key, the highlighted row and the number of suggestions are turned into an action.
 * The first test covers a list with rows, where moving keys give a new highlight; the second
 * covers an empty one, where two flags decide what becomes of the arrow and paging keys.
 */
#include "common/widgets/input/suggestions/SuggestionKeys.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

using SuggestionKind = SuggestionKeys::Kind;

struct SuggestionKeyCase
{
    const char *name;
    int key;
    int highlight;
    int count;
    SuggestionKind kind;
    // Stays -1 in rows whose action is not a move; the loop compares it for moves alone.
    int to = -1;
};

TEST(SuggestionKeysTest, movingKeysWrapAtBothEndsOfAShownList)
{
    const SuggestionKeys keys{.pageRows = 10};
    // With 12 rows the indexes run from 0 to 11. A page step that overshoots lands on the opposite
    // end, not on a remainder: page up from 5 would be -5 and gives 11, page down from 5 would be
    // 15 and gives 0.
    const SuggestionKeyCase cases[] = {
        {"up", Qt::Key_Up, 3, 12, SuggestionKind::move, 2},
        {"up from the first", Qt::Key_Up, 0, 12, SuggestionKind::move, 11},
        {"down", Qt::Key_Down, 3, 12, SuggestionKind::move, 4},
        {"down from the last", Qt::Key_Down, 11, 12, SuggestionKind::move, 0},
        {"page up", Qt::Key_PageUp, 11, 12, SuggestionKind::move, 1},
        {"page up before the start", Qt::Key_PageUp, 5, 12, SuggestionKind::move, 11},
        {"page down", Qt::Key_PageDown, 1, 12, SuggestionKind::move, 11},
        {"page down past the end", Qt::Key_PageDown, 5, 12, SuggestionKind::move, 0},
        {"home", Qt::Key_Home, 5, 12, SuggestionKind::move, 0},
        {"end", Qt::Key_End, 5, 12, SuggestionKind::move, 11},
        {"return", Qt::Key_Return, 5, 12, SuggestionKind::enter},
        {"enter", Qt::Key_Enter, 5, 12, SuggestionKind::enter},
        {"escape", Qt::Key_Escape, 5, 12, SuggestionKind::escape},
        {"tab", Qt::Key_Tab, 5, 12, SuggestionKind::passed},
        {"a letter", Qt::Key_A, 5, 12, SuggestionKind::passed},
    };
    for (const SuggestionKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestionKeys::Action action = keys.of(c.key, c.highlight, c.count);
        EXPECT_EQ(action.kind, c.kind);
        if (c.kind == SuggestionKind::move) {
            EXPECT_EQ(action.highlight, c.to);
        }
    }
}

TEST(SuggestionKeysTest, withoutSuggestionsEachFieldKeepsItsOwnMovingKeys)
{
    struct Policy
    {
        const char *name;
        SuggestionKeys keys;
        SuggestionKind arrows;
        SuggestionKind paging;
    };
    // Each flag is set alone, so a flag that also affected the other group of keys would fail its
    // row.
    const Policy policies[] = {
        {"neither", {}, SuggestionKind::passed, SuggestionKind::passed},
        {"arrows", {.arrowsKeptWhenEmpty = true}, SuggestionKind::kept, SuggestionKind::passed},
        {"paging", {.pagingKeptWhenEmpty = true}, SuggestionKind::passed, SuggestionKind::kept},
    };
    for (const Policy &policy : policies) {
        SCOPED_TRACE(policy.name);
        for (const int key : {Qt::Key_Up, Qt::Key_Down})
            EXPECT_EQ(policy.keys.of(key, -1, 0).kind, policy.arrows);
        for (const int key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
            EXPECT_EQ(policy.keys.of(key, -1, 0).kind, policy.paging);
        // Enter and Escape are reported under each policy, even with nothing highlighted (-1) and
        // no rows.
        EXPECT_EQ(policy.keys.of(Qt::Key_Return, -1, 0).kind, SuggestionKind::enter);
        EXPECT_EQ(policy.keys.of(Qt::Key_Escape, -1, 0).kind, SuggestionKind::escape);
    }
}

} // namespace
