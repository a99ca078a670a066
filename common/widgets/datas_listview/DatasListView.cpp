/*
 * Draws a scrolling grid of fixed-height rows on one widget and turns mouse and keyboard input
 * into callbacks. A row is described by the controller when first needed, laid out and cached by
 * index; painting, hit tests and tooltips read that cache. The selected id changes only in
 * `setOptions`: a press or a key reports the new row, and the owner is expected to pass the new id
 * back. Such a callback may replace the cache and the options, or delete the list, while a handler
 * is still running, so handlers copy callbacks and watch a `QPointer`.
 */
#include "common/widgets/datas_listview/DatasListView.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/menu/ZuMenuPopup.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Rows kept described on each side of the visible ones, so that scrolling a little back and
// forth does not ask for them again.
constexpr int keptRows = 4;

} // namespace

DatasListView::DatasListView(DatasListViewController *controller, qint64 selectedId,
                             QList<ZuMenuItem> menuItems, Options options, QWidget *parent)
    : IndexedScrollView(parent)
{
    KitAccessibility::install();
    // Reached by Tab; a press takes the focus itself, after its reports.
    setFocusPolicy(Qt::TabFocus);
    // Hover needs move events while no button is held.
    setMouseTracking(true);
    setRowPitch(BodyCellListView::height);
    setTail(tail);
    setOptions(controller, selectedId, std::move(menuItems), std::move(options));
}

DatasListView::~DatasListView()
{
    // The menu is created on the window, not on this list, so it is deleted here. Its callback
    // captures `this` and is dropped first, so that closing the menu cannot call into a list being
    // destroyed.
    if (_menu) {
        _menu->onFinished = nullptr;
        delete _menu;
    }
}

void DatasListView::setOptions(DatasListViewController *controller, qint64 selectedId,
                               QList<ZuMenuItem> menuItems, Options options)
{
    _controller = controller;
    _selectedId = selectedId;
    _menuItems = std::move(menuItems);
    _options = std::move(options);
    // The screen rebuilt: its rows may have changed. Two rebuilds without a paint between
    // them keep the rows described before the first.
    if (!_rows.empty())
        _rowsBefore = std::move(_rows);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    _rows.clear();
    setRowCount(_controller ? _controller->length() : 0);
    const int before = _selectedIndex;
    _selectedIndex = findSelectedIndex();
    update();
    if (_selectedIndex != before)
        KitAccessibility::tellFocusMoved(this);
}

// Moves the rows picked by `changed` out of the cache, so that they are described again at their
// next use. A repaint is asked for only when one of them is in view.
void DatasListView::rowsChanged(const std::function<bool(int index)> &changed)
{
    const Range range = visibleRange();
    bool onScreen = false;
    for (auto row = _rows.begin(); row != _rows.end();) {
        if (!changed(row->first)) {
            ++row;
            continue;
        }
        onScreen = onScreen || range.contains(row->first);
        // Its geometry may serve again when it lays out alike.
        _rowsBefore.insert_or_assign(row->first, std::move(row->second));
        // `erase` returns the next entry, which keeps the loop valid while it removes.
        row = _rows.erase(row);
    }
    if (onScreen)
        update();
}

// Tries the index last pressed or moved to before searching by id. Besides saving the search, this
// keeps the selection on the row the user pressed when two rows share an id.
int DatasListView::findSelectedIndex() const
{
    if (!_controller || _selectedId == -1)
        return -1;
    if (_indexHint >= 0 && _controller->idOfIndex(_indexHint) == _selectedId)
        return _indexHint;
    return _controller->indexOfId(_selectedId);
}

ZuMenuPopup *DatasListView::rowMenu() const
{
    return _menu;
}

