#pragma once

#include <QAccessible>

class DatasListView;
class QAccessibleInterface;
class zuMenuList;

// The painted lists as assistive technologies see them: no row is a widget, so each row is
// described here as a child of its list.
//
// - the data grid: a list whose items are its rows, named by what a sighted user reads on them:
//   each cell's spoken label, then the texts it shows and what its state icons say
//   ("00001, MARTIN Zoé, FA00001 12 oct. 2026, Montant 120,00 €, ..., à transmettre"),
//   selected while selected, holding the keyboard's
//   place while the grid has the keyboard and no button of the row is reached; an item's
//   children are the icons and buttons of its row ("Envoyer", "Voir le détail de la demande"),
//   named by their caption or tooltip, that the Right key reaches, and whose press action
//   presses them;
// - the popup menu's rows: a popup menu whose items are its entries, named by their captions,
//   the highlighted one holding the keyboard's place.
namespace RowsAccessible {

QAccessibleInterface *ofGrid(DatasListView *grid);
QAccessibleInterface *ofMenu(zuMenuList *menu);

// The state of a painted list's row: selectable and focusable, `invalid` alone once its row
// is gone.
struct RowStates
{
    bool valid;
    bool selected;
    bool focused;
    bool invisible;
};
QAccessible::State itemState(const RowStates &row);

} // namespace RowsAccessible
