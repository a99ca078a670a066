/*
 * Describes the card and its rows to Qt's accessibility layer, on demand. Qt calls the factory
 * with a class name and gets a list object, whose child() creates a row object the first time that
 * row is asked for and keeps its id in `_rows`. Row objects store only an index and read text,
 * place and state from the overlay at each query, so they stay current after setRows().
 * tellHighlighted() reaches rows by the same path, so install() has to run before a card is first
 * described.
 */
#include "common/widgets/input/suggestions/SuggestionsAccessible.h"

#include "common/widgets/accessibility/PaintedChild.h"
#include "common/widgets/accessibility/RowsAccessible.h"
#include "common/widgets/input/suggestions/SuggestionListView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

QAccessibleInterface *describedList(SuggestionListView *list)
{
    return list ? QAccessible::queryAccessibleInterface(list) : nullptr;
}

// One row of a suggestion list: a list item named by what it shows.
class SuggestionRowAccessible : public PaintedChild
{
public:
    SuggestionRowAccessible(SuggestionListView *list, int row)
        : PaintedChild(list)
        , _suggestions(list)
        , _row(row)
    {
    }

    bool isValid() const override
    {
        // Row objects are kept when the list shrinks: the one for row 7 turns invalid at 5 rows
        // and valid again at 8.
        return _suggestions && _row < _suggestions->overlay()->rowCount();
    }
    QAccessibleInterface *parent() const override { return listInterface(); }
    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? _suggestions->overlay()->rowText(_row)
                                                      : QString();
    }
    QRect rect() const override
    {
        return isValid() ? onScreen(_suggestions->rowRect(_row)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        if (!isValid())
            return RowsAccessible::itemState({.valid = false});
        const bool selected = _suggestions->overlay()->highlight() == _row;
        // The highlighted row reports itself focused although Qt's focus stays in the field. A row
        // scrolled out of the card is still valid but invisible, as its rowRect() is empty.
        return RowsAccessible::itemState(
            {.valid = true,
             .selected = selected,
             .focused = selected && _suggestions->isVisible(),
             .invisible = !_suggestions->isVisible() || _suggestions->rowRect(_row).isEmpty()});
    }

private:
    // Becomes null when the card is deleted, which makes isValid() false for a row object that is
    // still around.
    QPointer<SuggestionListView> _suggestions;
    int _row;
};

class SuggestionListAccessible : public QAccessibleWidget
{
public:
    explicit SuggestionListAccessible(SuggestionListView *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    ~SuggestionListAccessible() override
    {
        // child() handed these objects to Qt's cache, which owns them from then on; removing them
        // by id also deletes them.
        for (const QAccessible::Id id : std::as_const(_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return list()->overlay()->name();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return list()->overlay()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // value() gives 0 for a row without an object, and Qt's ids are not 0. Reusing the object
        // keeps a row's identity steady, which indexOfChild() relies on.
        if (const QAccessible::Id id = _rows.value(index))
            return QAccessible::accessibleInterface(id);
        auto *row = new SuggestionRowAccessible(list(), index);
        _rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only rows already handed out by child() are in the hash; any other interface gives -1.
        for (auto at = _rows.cbegin(); at != _rows.cend(); ++at)
            if (QAccessible::accessibleInterface(at.value()) == child)
                return at.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            // Creates and registers the objects of the rows it passes, up to the one that is hit.
            // It cannot be null, as `i` is within the count.
            QAccessibleInterface *row = child(i);
            if (row->rect().contains(x, y))
                return row;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // A highlight outside the rows makes child() return null, so no row claims the focus.
        return list()->isVisible() ? child(list()->overlay()->highlight()) : nullptr;
    }

private:
    SuggestionListView *list() const { return static_cast<SuggestionListView *>(widget()); }

    mutable QHash<int, QAccessible::Id> _rows;
};

QAccessibleInterface *describeSuggestions(const QString &className, QObject *object)
{
    // Qt tries the factory with an object's class name and then those of its bases; null leaves
    // the object to other factories. The cast rests on this string, so it has to change if the
    // class is renamed.
    if (className == QLatin1String("SuggestionListView") && object && object->isWidgetType())
        return new SuggestionListAccessible(static_cast<SuggestionListView *>(object));
    return nullptr;
}

} // namespace

namespace SuggestionsAccessible {

void install()
{
    // Every overlay's constructor calls install(), but a static's initialiser runs on the first
    // call only.
    static const bool installed = [] {
        QAccessible::installFactory(&describeSuggestions);
        return true;
    }();
    Q_UNUSED(installed)
}

void tellHighlighted(SuggestionListView *list, int index, bool on, bool keyboard)
{
    if (!list || !QAccessible::isActive())
        return;
    QAccessibleInterface *described = describedList(list);
    QAccessibleInterface *row = described ? described->child(index) : nullptr;
    if (!row)
        return;
    QAccessibleEvent selection(row, on ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    QAccessible::updateAccessibility(&selection);
    // A row that loses the highlight needs no focus event, since the one for the next row moves
    // the place.
    if (!on || !keyboard)
        return;
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace SuggestionsAccessible
