#include "common/widgets/tabs/TabScrollController.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <stdexcept>

TabScrollController::TabScrollController(QObject *parent)
    : QObject(parent)
{
}

void TabScrollController::attach(QAbstractScrollArea *area)
{
    if (!area || _areas.contains(area))
        return;
    _areas << area;
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &TabScrollController::changed);
    connect(bar, &QScrollBar::rangeChanged, this, &TabScrollController::changed);
}

void TabScrollController::detach(QAbstractScrollArea *area)
{
    if (!area)
        return;
    _areas.removeAll(area);
    disconnect(area->verticalScrollBar(), nullptr, this, nullptr);
}

int TabScrollController::clientCount() const
{
    int count = 0;
    for (const QPointer<QAbstractScrollArea> &area : _areas)
        count += area ? 1 : 0;
    return count;
}

bool TabScrollController::hasClients() const
{
    return clientCount() > 0;
}

const QAbstractScrollArea &TabScrollController::single() const
{
    if (clientCount() != 1)
        throw std::logic_error("TabScrollController: not attached to exactly one scroll area");
    for (const QPointer<QAbstractScrollArea> &area : _areas) {
        if (area)
            return *area;
    }
    throw std::logic_error("TabScrollController: no scroll area");
}

int TabScrollController::offset() const
{
    return single().verticalScrollBar()->value();
}

int TabScrollController::maxScrollExtent() const
{
    return single().verticalScrollBar()->maximum();
}

QString TabScrollController::toString() const
{
    const QString id = QString::number(reinterpret_cast<quintptr>(this) & 0xFFFFF, 16);
    const int count = clientCount();
    QString description;
    if (count == 0)
        description = QStringLiteral("no clients");
    else if (count == 1)
        description = QStringLiteral("one client, offset %1").arg(offset());
    else
        description = QStringLiteral("%1 clients").arg(count);
    return QStringLiteral("TabScrollController#%1(%2)").arg(id, description);
}
