#include "common/widgets/kit/FirstTabStop.h"

#include <QWidget>

namespace kit {

QWidget *firstTabStop(const QWidget *root)
{
    if (!root)
        return nullptr;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isEnabled() && w->isVisible())
            return w;
    }
    return nullptr;
}

bool focusFirstTabStop(QWidget *root)
{
    QWidget *stop = firstTabStop(root);
    if (!stop)
        return false;
    stop->setFocus(Qt::TabFocusReason);
    return true;
}

bool focusIsLost(const QWidget *window, const QWidget *focus)
{
    return !focus || focus == window || !focus->isVisible() ||
           (focus->focusPolicy() & Qt::TabFocus) != Qt::TabFocus;
}

} // namespace kit
