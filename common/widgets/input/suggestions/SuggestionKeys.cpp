/*
 * Maps a key code, the highlighted row and the row count to an action and changes nothing itself;
 * the caller applies the row that comes back.
 */
#include "common/widgets/input/suggestions/SuggestionKeys.h"

#include <Qt>

SuggestionKeys::Action SuggestionKeys::of(int key, int highlight, int count) const
{
    // Callers work the row out before the count is checked, so End on an empty list passes -1,
    // which is dropped here.
    const auto moveTo = [count](int row, bool keptWhenEmpty) -> Action {
        if (count == 0)
            return {keptWhenEmpty ? Kind::kept : Kind::passed};
        return {Kind::move, row};
    };
    switch (key) {
    case Qt::Key_Up:
        return moveTo(highlight - 1 < 0 ? count - 1 : highlight - 1, arrowsKeptWhenEmpty);
    case Qt::Key_Down:
        return moveTo(highlight + 1 >= count ? 0 : highlight + 1, arrowsKeptWhenEmpty);
    // With 25 rows and pages of 10, row 3 goes to 24; Page Down from row 20 goes to 0.
    case Qt::Key_PageUp:
        return moveTo(highlight - pageRows < 0 ? count - 1 : highlight - pageRows,
                      pagingKeptWhenEmpty);
    case Qt::Key_PageDown:
        return moveTo(highlight + pageRows >= count ? 0 : highlight + pageRows,
                      pagingKeptWhenEmpty);
    case Qt::Key_Home:
        return moveTo(0, pagingKeptWhenEmpty);
    case Qt::Key_End:
        return moveTo(count - 1, pagingKeptWhenEmpty);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {Kind::enter};
    case Qt::Key_Escape:
        return {Kind::escape};
    default:
        return {};
    }
}
