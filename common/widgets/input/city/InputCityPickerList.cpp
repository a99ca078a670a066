// The suggestion list of InputCityPicker: search, the floating list and its geometry, the
// highlighted row and its scrolling, the choice.

#include "common/widgets/input/city/InputCityPicker.h"

#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int cityScrollMs = 500;
constexpr int cityWindowBottomRoom = 20;
constexpr int cityBelowRowRoom = 30;
} // namespace

SuggestionOverlay *InputCityPicker::overlay() const
{
    return _overlay;
}

// Searches with the text of whichever box has the keyboard; with neither focused the query is
// empty. An empty query never creates a list, but an overlay that is already open stays and takes
// the new rows, even if there are none.
void InputCityPicker::updateOverlay()
{
    _highlight = 0;
    QString query;
    if (_postcodeBox->hasFocus())
        query = _postcodeBox->text();
    else if (_cityBox->hasFocus())
        query = _cityBox->text();
    _suggestions = _cities.find(query);
    if (!_overlay && !_suggestions.isEmpty() && !query.isEmpty()) {
        _overlay = new SuggestionOverlay(contentRow());
        _overlay->setRowPainter(
            [this](QPainter &painter, const QRect &rect, int index, bool highlighted) {
                paintRow(painter, rect, index, highlighted);
            });
        // The text of a row joins both values, such as "75001 Paris".
        _overlay->setRowText([this](int index) {
            if (index < 0 || index >= _suggestions.size())
                return QString();
            const AddressCityModel &city = _suggestions.at(index);
            return city.postcode + u' ' + city.title;
        });
        _overlay->onRowClicked = [this](int row) {
            _highlight = row;
            selectSuggestion();
        };
        // While this is set, setFocusState ignores focus changes and build keeps the suggestions.
        _overlay->onPointerInside = [this](bool inside) { _pointerOverList = inside; };
    }
    if (_overlay) {
        _highlight = 0;
        refreshOverlay();
        checkMoveToIndex();
    }
}

void InputCityPicker::refreshOverlay()
{
    if (!_overlay)
        return;
    // _listWidth is 0 until a build has measured the visible boxes; until then the list takes the
    // width of the content row.
    const int width = _listWidth > 0 ? _listWidth : contentRow()->width();
    // A picker shown under a caption of its own has none: its list is named by what it offers.
    _overlay->setName(caption().isEmpty() ? QStringLiteral("Communes") : caption());
    _overlay->setRows(static_cast<int>(_suggestions.size()), _highlight);
    _overlay->setPlacement(overlayLocation(), QSize(width, overlayHeight()));
}

// Four suggestions give 4 * 30 = 120; twenty-five are capped at ten rows, 300, and the rest is
// reached by scrolling.
int InputCityPicker::overlayHeight() const
{
    if (!_hasFocus || _suggestions.isEmpty())
        return 0;
    return static_cast<int>(std::min<qsizetype>(_suggestions.size(), maxLinesVisible)) * rowHeight;
}

// In a window 800 high with the row at 500, ten rows give 500 + 300 + 30 = 830, more than 780, so
// the list goes above at y = -300. Four rows give 650 and open below at 25.
QPoint InputCityPicker::overlayLocation() const
{
    const int height = overlayHeight();
    const int top = contentRow()->mapTo(window(), QPoint(0, 0)).y();
    if (top + height + cityBelowRowRoom > window()->height() - cityWindowBottomRoom)
        return {0, -height};
    return {0, listOffset};
}

void InputCityPicker::removeList()
{
    // Left set after the list is gone, this flag would make setFocusState drop later focus
    // changes.
    _pointerOverList = false;
    _suggestions.clear();
    if (_overlay) {
        _overlay->dismiss();
        _overlay = nullptr;
    }
    rebuild();
}

void InputCityPicker::selectSuggestion()
{
    if (_suggestions.isEmpty())
        return;
    QPointer<InputCityPicker> alive(this);
    // Makes both text handlers return early. Otherwise writing the commune could fill in and
    // report its first postal code instead of the chosen one.
    _selecting = true;
    // A copy, since the owner's callback may cause _suggestions to be cleared or replaced while
    // the values are still in use.
    const AddressCityModel chosen =
        _suggestions.at(std::clamp<int>(_highlight, 0, static_cast<int>(_suggestions.size()) - 1));
    _code = _options.useshortcode ? chosen.shortcode : chosen.code;
    _postcode = chosen.postcode;
    _city = chosen.title;
    _cityBox->setEditorText(chosen.title);
    _postcodeBox->setEditorText(chosen.postcode);
    if (const auto onChanged = _onChanged) {
        onChanged(_code, _postcode, _city);
        if (!alive)
            return;
    }
    _selecting = false;
    // What the choice changed (an error answered) is told before the keyboard's place comes
    // back from the list to the field.
    flushBuild();
    if (!alive)
        return;
    // The list stays, with no rows, until the picker loses the focus.
    _suggestions.clear();
    // With no suggestions the height becomes 0; typing again fills this same overlay.
    refreshOverlay();
}

void InputCityPicker::moveHighlight(int index)
{
    _highlight = index;
    refreshOverlay();
    checkMoveToIndex();
}

// Scrolls just far enough to bring the row into view. With ten rows showing, visible is 300 - 30 =
// 270; row 12 starts at 360, so from offset 0 the list scrolls to 360 - 270 = 90 and row 12
// becomes the last one shown.
void InputCityPicker::checkMoveToIndex()
{
    if (_suggestions.isEmpty() || !_overlay || !_overlay->isLaidOut())
        return;
    const int top = _highlight * rowHeight;
    const qreal offset = _overlay->scrollOffset();
    const int visible = overlayHeight() - rowHeight;
    if (top < offset)
        _overlay->animateScrollTo(top, cityScrollMs);
    if (top > offset + visible)
        _overlay->animateScrollTo(top - visible, cityScrollMs);
}

void InputCityPicker::paintRow(QPainter &painter, const QRect &rect, int index,
                               bool highlighted) const
{
    if (index < 0 || index >= _suggestions.size())
        return;
    const AddressCityModel &city = _suggestions.at(index);
    SuggestionOverlay::paintRowBackground(painter, rect, highlighted);
    // The postal code and the commune share the width as the two boxes do (1 to flexTitle).
    const int shares = 1 + std::max(1, _options.flexTitle);
    // A row 421 wide with flexTitle 3 gives (421 - 21) / 4 = 100 for the postal code, and the
    // title starts at 121 with 300. What the integer division drops goes to the title cell.
    const int postcodeWidth = std::max(0, rect.width() - boxGap) / shares;
    const QRect postcodeCell(rect.left(), rect.top(), postcodeWidth, rect.height());
    const QRect titleCell(postcodeCell.right() + 1 + boxGap, rect.top(),
                          rect.right() - postcodeCell.right() - boxGap, rect.height());
    SuggestionOverlay::paintTextCell(painter, postcodeCell, city.postcode, highlighted);
    SuggestionOverlay::paintTextCell(painter, titleCell, city.title, highlighted);
}
