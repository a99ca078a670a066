// The suggestion engine of InputTextAutoComplete: matching, the floating list and its geometry,
// the highlighted row and its scrolling, the choice.

#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"

#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/field/InputDelay.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int scrollMs = 200;
constexpr int rowsAround = 5;
constexpr int windowBottomRoom = 20;
constexpr int belowRowRoom = 30;
} // namespace

// Searches again and shows the result. Without keyboard focus in the editor the query is empty,
// while the field's text still goes to find as the second argument. A list is created only when
// there is something to show; one that is already open is reused, even when the new result is
// empty.
void InputTextAutoComplete::updateOverlay(bool fullList)
{
    _fullList = fullList;
    const QString holder = _editor->text();
    const QString query = _editor->hasFocus() ? holder : QString();
    _suggestions = _items.find(query, holder, fullList);
    _highlight = 0;
    // The row whose label equals the field's text starts highlighted: with labels A, B, C and the
    // text B this gives 1. Without a match it stays 0, and of equal labels the first wins.
    for (qsizetype i = 0; i < _suggestions.size(); ++i) {
        if (_suggestions.at(i).value2.toString() == holder) {
            _highlight = static_cast<int>(i);
            break;
        }
    }
    if (!_overlay && !_suggestions.isEmpty() &&
        (!query.isEmpty() || fullList || !_options.editable)) {
        _overlay = new SuggestionOverlay(contentRow());
        _overlay->setRowPainter(
            [this](QPainter &painter, const QRect &rect, int index, bool highlighted) {
                paintRow(painter, rect, index, highlighted);
            });
        _overlay->setRowText([this](int index) {
            return index >= 0 && index < _suggestions.size()
                       ? _suggestions.at(index).value2.toString()
                       : QString();
        });
        // The clicked row need not be the highlighted one, and selectSuggestion reads _highlight,
        // so the highlight has to move first.
        _overlay->onRowClicked = [this](int row) {
            _highlight = row;
            selectSuggestion();
        };
        _overlay->onPointerInside = [this](bool inside) { _pointerOverList = inside; };
        _overlay->onPressOutside = [this](QWidget *target) {
            if (_overlay && !pressIsOurs(target))
                removeList();
        };
        _overlay->setWatchPressesOutside(true);
        // Keeps overlayHeight from returning 0 for a read-only field that does not hold the focus.
        if (!_options.editable)
            _hoverOpen = true;
    }
    if (_overlay)
        refreshOverlay();
    kit::delayed(this, 10, [this] {
        if (_overlay)
            refreshOverlay();
        rebuild();
    });
    kit::delayed(this, scrollMs, [this] {
        if (_overlay)
            checkMoveToIndex();
    });
}

void InputTextAutoComplete::refreshOverlay()
{
    if (!_overlay)
        return;
    _overlay->setName(caption());
    _overlay->setRows(static_cast<int>(_suggestions.size()), _highlight);
    _overlay->setPlacement(overlayLocation(), QSize(overlayWidth(), overlayHeight()));
}

// The list has height only while something holds it open: the focus, _hoverOpen, the pointer on
// the arrow, or _hasFocus when focusEnabled is off. Otherwise an existing overlay is placed with
// height 0.
int InputTextAutoComplete::overlayHeight() const
{
    if (!focused() && !_hoverOpen && !_pointerOverArrow && (_options.focusEnabled || !_hasFocus))
        return 0;
    const int n = static_cast<int>(_suggestions.size());
    return std::min(n, maxLinesVisible) * rowHeight;
}

int InputTextAutoComplete::overlayWidth() const
{
    int width = _options.editable ? _editor->width() : _valueText->width();
    if (_items.isNotEmpty())
        width += _arrowTurn->width();
    return width;
}

