#pragma once

// The keys of a field with a floating suggestion list (the auto-complete field, the postal-code
// and city picker): Up and Down move the highlight one row, Page Up and Page Down a page, Home
// and End to the first and last row, wrapping at both ends; Enter and Escape are the field's
// to act on. The fields differ only in that and in which moving keys they keep while no
// suggestion is shown.
struct SuggestionKeys
{
    enum class Kind {
        // Not the list's: the key goes on to the box.
        passed,
        // Kept from the box, nothing to do (a moving key while no suggestion is shown).
        kept,
        // The highlight goes to `highlight`.
        move,
        // Enter (either key) and Escape, kept from the box.
        enter,
        escape,
    };
    struct Action
    {
        Kind kind = Kind::passed;
        int highlight = -1;
    };

    // The moving keys kept while no suggestion is shown: Up and Down; Page Up, Page Down, Home
    // and End.
    bool arrowsKeptWhenEmpty = false;
    bool pagingKeptWhenEmpty = false;
    // The rows a Page Up or Page Down moves.
    int pageRows = 10;

    // What `key` does to a list of `count` suggestions (0: none shown) with `highlight`
    // highlighted.
    Action of(int key, int highlight, int count) const;
};
