/*
 * Moves the keyboard focus through nested groups of widgets and records which field a form opens
 * on. Group marks and first fields are stored as dynamic properties on the widgets, so no registry
 * has to be kept in step with their lifetime. A focus step computes the group's order afresh from
 * the window's focus chain, then hands over to the enclosing group once an end is passed.
 */
#include "common/widgets/container/FocusGroup.h"

#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *groupProperty = "kitFocusGroup";
constexpr const char *firstFieldProperty = "kitFirstField";

bool isTabStop(const QWidget *w)
{
    // A widget with a focus proxy is skipped because the focus would land on the proxy.
    // isVisible() also rules out widgets inside a hidden parent.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

// The outermost group between `w` (excluded) and `scope` (excluded), or null.
QWidget *outermostGroup(const QWidget *w, const QWidget *scope)
{
    QWidget *found = nullptr;
    // The walk goes on after a hit, so the last group found wins: for scope > A > B > w the result
    // is A, and B is handled when focusGroupOrder recurses into A.
    for (QWidget *p = w->parentWidget(); p && p != scope; p = p->parentWidget())
        if (kit::isFocusGroup(p))
            found = p;
    return found;
}

QWidget *enclosingGroup(const QWidget *scope)
{
    for (QWidget *p = scope->parentWidget(); p; p = p->parentWidget())
        if (kit::isFocusGroup(p))
            return p;
    return nullptr;
}

// The first tab stop outside `scope`, walking the window's chain away from `from`.
QWidget *firstOutside(QWidget *from, const QWidget *scope, bool next)
{
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w != scope && !scope->isAncestorOf(w) && isTabStop(w))
            return w;
    }
    return nullptr;
}

} // namespace

namespace kit {

void setFocusGroup(QWidget *scope, bool on)
{
    scope->setProperty(groupProperty, on);
}

bool isFocusGroup(const QWidget *widget)
{
    return widget->property(groupProperty).toBool();
}

QList<QWidget *> focusGroupOrder(const QWidget *scope)
{
    QList<QWidget *> order;
    QSet<QWidget *> groupsDone;
    QWidget *start = scope->window();
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w) || !isTabStop(w))
            continue;
        // A nested group is inserted whole where its first stop turns up. With a chain a, g1, b,
        // g2 and g1, g2 in one group, the order is a, g1, g2, b.
        QWidget *group = outermostGroup(w, scope);
        if (!group)
            order << w;
        else if (!groupsDone.contains(group)) {
            groupsDone.insert(group);
            order << focusGroupOrder(group);
        }
    }
    return order;
}

void setTabChain(const QList<QWidget *> &controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        // The control and the widgets inside it that take the focus, in the chain's order.
        QList<QWidget *> stops;
        // All stops of a control are collected before any is moved, since setTabOrder changes the
        // very chain walked here. Hidden widgets count too; controls must not be null.
        QWidget *w = control;
        do {
            if ((w == control || control->isAncestorOf(w)) && w->focusPolicy() != Qt::NoFocus &&
                !w->isWindow())
                stops << w;
            w = w->nextInFocusChain();
        } while (w && w != control);
        for (QWidget *stop : std::as_const(stops)) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

bool moveFocusInGroup(QWidget *scope, bool next)
{
    QWidget *focus = scope->window()->focusWidget();
    // isAncestorOf excludes the widget itself, so a scope that holds the focus itself also gives
    // false.
    if (!focus || !scope->isAncestorOf(focus))
        return false;
    const QList<QWidget *> order = focusGroupOrder(scope);
    if (order.isEmpty())
        return false;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const qsizetype at = order.indexOf(focus);
    // A focus widget that Tab does not stop at enters the order at its ends.
    const qsizetype step = at < 0 ? (next ? 0 : order.size() - 1) : at + (next ? 1 : -1);
    if (step >= 0 && step < order.size()) {
        order[step]->setFocus(reason);
        return true;
    }
    // Past the group's end: an enclosing group decides, else the next widget outside.
    if (QWidget *outer = enclosingGroup(scope))
        return moveFocusInGroup(outer, next);
    // The focus has not moved yet, so the search starts from the widget being left. With no stop
    // outside, the focus wraps to the other end of this group.
    QWidget *outside = firstOutside(focus, scope, next);
    QWidget *target = outside ? outside : (next ? order.first() : order.last());
    target->setFocus(reason);
    return true;
}

void setFirstField(QWidget *form, QWidget *field)
{
    // The QPointer turns null when the field is destroyed, so firstFieldIn then passes over this
    // form and looks further.
    form->setProperty(firstFieldProperty, QVariant::fromValue(QPointer<QWidget>(field)));
}

QWidget *firstFieldIn(const QWidget *content)
{
    const auto named = [](const QWidget *w) -> QWidget * {
        return w->property(firstFieldProperty).value<QPointer<QWidget>>().data();
    };
    if (QWidget *field = named(content))
        return field;
    for (const QWidget *child : content->findChildren<QWidget *>()) {
        if (QWidget *field = named(child))
            return field;
    }
    return nullptr;
}

} // namespace kit
