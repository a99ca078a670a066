#include "app/screens/list_parts/ListScreenParts.h"

#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"

#include <QPointer>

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

DatasListViewOptions ListScreenParts::withTabKeys(DatasListViewOptions options) const
{
    const auto leave = [grid = QPointer<DatasListView>(_grid)](bool next) {
        if (grid && grid->parentWidget())
            kit::moveFocusInGroup(grid->parentWidget(), next);
    };
    options.onTabKey = [leave] { leave(true); };
    options.onBacktabKey = [leave] { leave(false); };
    return options;
}
