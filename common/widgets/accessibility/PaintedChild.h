#pragma once

#include <QAccessible>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

// What every described row or part of a painted list shares: it is no object of its own, and
// lives in its list's window.
class PaintedChild : public QAccessibleInterface
{
public:
    explicit PaintedChild(QWidget *list)
        : _list(list)
    {
    }

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    // A rectangle of the list in screen coordinates.
    QRect onScreen(const QRectF &local) const
    {
        if (!_list || local.isEmpty())
            return {};
        const QRect box = local.toAlignedRect();
        return QRect(_list->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessibleInterface *listInterface() const
    {
        return _list ? QAccessible::queryAccessibleInterface(_list.data()) : nullptr;
    }

    QPointer<QWidget> _list;
};
