#pragma once

class QAccessibleInterface;
class SuggestionListView;

// A suggestion list as assistive technologies see it: a list named by its field, whose items
// are its rows, named by the texts they show, the highlighted one selected. While the list is
// shown the highlighted row is the keyboard's place (the keys that move it stay in the field),
// and the list tells each move of it (SuggestionOverlay).
namespace SuggestionsAccessible {

// Registers the description with Qt, once for the run.
void install();
// Tells that row `index` of `list` is now the highlighted one (`on`: selected, and the
// keyboard's place when `keyboard`), or no longer is.
void tellHighlighted(SuggestionListView *list, int index, bool on, bool keyboard = true);

} // namespace SuggestionsAccessible