// Returns the cached row, asking the controller for it on a miss. The reference holds until the
// entry is dropped by `setOptions`, `rowsChanged` or `forgetFarRows`, so don't use it after
// running a callback.
DatasListView::Described &DatasListView::described(int index)
{
    auto found = _rows.find(index);
    if (found == _rows.end()) {
        ListRow row = _controller ? _controller->rowChild(index) : ListRow{};
        RowGeometry geometry;
        // The former geometry is taken over only for an unchanged width and a row that lays out
        // alike; otherwise the row is laid out anew. The new description is stored in both cases.
        const auto before = _rowsBefore.find(index);
        if (before != _rowsBefore.end() && before->second.geometry.width == width() &&
            ListRowPainter::laysOutAlike(before->second.row, row))
            geometry = std::move(before->second.geometry);
        else
            geometry = ListRowPainter::layout(row, width());
        // The old entry has served its purpose, whether or not its geometry was reused.
        if (before != _rowsBefore.end())
            _rowsBefore.erase(before);
        found = _rows.emplace(index, Described{std::move(row), std::move(geometry)}).first;
    }
    return found->second;
}

// Bounds both maps to the view plus `keptRows` on each side: with rows 10 to 20 visible, 6 to 24
// are kept.
void DatasListView::forgetFarRows()
{
    const Range range = visibleRange();
    if (range.isEmpty()) {
        _rows.clear();
        _rowsBefore.clear();
        return;
    }
    const auto far = [&](const auto &entry) {
        return entry.first < range.first - keptRows || entry.first > range.last + keptRows;
    };
    std::erase_if(_rows, far);
    std::erase_if(_rowsBefore, far);
}

void DatasListView::viewChanged()
{
    forgetFarRows();
}

// Geometry is stored relative to the row's top-left corner, so the result is shifted by the row's
// place in the widget. A row out of view or an unknown cell gives an empty rectangle, and a row
// out of view is not described just to answer.
QRectF DatasListView::cellRect(int row, int cell)
{
    if (!visibleRange().contains(row))
        return {};
    const Described &d = described(row);
    if (cell < 0 || cell >= static_cast<int>(d.geometry.cells.size()))
        return {};
    return d.geometry.cells[std::size_t(cell)].box.translated(rowRect(row).topLeft());
}

bool DatasListView::isCellTextCut(int row, int cell)
{
    if (!visibleRange().contains(row))
        return false;
    const Described &d = described(row);
    if (cell < 0 || cell >= static_cast<int>(d.geometry.cells.size()))
        return false;
    return d.geometry.cells[std::size_t(cell)].label.isCut();
}

QRectF DatasListView::partRect(int row, int cell, int part)
{
    if (!visibleRange().contains(row))
        return {};
    const Described &d = described(row);
    // This lookup must come first: it rejects a cell or part that the row does not have, before
    // both numbers index the vectors below.
    if (!ListRowPainter::part(d.row, {cell, part}))
        return {};
    return d.geometry.cells[std::size_t(cell)].parts[std::size_t(part)].rect.translated(
        rowRect(row).topLeft());
}

void DatasListView::resizeEvent(QResizeEvent *event)
{
    IndexedScrollView::resizeEvent(event);
    // The descriptions do not depend on the width, so the cached rows are only laid out again,
    // without asking the controller. Geometry in `_rowsBefore` belongs to an earlier width and is
    // discarded.
    for (auto &[index, d] : _rows)
        d.geometry = ListRowPainter::layout(d.row, width());
    _rowsBefore.clear();
}

