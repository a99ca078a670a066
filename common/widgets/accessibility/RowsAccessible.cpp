/*
 * Presents the grid and the popup menu, each a single widget that paints its rows, as trees of
 * accessible objects. The grid has rows and a row has its pressable parts; the menu has its
 * entries directly. Children are made on demand and kept by position in a ChildCache. They hold
 * indexes and read the widget again at each question, so after a rebuild the same object can
 * describe other content, and it turns invalid once its position lies past the end. Presses go
 * back to the widget through pressPart() or choose().
 */
#include "common/widgets/accessibility/RowsAccessible.h"

#include "common/widgets/accessibility/PaintedChild.h"
#include "common/widgets/accessibility/PressAction.h"

#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/datas_listview/ListRowPainter.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <variant>

namespace {

// Children described when first asked for, by position, and forgotten with their parent.
class ChildCache
{
public:
    ChildCache() = default;
    // Not copyable: two caches holding the same ids would both delete the interfaces behind them.
    ChildCache(const ChildCache &) = delete;
    ChildCache &operator=(const ChildCache &) = delete;
    ~ChildCache()
    {
        // Deleting by id also destroys the interface. For a grid row that runs the destructor of
        // its own cache, so its parts go with it.
        for (const QAccessible::Id id : std::as_const(_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *at(int index,
                             const std::function<QAccessibleInterface *()> &describe) const
    {
        // value() gives 0 for a position not described yet, and 0 is not an id Qt hands out.
        if (const QAccessible::Id id = _ids.value(index))
            return QAccessible::accessibleInterface(id);
        QAccessibleInterface *made = describe();
        // Registration puts the interface under Qt's management, which is why the id is kept here
        // and not the pointer.
        _ids.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOf(const QAccessibleInterface *child) const
    {
        // Searches by pointer, since the hash is keyed by position. A child that at() has not made
        // is not found and gives -1.
        for (auto at = _ids.cbegin(); at != _ids.cend(); ++at)
            if (QAccessible::accessibleInterface(at.value()) == child)
                return at.key();
        return -1;
    }

private:
    // Mutable because the const child() of the owners fills it on first request.
    mutable QHash<int, QAccessible::Id> _ids;
};

// What a grid row says to a screen reader, cell after cell: each cell's spoken label, then the
// texts it shows and what its state icons say, one cell's words joined by spaces.
QString rowText(const ListRow &row)
{
    QStringList cells;
    for (const BodyCellListView &cell : row.cells) {
        QStringList words;
        if (!cell.spokenLabel.isEmpty())
            words << cell.spokenLabel;
        // A cell with a child is read from the child's parts alone; its plain text is then
        // ignored.
        if (!cell.child) {
            if (!cell.text.isEmpty())
                words << cell.text;
        } else {
            for (const CellPart &part : cell.child->parts) {
                // An icon adds its spoken words and a text its content, with the line below it if
                // there is one: "Paris" above "France" gives "Paris France". Other parts, such as
                // buttons, add nothing.
                if (const auto *icon = std::get_if<CellIcon>(&part);
                    icon && !icon->spoken.isEmpty())
                    words << icon->spoken;
                const auto *text = std::get_if<CellText>(&part);
                if (!text || text->text.isEmpty())
                    continue;
                words << (text->textBelow.isEmpty() ? text->text
                                                    : text->text + u' ' + text->textBelow);
            }
        }
        // Cells without words are skipped so that no empty item is read out: a cell labelled
        // "City" showing "Paris", an empty cell and one showing "12" give "City Paris, 12".
        if (!words.isEmpty())
            cells << words.join(u' ');
    }
    return cells.join(QStringLiteral(", "));
}

// A button's caption, else its tooltip; an icon's tooltip.
QString partName(const CellPart &part)
{
    if (const auto *button = std::get_if<CellButton>(&part))
        return button->text.isEmpty() ? button->tooltip : button->text;
    return ListRowPainter::tooltipOf(part);
}

class GridAccessible;

// One icon or button of a grid row.
class GridPartAccessible : public PaintedChild, public PressAction
{
public:
    // `index` counts within rowActions(row), not within the row's cells, so it may stand for
    // another part once the row's actions change.
    GridPartAccessible(DatasListView *grid, int row, int index)
        : PaintedChild(grid)
        , _row(row)
        , _index(index)
    {
    }

    bool isValid() const override { return ref().isValid(); }
    QAccessibleInterface *parent() const override
    {
        // Asks the list's own interface, so the answer is the row object already cached there and
        // not a second one for the same row.
        QAccessibleInterface *list = listInterface();
        return list ? list->child(_row) : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        const CellPart *part = described();
        return part && kind == QAccessible::Name ? partName(*part) : QString();
    }
    QRect rect() const override
    {
        const CellPartRef at = ref();
        return at.isValid() ? onScreen(grid()->partRect(_row, at.cell, at.part)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const CellPartRef at = ref();
        // Returns before the grid is used: an invalid reference can also mean that the widget is
        // gone and grid() is null.
        if (!at.isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused =
            grid()->hasFocus() && grid()->selectedIndex() == _row && grid()->keyboardPart() == at;
        state.invisible = !grid()->isVisible() || !grid()->visibleRange().contains(_row);
        // get_if gives null both for a null pointer and for a part that is not a button, so an
        // icon is not reported as disabled.
        if (const auto *button = std::get_if<CellButton>(described()))
            state.disabled = !button->enabled;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

protected:
    void press() override
    {
        // The part is looked up again at the moment of the press, because the row may have changed
        // since it was described.
        if (isValid())
            grid()->pressPart(_row, ref());
    }

private:
    DatasListView *grid() const { return static_cast<DatasListView *>(_list.data()); }
    // The part it stands for now; invalid when the row has no such part any more.
    CellPartRef ref() const
    {
        // The order matters: the list pointer is tested before grid() is dereferenced, and the row
        // is checked against the current length before its actions are asked for.
        if (!_list || !grid()->controller() || _row >= grid()->controller()->length())
            return {};
        const std::vector<CellPartRef> parts = grid()->rowActions(_row);
        // With two actions, indexes 0 and 1 find a part, while 2 gives an empty reference.
        return _index < int(parts.size()) ? parts[std::size_t(_index)] : CellPartRef{};
    }
    // The pointer returned leads into _shown, which keeps the row alive after this function ends.
    // The next call overwrites that row, so use the result at once and don't store it.
    const CellPart *described() const
    {
        const CellPartRef at = ref();
        if (!at.isValid())
            return nullptr;
        _shown = grid()->controller()->rowChild(_row);
        return ListRowPainter::part(_shown, at);
    }

    int _row;
    int _index;
    // The row the last description was read from.
    mutable ListRow _shown;
};

// One row of the grid: a list item.
class GridRowAccessible : public PaintedChild
{
public:
    GridRowAccessible(DatasListView *grid, int row)
        : PaintedChild(grid)
        , _row(row)
    {
    }

    bool isValid() const override
    {
        // The pointer is tested first because the widget can be destroyed while this object still
        // exists. The other methods check isValid() before they touch the grid.
        return _list && grid()->controller() && _row < grid()->controller()->length();
    }
    QAccessibleInterface *parent() const override { return listInterface(); }
    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name
                   ? rowText(grid()->controller()->rowChild(_row))
                   : QString();
    }
    QRect rect() const override { return isValid() ? onScreen(grid()->rowRect(_row)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        if (!isValid())
            return RowsAccessible::itemState({.valid = false});
        const bool selected = grid()->selectedIndex() == _row;
        // The row has the focus only while the keyboard has reached none of its parts. Once it
        // has, the part's own state reports the focus, so the two don't claim it together.
        return RowsAccessible::itemState(
            {.valid = true,
             .selected = selected,
             .focused = selected && grid()->hasFocus() && !grid()->keyboardPart().isValid(),
             .invisible = !grid()->isVisible() || !grid()->visibleRange().contains(_row)});
    }

    // Counted from the row's current actions. A cached part beyond a count that has shrunk stays
    // in the cache and answers as invalid.
    int childCount() const override { return isValid() ? int(grid()->rowActions(_row).size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The lambda runs inside at(), and only when this position has no part yet.
        return _parts.at(index,
                         [this, index] { return new GridPartAccessible(grid(), _row, index); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return _parts.indexOf(child);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!isValid() || !grid()->hasFocus() || grid()->selectedIndex() != _row)
            return nullptr;
        // Turns the reached part into its position in rowActions(), the key under which children
        // are cached. Null sends GridAccessible::focusChild() back to the row itself.
        const CellPartRef reached = grid()->keyboardPart();
        const std::vector<CellPartRef> parts = grid()->rowActions(_row);
        for (std::size_t at = 0; at < parts.size(); ++at)
            if (parts[at] == reached)
                return child(int(at));
        return nullptr;
    }

private:
    DatasListView *grid() const { return static_cast<DatasListView *>(_list.data()); }

    int _row;
    ChildCache _parts;
};

// The grid: a list of its rows.
class GridAccessible : public QAccessibleWidget
{
public:
    explicit GridAccessible(DatasListView *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {
    }

    // Its own name, else its window's title; an empty list says so.
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        QString name = grid()->accessibleName();
        if (name.isEmpty())
            name = grid()->window()->windowTitle();
        // A grid named "Clients" without rows is read as "Clients, aucune ligne". A grid without a
        // controller counts as empty too.
        return childCount() == 0 ? name + QStringLiteral(", aucune ligne") : name;
    }

    int childCount() const override
    {
        return grid()->controller() ? grid()->controller()->length() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Keyed by position, not by record: after a sort, the object for row 0 describes whatever
        // row now comes first.
        return _rows.at(index, [this, index] { return new GridRowAccessible(grid(), index); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return _rows.indexOf(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates, while indexAt() is asked in the grid's own. The answer is
        // the whole row, whichever of its parts lies under the point.
        const int index = grid()->indexAt(grid()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    // The keyboard's place: the reached button of the selected row, else that row.
    QAccessibleInterface *focusChild() const override
    {
        if (!grid()->hasFocus() || grid()->selectedIndex() < 0)
            return nullptr;
        // child() gives null for a selected index past the end, hence the test on `row` below.
        QAccessibleInterface *row = child(grid()->selectedIndex());
        QAccessibleInterface *part = row ? row->focusChild() : nullptr;
        return part ? part : row;
    }

private:
    DatasListView *grid() const { return static_cast<DatasListView *>(widget()); }

    ChildCache _rows;
};

// One entry of a popup menu.
class MenuRowAccessible : public PaintedChild, public PressAction
{
public:
    MenuRowAccessible(zuMenuList *menu, int row)
        : PaintedChild(menu)
        , _row(row)
    {
    }

    // Tests the pointer before menu() is dereferenced; text, rectangle, state and press all pass
    // through here first.
    bool isValid() const override { return _list && _row < menu()->itemCount(); }
    QAccessibleInterface *parent() const override { return listInterface(); }
    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? menu()->options().items[_row].text
                                                      : QString();
    }
    QRect rect() const override { return isValid() ? onScreen(menu()->rowRect(_row)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        // The highlighted entry counts as the selected one, and as focused only while the menu
        // itself has the keyboard.
        state.selected = menu()->highlightedIndex() == _row;
        state.focused = state.selected && menu()->hasFocus();
        state.invisible = !menu()->isVisible() || !menu()->visibleRange().contains(_row);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

protected:
    void press() override
    {
        // An entry whose position no longer exists ignores the press, so choose() gets an index
        // below itemCount().
        if (isValid())
            menu()->choose(_row);
    }

private:
    zuMenuList *menu() const { return static_cast<zuMenuList *>(_list.data()); }

    int _row;
};

// The popup menu, whose children are its entries under the same indexes as options().items.
class MenuAccessible : public QAccessibleWidget
{
public:
    explicit MenuAccessible(zuMenuList *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    // What opened it (a combo box's caption) with the entry it stands on: "Civilité : Madame".
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString name = menu()->accessibleName();
        const int at = menu()->highlightedIndex();
        // A highlight outside the items, such as -1, gives no current entry instead of reading
        // past the list.
        const QString current =
            at >= 0 && at < menu()->itemCount() ? menu()->options().items[at].text : QString();
        // When only the name or only the entry is known, it stands alone without a colon; with
        // neither, the result is empty.
        if (name.isEmpty() || current.isEmpty())
            return name.isEmpty() ? current : name;
        return name + QStringLiteral("\u00A0: ") + current;
    }

    int childCount() const override { return menu()->itemCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return _rows.at(index, [this, index] { return new MenuRowAccessible(menu(), index); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return _rows.indexOf(child);
    }
    QAccessibleInterface *focusChild() const override
    {
        // Without a highlight the index is negative and child() answers null, so a focused menu
        // then reports no place inside it.
        return menu()->hasFocus() ? child(menu()->highlightedIndex()) : nullptr;
    }

private:
    zuMenuList *menu() const { return static_cast<zuMenuList *>(widget()); }

    ChildCache _rows;
};

} // namespace

namespace RowsAccessible {

QAccessibleInterface *ofGrid(DatasListView *grid)
{
    // A new object with an empty cache on each call. It goes back through describeControl, the
    // factory Qt calls, and belongs to Qt from then on.
    return new GridAccessible(grid);
}

QAccessibleInterface *ofMenu(zuMenuList *menu)
{
    // Handed over to Qt in the same way as the grid's.
    return new MenuAccessible(menu);
}

} // namespace RowsAccessible

// Works from plain flags, without touching a widget. An invalid row gets the invalid flag alone:
// with valid false and selected true, the result is not selected.
QAccessible::State RowsAccessible::itemState(const RowStates &row)
{
    QAccessible::State state;
    if (!row.valid) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.selected = row.selected;
    state.focused = row.focused;
    state.invisible = row.invisible;
    return state;
}
