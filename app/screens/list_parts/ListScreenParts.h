#pragma once

#include "common/widgets/datas_listview/DatasListView.h"

#include <QList>

class HeaderCellListView;
class QWidget;
class ZuBusyIndicator;
class ZuCardContainer;
class ZuText;

// The parts every list screen is made of (the captions of its header row, its grid, its bottom
// bar and the busy indicator over them), with the accessors tests and screenshots use. A list
// screen derives from QWidget first, then from this.
class ListScreenParts
{
public:
    // The header row over the grid and the bottom bar under it.
    static constexpr int headerHeight = 30;
    static constexpr int bottomBarHeight = 40;

    const QList<HeaderCellListView *> &headerCells() const { return _headerCells; }
    DatasListView *grid() const { return _grid; }
    ZuCardContainer *bottomBar() const { return _bottomBar; }
    ZuBusyIndicator *busyIndicator() const { return _busyIndicator; }
    bool isBusy() const { return _busy; }
    // Why the rows could not be read, over the empty grid; hidden while there is none.
    ZuText *notice() const { return _notice; }

protected:
    // `options` with Tab and Shift+Tab, which the grid takes itself, moving the focus from the
    // grid to the next and to the previous control of the screen.
    DatasListViewOptions withTabKeys(DatasListViewOptions options) const;
    // The busy indicator over `owner`, shown while busy, and the notice, hidden.
    void buildBusyIndicator(QWidget *owner);
    // Shows or hides the busy indicator; false when it already was (nothing to place again).
    bool showBusy(bool busy);
    // Shows `text` over the grid (an empty text hides it).
    void showNotice(const QString &text);
    // Places the notice across the middle of `area`.
    void placeNotice(const QSize &area);

    QList<HeaderCellListView *> _headerCells;
    DatasListView *_grid = nullptr;
    ZuCardContainer *_bottomBar = nullptr;
    ZuBusyIndicator *_busyIndicator = nullptr;
    ZuText *_notice = nullptr;
    bool _busy = false;
};