void DatasListView::paintEvent(QPaintEvent *)
{
    const Range range = visibleRange();
    QPainter painter(this);
    // The keyboard focus without a part reached: a ring round the selected row, or round the
    // whole list when none is, inside the list's bounds.
    const bool ringed = hasFocus() && !keyboardPart().isValid();
    if (range.isEmpty() || !_controller) {
        if (ringed)
            kit::paintFocusRing(painter, QRectF(rect()), 4);
        return;
    }
    for (int index = range.first; index <= range.last; ++index) {
        const QRectF slot = rowRect(index);
        // Selection is tested by id, not by `_selectedIndex`, so the highlight follows the data
        // even if the rows have moved since the last `setOptions`. It wins over the hover colour.
        const bool selected = _selectedId != -1 && _controller->idOfIndex(index) == _selectedId;
        QRgb background = rowColor;
        if (selected)
            background = selectedColor;
        else if (index == _hoveredRow)
            background = ZuCardContainer::overColor;
        painter.fillRect(slot, QColor::fromRgba(background));
        const Described &d = described(index);
        // The part the keyboard reached looks as under the pointer, with a ring.
        const CellPartRef keyed = selected && hasFocus() ? keyboardPart() : CellPartRef{};
        // The pointer has priority: the part reached by keyboard takes the hover look only when no
        // part of this row is under the pointer.
        CellPartRef hovered = index == _hoveredRow ? _hoveredPart : CellPartRef{};
        if (!hovered.isValid())
            hovered = keyed;
        painter.save();
        // From here to `restore` the origin is the row's corner, matching the row-relative
        // geometry.
        painter.translate(slot.topLeft());
        ListRowPainter::paint(painter, d.row, d.geometry, hovered,
                              index == _pressedRow ? _pressedPart : CellPartRef{});
        if (keyed.isValid()) {
            // The ring stands 3 px outside the part. A part 24 high gives a box 30 high and a
            // radius of 15, hence fully round ends.
            const QRectF box = d.geometry.cells[std::size_t(keyed.cell)]
                                   .parts[std::size_t(keyed.part)]
                                   .rect.adjusted(-3, -3, 3, 3);
            kit::paintFocusRing(painter, box, box.height() / 2);
        }
        painter.restore();
    }
    if (!ringed)
        return;
    // Drawn after the loop, since the row backgrounds would otherwise cover it. When the selected
    // row is scrolled out of view, the ring goes round the whole list.
    painter.setRenderHint(QPainter::Antialiasing);
    const bool shown = _selectedIndex >= range.first && _selectedIndex <= range.last;
    kit::paintFocusRing(painter, shown ? rowRect(_selectedIndex) : QRectF(rect()), 4);
}

void DatasListView::takeFocus()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

// Reports the press by index, then by id, then takes the focus. Returns false when a callback
// deleted the list; the caller must then return without touching a member.
bool DatasListView::pressRow(int index)
{
    QPointer<DatasListView> alive(this);
    // The id is read before the callbacks, which may change the rows. The hint is also set first,
    // so that a `setOptions` made from a callback finds the pressed row by it.
    const qint64 id = _controller ? _controller->idOfIndex(index) : -1;
    _indexHint = index;
    // The function is copied because it may call `setOptions`, which replaces `_options` and would
    // destroy the function while it runs.
    if (const auto onSelectIndex = _options.onSelectIndex)
        onSelectIndex(index);
    if (!alive)
        return false;
    if (const auto onSelectId = _options.onSelectId)
        onSelectId(id);
    if (!alive)
        return false;
    takeFocus();
    return true;
}

void DatasListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF position = event->position();
    const int index = indexAt(position);
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // A press below the rows takes the focus and leaves the selection as it is.
    if (index < 0) {
        takeFocus();
        return;
    }
    if (event->button() == Qt::RightButton) {
        const QPointF global = event->globalPosition();
        if (pressRow(index))
            openRowMenu(index, global);
        return;
    }
    // The part under the pointer is worked out before `pressRow`, because its callbacks may renew
    // the cache and leave `d` dangling.
    _doubleClicked = false;
    const Described &d = described(index);
    const CellPartRef part =
        ListRowPainter::partAt(d.row, d.geometry, position - rowRect(index).topLeft());
    const CellPart *content = ListRowPainter::part(d.row, part);
    const bool onPart = content && ListRowPainter::isInteractive(*content);
    if (!pressRow(index))
        return;
    // Recorded once the callbacks are over; the release compares its own position with these two.
    _pressedRow = index;
    _pressedPart = onPart ? part : CellPartRef{};
    update();
}

void DatasListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF position = event->position();
    const int index = indexAt(position);
    if (index < 0) {
        takeFocus();
        return;
    }
    const Described &d = described(index);
    const CellPartRef part =
        ListRowPainter::partAt(d.row, d.geometry, position - rowRect(index).topLeft());
    const CellPart *content = ListRowPainter::part(d.row, part);
    if (content && ListRowPainter::isInteractive(*content)) {
        // A second press on a button or an icon presses it again.
        mousePressEvent(event);
        return;
    }
    QPointer<DatasListView> alive(this);
    if (!pressRow(index))
        return;
    // Set before the remaining callbacks, since the list may be gone after them. The release that
    // ends the double click reads the flag and does nothing more.
    _doubleClicked = true;
    _pressedRow = index;
    _pressedPart = {};
    // The row content's double tap: the row again, then its validation.
    if (!pressRow(index))
        return;
    if (const auto onValidateIndex = _options.onValidateIndex)
        onValidateIndex(index);
}

void DatasListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The press state is taken and cleared before any early return, so a cancelled press cannot
    // leak into the next release.
    const int pressedRow = std::exchange(_pressedRow, -1);
    const CellPartRef pressedPart = std::exchange(_pressedPart, {});
    const bool doubleClicked = std::exchange(_doubleClicked, false);
    if (pressedRow < 0)
        return;
    update();
    const QPointF position = event->position();
    // The press reported the row already: only a pressed icon or button acts on the release.
    if (indexAt(position) != pressedRow || doubleClicked || !pressedPart.isValid())
        return;
    // The description may have been renewed by the press's reports: act on the current one.
    const Described &d = described(pressedRow);
    const QPointF local = position - rowRect(pressedRow).topLeft();
    // Sliding off the part before releasing cancels the press.
    if (ListRowPainter::partAt(d.row, d.geometry, local) != pressedPart)
        return;
    if (const CellPart *part = ListRowPainter::part(d.row, pressedPart)) {
        // The action is held in a local and called last: it may renew the row behind `d` and
        // `part`, or delete the list.
        if (const auto action = ListRowPainter::pressActionOf(*part))
            action();
    }
}

void DatasListView::mouseMoveEvent(QMouseEvent *event)
{
    updatePointer(event->position());
}

void DatasListView::leaveEvent(QEvent *event)
{
    IndexedScrollView::leaveEvent(event);
    _hoveredRow = -1;
    _hoveredPart = {};
    update();
}

// Finds the row and part under the pointer, and repaints only when one of them differs from the
// last move.
void DatasListView::updatePointer(QPointF position)
{
    const int index = indexAt(position);
    CellPartRef part;
    if (index >= 0) {
        const Described &d = described(index);
        part = ListRowPainter::partAt(d.row, d.geometry, position - rowRect(index).topLeft());
    }
    if (index == _hoveredRow && part == _hoveredPart)
        return;
    _hoveredRow = index;
    _hoveredPart = part;
    if (index >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

bool DatasListView::event(QEvent *event)
{
    // Losing the focus forgets the part reached, so the keyboard starts again from the row itself
    // when it comes back.
    if (event->type() == QEvent::FocusOut) {
        _keyboardPart = {};
        update();
    }
    // Space and Enter press the part the keyboard reached; without one, Enter keeps its own.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        (keyboardPart().isValid() || _keys.isDown()) &&
        _keys.handle(event, true, [this] { pressKeyboardPart(); }))
        return true;
    // `QWidget::event` would use Tab to move the focus before `keyPressEvent` sees it, so it is
    // caught here. Shift with Tab counts as Backtab. The key is consumed even when no callback is
    // set.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            key->accept();
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (const auto onKey = back ? _options.onBacktabKey : _options.onTabKey)
                onKey();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const QPoint position = static_cast<QHelpEvent *>(event)->pos();
        const int index = indexAt(position);
        if (index >= 0) {
            const Described &d = described(index);
            const QPointF origin = rowRect(index).topLeft();
            const CellPartRef ref = ListRowPainter::partAt(d.row, d.geometry, position - origin);
            const CellPart *part = ListRowPainter::part(d.row, ref);
            const QString text = part ? ListRowPainter::tooltipOf(*part) : QString();
            if (!text.isEmpty()) {
                // The hit test above uses row-relative coordinates; the tooltip needs the part's
                // area in widget coordinates, hence the shift back by `origin`.
                const QRectF area = d.geometry.cells[std::size_t(ref.cell)]
                                        .parts[std::size_t(ref.part)]
                                        .rect.translated(origin);
                ZuTooltip::showText(this, text, area.toAlignedRect());
                return true;
            }
        }
        ZuTooltip::hideText();
        // Leaving the event unaccepted lets Qt offer it to the parent widget, although it was
        // handled here.
        event->ignore();
        return true;
    }
    return IndexedScrollView::event(event);
}

void DatasListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        event->accept();
        // The check is needed by `moveKey`, which assumes a controller with at least one row. The
        // key is accepted even for an empty list, so it does not go on to a parent.
        if (_controller && _controller->isNotEmpty())
            moveKey(event->key());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // Space opens the selected row as Enter does (a part reached takes it first).
        event->accept();
        // Kept before `onEnterKey` runs, since that callback may change the selection; the row
        // validated is the one selected when the key was pressed.
        const int index = _selectedIndex;
        QPointer<DatasListView> alive(this);
        if (const auto onEnterKey = _options.onEnterKey)
            onEnterKey();
        if (!alive)
            return;
        if (const auto onValidateIndex = _options.onValidateIndex)
            onValidateIndex(index);
        return;
    }
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        event->accept();
        stepKeyboardPart(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    case Qt::Key_Menu:
        event->accept();
        openRowMenuByKey();
        return;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier) {
            event->accept();
            openRowMenuByKey();
            return;
        }
        // Plain F10 is not used here and is left to the parent.
        event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
}

std::vector<CellPartRef> DatasListView::rowActions(int index)
{
    // The selected index may lie past the end when the data shrank after the last `setOptions`.
    if (!_controller || index < 0 || index >= _controller->length())
        return {};
    return ListRowPainter::interactiveParts(described(index).row);
}

// The stored part is checked at each call instead of being reset by `setOptions`, so a rebuild
// that keeps the selected id and the part also keeps the keyboard's place.
CellPartRef DatasListView::keyboardPart()
{
    // Only while its row is still the selected one and the part still reacts (a sent request's
    // button is gone).
    if (!_keyboardPart.isValid() || _keyboardPartId != _selectedId || _selectedIndex < 0)
        return {};
    const std::vector<CellPartRef> actions = rowActions(_selectedIndex);
    if (std::find(actions.begin(), actions.end(), _keyboardPart) == actions.end())
        return {};
    return _keyboardPart;
}

// Moves among the interactive parts of the selected row, without wrapping. With two parts, Right
// goes from the row (-1) to 0, then 1, and stays there; Left goes back down to -1. With no parts
// both clamp limits are -1, so the row itself stays current.
void DatasListView::stepKeyboardPart(int step)
{
    const std::vector<CellPartRef> actions = rowActions(_selectedIndex);
    const CellPartRef current = keyboardPart();
    const auto at = std::find(actions.begin(), actions.end(), current);
    // -1: the row itself, before its first part.
    const int from = at == actions.end() ? -1 : static_cast<int>(at - actions.begin());
    const int to = std::clamp(from + step, -1, static_cast<int>(actions.size()) - 1);
    _keyboardPart = to < 0 ? CellPartRef{} : actions[std::size_t(to)];
    // Ties the part to this id, so that it stops counting when another row is selected.
    _keyboardPartId = _selectedId;
    update();
    KitAccessibility::tellFocusMoved(this);
}

void DatasListView::pressKeyboardPart()
{
    const CellPartRef reached = keyboardPart();
    if (reached.isValid())
        pressPart(_selectedIndex, reached);
}

void DatasListView::pressPart(int index, CellPartRef part)
{
    // The bounds are checked again because the caller's index may be older than the current rows.
    if (!part.isValid() || !_controller || index < 0 || index >= _controller->length())
        return;
    const Described &d = described(index);
    if (const CellPart *found = ListRowPainter::part(d.row, part)) {
        if (const auto action = ListRowPainter::pressActionOf(*found))
            action();
    }
}

void DatasListView::openRowMenuByKey()
{
    if (_selectedIndex < 0 || !_controller || _selectedIndex >= _controller->length())
        return;
    // Must come before `rowRect`: scrolling moves the row, and the menu is placed from its
    // rectangle, 20 px in from its left and at its bottom edge.
    scrollCheck(_selectedIndex);
    const QRectF row = rowRect(_selectedIndex);
    openRowMenu(_selectedIndex, mapToGlobal(QPointF(row.left() + 20, row.bottom())));
}

