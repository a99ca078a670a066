#include "common/widgets/input/suggestions/SuggestionsAccessible.h"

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
class SuggestionRowAccessible : public QAccessibleInterface
{
public:
    SuggestionRowAccessible(SuggestionListView *list, int row)
        : _list(list)
        , _row(row)
    {
    }

    bool isValid() const override { return _list && _row < _list->overlay()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return describedList(_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? _list->overlay()->rowText(_row) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = _list->rowRect(_row);
        return local.isEmpty() ? QRect() : QRect(_list->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        if (!isValid())
            return RowsAccessible::itemState({.valid = false});
        const bool selected = _list->overlay()->highlight() == _row;
        return RowsAccessible::itemState(
            {.valid = true,
             .selected = selected,
             .focused = selected && _list->isVisible(),
             .invisible = !_list->isVisible() || _list->rowRect(_row).isEmpty()});
    }

private:
    QPointer<SuggestionListView> _list;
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
        if (const QAccessible::Id id = _rows.value(index))
            return QAccessible::accessibleInterface(id);
        auto *row = new SuggestionRowAccessible(list(), index);
        _rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto at = _rows.cbegin(); at != _rows.cend(); ++at)
            if (QAccessible::accessibleInterface(at.value()) == child)
                return at.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *row = child(i);
            if (row->rect().contains(x, y))
                return row;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return list()->isVisible() ? child(list()->overlay()->highlight()) : nullptr;
    }

private:
    SuggestionListView *list() const { return static_cast<SuggestionListView *>(widget()); }

    mutable QHash<int, QAccessible::Id> _rows;
};

QAccessibleInterface *describeSuggestions(const QString &className, QObject *object)
{
    if (className == QLatin1String("SuggestionListView") && object && object->isWidgetType())
        return new SuggestionListAccessible(static_cast<SuggestionListView *>(object));
    return nullptr;
}

} // namespace

namespace SuggestionsAccessible {

void install()
{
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
    if (!on || !keyboard)
        return;
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace SuggestionsAccessible
