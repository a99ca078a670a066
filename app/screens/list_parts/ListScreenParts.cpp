#include "app/screens/list_parts/ListScreenParts.h"

#include "common/widgets/feedback/ZuBusyIndicator.h"

void ListScreenParts::buildBusyIndicator(QWidget *owner)
{
    _busyIndicator = ::busyIndicator(_busy);
    _busyIndicator->setParent(owner);
}

bool ListScreenParts::showBusy(bool busy)
{
    if (_busy == busy)
        return false;
    _busy = busy;
    _busyIndicator->setVisible(busy);
    return true;
}