// Turns a navigation key into a target id. The caller guarantees a non-empty controller, so `last`
// is at least 0 and the clamp below has valid limits.
void DatasListView::moveKey(int key)
{
    const int last = _controller->length() - 1;
    // The selection is still where the grid last saw it: step from its index. Otherwise (no
    // selection, or an id the rows do not hold) the data set's navigation decides.
    const bool known = _selectedIndex >= 0 && _selectedIndex <= last &&
                       _controller->idOfIndex(_selectedIndex) == _selectedId;
    const auto step = [&](int delta) {
        // Stepping by index also works where neighbouring rows share an id. With 50 rows, index 47
        // and a page of 10, the target 57 is clamped to 49.
        if (known) {
            const int target = std::clamp(_selectedIndex + delta, 0, last);
            moveTo(_controller->idOfIndex(target), target);
        } else {
            // `delta` carries the direction, while both calls take a positive count. The resulting
            // index is unknown, so -1 makes `moveTo` look it up.
            moveTo(delta > 0 ? _controller->nextId(_selectedId, delta)
                             : _controller->priorId(_selectedId, -delta),
                   -1);
        }
    };
    switch (key) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_PageUp:
        step(-pageStep());
        break;
    case Qt::Key_PageDown:
        step(pageStep());
        break;
    case Qt::Key_Home:
        moveTo(_controller->getFirstId(), 0);
        break;
    case Qt::Key_End:
        moveTo(_controller->getLastId(), last);
        break;
    default:
        break;
    }
}

// Reports the new id, then scrolls to its row. `indexHint` is the expected index, or -1 when
// unknown, in which case the earlier hint stays.
void DatasListView::moveTo(qint64 id, int indexHint)
{
    QPointer<DatasListView> alive(this);
    if (indexHint >= 0)
        _indexHint = indexHint;
    if (const auto onSelectId = _options.onSelectId)
        onSelectId(id);
    // The callback may have deleted the list, removed the controller or emptied the rows.
    if (!alive || !_controller || _controller->isEmpty())
        return;
    _movePending = true;
    // The hint is checked again after the callback, as the rows may have changed; if it no longer
    // holds this id, the row is searched for.
    const int index = indexHint >= 0 && _controller->idOfIndex(indexHint) == id
                          ? indexHint
                          : _controller->indexOfId(id);
    // The scroll check runs once per move.
    if (std::exchange(_movePending, false))
        scrollCheck(index);
}

// Opens one menu at a time; with no items, or while a menu is still there, the request is dropped.
void DatasListView::openRowMenu(int index, QPointF globalPosition)
{
    if (_menuItems.isEmpty() || _menu)
        return;
    // The popup lives in the top-level window, so the global position is converted to that
    // window's coordinates.
    QWidget *main = window();
    _menu = ZuMenuPopup::create(main, {.items = _menuItems,
                                       .start = main->mapFromGlobal(globalPosition),
                                       .position = zuMenuPosition::belowright,
                                       .rememberedIndex = _rememberedMenuIndex.value(index, 0)});
    // Runs when the menu ends, with no value when nothing was chosen. `_menu` is cleared first, so
    // that a callback may open another menu.
    _menu->onFinished = [this, index](std::optional<zuMenuChoice> choice) {
        _menu = nullptr;
        if (!choice)
            return;
        // The choice is remembered by row index, not by id: the next menu at this position starts
        // on it, whichever row is there by then.
        _rememberedMenuIndex.insert(index, choice->index);
        // The row is fetched now, not when the menu opened, because the data may have changed
        // meanwhile. If the index no longer holds a row, the choice is not reported.
        const std::optional<DataRow> row =
            _controller ? _controller->dataOfIndex(index) : std::nullopt;
        if (!row)
            return;
        if (const auto onMenuSelection = _options.onMenuSelection)
            onMenuSelection(*row, choice->item.key);
    };
    // Opened last, once `onFinished` is in place to receive the result.
    _menu->open();
}

void DatasListView::focusInEvent(QFocusEvent *event)
{
    IndexedScrollView::focusInEvent(event);
    if (const auto onFocusChange = _options.onFocusChange)
        onFocusChange(true);
    // The focus ring depends on `hasFocus()`, so gaining the focus needs a repaint.
    update();
    // Its row is the keyboard's place, told after the grid itself.
    KitAccessibility::tellFocusMovedAfterFocusIn(this);
}

void DatasListView::focusOutEvent(QFocusEvent *event)
{
    IndexedScrollView::focusOutEvent(event);
    if (const auto onFocusChange = _options.onFocusChange)
        onFocusChange(false);
    // Removes the focus ring.
    update();
}