// In a window 600 high with the row at 300, a list of 300 gives 300 + 300 + 30 = 630, more than
// 580, so it goes above at y = -300. A list of 200 gives 530 and stays below at listOffset.
QPoint InputTextAutoComplete::overlayLocation() const
{
    const int height = overlayHeight();
    const int top = contentRow()->mapTo(window(), QPoint(0, 0)).y();
    if (top + height + belowRowRoom > window()->height() - windowBottomRoom)
        return {0, -height};
    return {0, listOffset};
}

void InputTextAutoComplete::removeList()
{
    _pointerOverList = false;
    _fullList = false;
    // With the pointer still on the control the hover state survives the removal, so a list
    // created later can have height without the focus.
    _hoverOpen = _pointerOverControl;
    _suggestions.clear();
    if (_overlay) {
        _overlay->dismiss();
        _overlay = nullptr;
    }
    rebuild();
}

void InputTextAutoComplete::selectSuggestion()
{
    if (_suggestions.isEmpty())
        return;
    // The callback and the builds below may end in the deletion of this widget, so alive is tested
    // before members are touched again.
    QPointer<InputTextAutoComplete> alive(this);
    _selecting = true;
    // Taken by value, because the callback may lead to a new search or to removeList, which
    // replace or clear _suggestions. The clamp keeps a highlight outside the current rows from
    // reading past the list.
    const dataCoupleDynamic chosen =
        _suggestions.at(std::clamp<int>(_highlight, 0, static_cast<int>(_suggestions.size()) - 1));
    const QString key = chosen.value1.toString();
    const QString label = chosen.value2.toString();
    _options.inputkey = key;
    _currentKey = key;
    _text = label;
    _editor->setEditorText(label);
    // Calling a local copy keeps the running function alive even if the owner replaces _onChanged
    // from inside it.
    if (const auto onChanged = _onChanged) {
        onChanged(key, label);
        if (!alive)
            return;
    }
    _selecting = false;
    // What the choice changed (an error answered) is told before the keyboard's place comes
    // back from the list to the field.
    flushBuild();
    if (!alive)
        return;
    removeList();
    if (!alive || !_options.editable)
        return;
    flushBuild();
    if (alive)
        _editor->setFocus(Qt::OtherFocusReason);
}

void InputTextAutoComplete::moveHighlight(int index)
{
    _highlight = index;
    refreshOverlay();
    checkMoveToIndex();
}

// Scrolls only when the highlighted row lies outside the view, and then five rows further than
// needed. With ten rows in view, visible is nine rows; moving down to row 12 from offset 0 scrolls
// to (12 + 5) - 9 = 8 rows, which leaves row 17 at the bottom.
void InputTextAutoComplete::checkMoveToIndex()
{
    if (_suggestions.isEmpty() || !_overlay || !_overlay->isLaidOut())
        return;
    const int top = _highlight * rowHeight;
    const qreal offset = _overlay->scrollOffset();
    const int visible = overlayHeight() - rowHeight;
    if (top < offset)
        _overlay->animateScrollTo(top - rowsAround * rowHeight, scrollMs);
    if (top > offset + visible)
        _overlay->animateScrollTo((_highlight + rowsAround) * rowHeight - visible, scrollMs);
}

void InputTextAutoComplete::paintRow(QPainter &painter, const QRect &rect, int index,
                                     bool highlighted) const
{
    // The overlay asks by index, and _suggestions can have shrunk since it was last told the row
    // count.
    if (index < 0 || index >= _suggestions.size())
        return;
    SuggestionOverlay::paintRowBackground(painter, rect, highlighted);
    SuggestionOverlay::paintTextCell(painter, rect, _suggestions.at(index).value2.toString(),
                                     highlighted);
}

bool InputTextAutoComplete::pressIsOurs(QWidget *target) const
{
    // The field's own switches (the arrow, or the whole read-only field) open and close the
    // list themselves.
    const QWidget *own = _options.editable ? static_cast<const QWidget *>(_arrowTurn)
                                           : static_cast<const QWidget *>(this);
    return target == own || own->isAncestorOf(target);
}

SuggestionOverlay *InputTextAutoComplete::overlay() const
{
    return _overlay;
}
