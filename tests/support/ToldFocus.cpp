#include "tests/support/ToldFocus.h"

#include <QApplication>
#include <QEvent>

ToldFocus::ToldFocus()
{
    qApp->installEventFilter(this);
}

ToldFocus::~ToldFocus()
{
    qApp->removeEventFilter(this);
}

std::optional<ToldFocus::Told> ToldFocus::last() const
{
    if (_told.isEmpty())
        return std::nullopt;
    return _told.last();
}

bool ToldFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        if (QAccessibleInterface *told = QAccessible::queryAccessibleInterface(watched)) {
            _told.append({watched, told->role(), told->text(QAccessible::Name),
                          told->text(QAccessible::Description)});
        }
    }
    return false;
}
