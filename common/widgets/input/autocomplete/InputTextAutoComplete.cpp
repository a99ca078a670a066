#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/field/InputDelay.h"
#include "common/widgets/input/suggestions/SuggestionKeys.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal arrowSize = 22;
constexpr int arrowTurnMs = 300;
constexpr QRgb arrowOverDefault = 0xFF2196F3;
constexpr QRgb autoCompleteHintColor = 0xFFB4B4B4;

} // namespace

InputTextAutoComplete::InputTextAutoComplete(InputDecorationTypes decorationType, bool error,
                                             QString errorText, bool globalFocus, bool hasFocus,
                                             QString text, AutoCompleteItems items,
                                             QString labelText, OnChanged onChanged,
                                             OnFocusedChange onFocusedChange, Options options,
                                             QWidget *parent)
    : DecoratedField({.inputDecorationType = decorationType, .labelText = labelText}, parent)
    , _decorationType(decorationType)
    , _error(error)
    , _errorText(std::move(errorText))
    , _globalFocus(globalFocus)
    , _hasFocus(hasFocus)
    , _text(std::move(text))
    , _items(std::move(items))
    , _labelText(std::move(labelText))
    , _onChanged(std::move(onChanged))
    , _onFocusedChange(std::move(onFocusedChange))
    , _options(std::move(options))
{
    _currentKey = _options.inputkey;

    _editor = new FieldLineEdit(contentRow());
    _editor->setHint(QString(), autoCompleteHintColor, decorationTheme::hintFontSize);
    _editor->installEventFilter(this);
    connect(_editor, &FieldLineEdit::textChange, this, &InputTextAutoComplete::onTextChange);

    ZuText::Options value{.margin = QMargins(), .padding = QMargins()};
    value.circleVisible = false;
    value.circleRippleVisible = false;
    value.maxLines = 1;
    _valueText = new ZuText(QString(), value, contentRow());
    _valueText->setMinimumHeight(_editor->sizeHint().height());

    _arrow = new ZuIcon(Glyphs::keyboardArrowDown, std::nullopt, arrowSize,
                        {.circleRippleVisible = false,
                         .circleVisible = false,
                         .onEnter = [this](const ZuPointerEvent &) { _pointerOverArrow = true; },
                         .onExit = [this](const ZuPointerEvent &) { _pointerOverArrow = false; },
                         .onTap =
                             [this] {
                                 _pointerOverArrow = true;
                                 switchList();
                             },
                         .tooltip = QStringLiteral("Sélection")});
    _arrow->setFocusPolicy(Qt::NoFocus);
    _arrowTurn = new ZuAnimatedRotation(_arrow, arrowTurnMs, false, 0, {}, contentRow());

    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    row->addWidget(_editor, 1);
    row->addWidget(_valueText, 1, Qt::AlignVCenter);
    row->addWidget(_arrowTurn, 0, Qt::AlignVCenter);

    installEventFilter(this);
    setGestures({.onTap = [this] { onTap(); },
                 .onEnter =
                     [this](const ZuPointerEvent &) {
                         _pointerOverControl = true;
                         if (!_options.editable) {
                             _hoverOpen = true;
                             rebuild();
                         }
                     },
                 .onExit =
                     [this](const ZuPointerEvent &) {
                         _pointerOverControl = false;
                         if (!_options.editable && _suggestions.isEmpty()) {
                             _hoverOpen = false;
                             rebuild();
                         }
                     }});

    _editor->setEditorText(_text);
    updateOverlay();
    buildNow();
}

InputTextAutoComplete::~InputTextAutoComplete()
{
    _editor->removeEventFilter(this);
    disconnect(_editor, nullptr, this, nullptr);
    delete _overlay;
}

void InputTextAutoComplete::setOptions(InputDecorationTypes decorationType, bool error,
                                       QString errorText, bool globalFocus, bool hasFocus,
                                       QString text, AutoCompleteItems items, QString labelText,
                                       OnChanged onChanged, OnFocusedChange onFocusedChange,
                                       Options options)
{
    _decorationType = decorationType;
    _error = error;
    _errorText = std::move(errorText);
    _globalFocus = globalFocus;
    _hasFocus = hasFocus;
    _text = std::move(text);
    _items = std::move(items);
    _labelText = std::move(labelText);
    _onChanged = std::move(onChanged);
    _onFocusedChange = std::move(onFocusedChange);
    _options = std::move(options);
    rebuild();
}

bool InputTextAutoComplete::focused() const
{
    if (!_options.focusEnabled)
        return false;
    return _globalFocus ? _hasFocus : _ownFocus;
}

QRgb InputTextAutoComplete::iconColor() const
{
    if (_options.iconOverColor && _hoverOpen && !_options.editable)
        return *_options.iconOverColor;
    return _options.iconColor.value_or(vellInputUtils::getThemeTextStyle().color);
}

QRgb InputTextAutoComplete::textColor() const
{
    if (_options.textOverColor && _hoverOpen)
        return *_options.textOverColor;
    return _options.textColor.value_or(vellInputUtils::getThemeTextStyle().color);
}

void InputTextAutoComplete::requestFocus()
{
    if (_options.editable) {
        if (!_editor->hasFocus())
            _editor->setFocus(Qt::OtherFocusReason);
    } else if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
}

QWidget *InputTextAutoComplete::focusTarget()
{
    return _options.editable ? static_cast<QWidget *>(_editor) : this;
}

void InputTextAutoComplete::build()
{
    const Options &o = _options;
    // 1. The first build takes the owner's focus flag.
    if (firstBuild()) {
        endFirstBuild();
        if (_hasFocus)
            requestFocus();
    }
    // 2. A field that lost the focus shows no list.
    if (o.focusEnabled && !focused() && !(_pointerOverList && _pointerOverArrow))
        _suggestions.clear();
    // 3. The owner's text and key, unless the text changed since the last build.
    if (!_changedInside) {
        if (_editor->text() != _text)
            _editor->setEditorText(_text);
        if (_currentKey != o.inputkey)
            _currentKey = o.inputkey;
    }
    // 4. The decoration.
    syncLabel(_labelText);
    syncStyle(_decorationType);
    syncError(_error, _errorText);
    // 5.
    _changedInside = false;

    // 6. The row: the value area, then the arrow when there are items.
    setFocusPolicy(o.editable ? Qt::NoFocus : Qt::StrongFocus);
    _editor->setVisible(o.editable);
    _valueText->setVisible(!o.editable);
    if (!o.editable) {
        const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
        ZuText::Options value = _valueText->options();
        value.textColor = textColor();
        value.textFontSize = theme.fontSize;
        value.textFontWeight = theme.fontWeight;
        value.textFontStyle = theme.fontStyle;
        _valueText->setOptions(_text, std::move(value));
    }
    _arrowTurn->setVisible(_items.isNotEmpty());
    ZuIcon::Options arrow = _arrow->options();
    arrow.iconColorOver = o.iconOverColor.value_or(arrowOverDefault);
    _arrow->setOptions(Glyphs::keyboardArrowDown, iconColor(), arrowSize, std::move(arrow));
    _arrowTurn->setOptions(arrowTurnMs, overlayHeight() > 0, 0, {});

    const bool bare = _decorationType == InputDecorationTypes::none;
    const FieldDecoration look = decoration().get();
    const QMargins outer = bare ? QMargins() : o.margin.value_or(defaultInputPadding);
    QMargins inner = o.padding.value_or(QMargins());
    if (!o.editable && !o.focusEnabled) {
        // The value's ring and its gap lie round the row, inside the field: the room the frame
        // leaves there is completed.
        const QMargins around = outer + look.contentPadding + inner;
        inner += QMargins(std::max(0, valueRingRoom - around.left()),
                          std::max(0, valueRingRoom - around.top()),
                          std::max(0, valueRingRoom - around.right()),
                          std::max(0, valueRingRoom - around.bottom()));
    }
    setFrameLook({.decoration = look,
                  .focused = focused(),
                  .empty = _editor->text().isEmpty(),
                  .enabled = true,
                  .padding = outer,
                  .innerPadding = inner});
    if (_overlay)
        refreshOverlay();
}

void InputTextAutoComplete::setFocusState(bool value)
{
    if (firstBuild() || !_options.focusEnabled || _pointerOverList)
        return;
    QPointer<InputTextAutoComplete> alive(this);
    if (_globalFocus)
        _hasFocus = value;
    else
        _ownFocus = value;
    rebuild();
    if (!alive)
        return;
    if (value)
        requestFocus();
    if (!focused() && !_pointerOverArrow && _overlay)
        removeList();
    if (!alive)
        return;
    if (const auto onFocusedChange = _onFocusedChange)
        onFocusedChange(focused());
}

void InputTextAutoComplete::onFocusChanged()
{
    if (firstBuild())
        return;
    const bool has = hasFocus();
    // A click on the arrow must not close the list through the focus it moves.
    if (_pointerOverArrow && !(has && !focused()))
        return;
    setFocusState(has);
}

void InputTextAutoComplete::onInputFocusChanged()
{
    if (firstBuild())
        return;
    const bool has = _editor->hasFocus();
    if (_pointerOverArrow && !(has && !focused()))
        return;
    setFocusState(has);
}

void InputTextAutoComplete::frameFocusChanged(bool)
{
    if (!_options.editable) {
        update(); // its ring
        onFocusChanged();
    }
}

void InputTextAutoComplete::onTextChange()
{
    _changedInside = true;
    if (firstBuild() || _selecting)
        return;
    QPointer<InputTextAutoComplete> alive(this);
    if (focused())
        checkOnChanged();
    if (alive && _editor->hasFocus())
        updateOverlay();
}

void InputTextAutoComplete::checkOnChanged()
{
    const QString text = _editor->text();
    if (const auto onChanged = _onChanged)
        onChanged(_items.key(text), text);
}

void InputTextAutoComplete::switchList()
{
    QPointer<InputTextAutoComplete> alive(this);
    requestFocus();
    if (!alive)
        return;
    if (!_suggestions.isEmpty()) {
        _fullList = false;
        removeList();
    } else {
        kit::delayed(this, 10, [this] { updateOverlay(true); });
    }
    if (alive)
        rebuild();
}

void InputTextAutoComplete::onTap()
{
    QPointer<InputTextAutoComplete> alive(this);
    setFocusState(true);
    if (alive && !_options.editable && _items.isNotEmpty())
        switchList();
}

bool InputTextAutoComplete::handleKey(QKeyEvent *event)
{
    // Up and Down are kept from the line edit even without suggestions; Home and End then move
    // its caret.
    constexpr SuggestionKeys keys{.arrowsKeptWhenEmpty = true, .pageRows = maxLinesVisible};
    const bool open = !_suggestions.isEmpty();
    // A read-only drop-down has no text to type: Space opens and picks as Enter does.
    const int key =
        !_options.editable && event->key() == Qt::Key_Space ? int(Qt::Key_Return) : event->key();
    const SuggestionKeys::Action action =
        keys.of(key, _highlight, static_cast<int>(_suggestions.size()));
    switch (action.kind) {
    case SuggestionKeys::Kind::passed:
        return false;
    case SuggestionKeys::Kind::kept:
        break;
    case SuggestionKeys::Kind::move:
        moveHighlight(action.highlight);
        break;
    case SuggestionKeys::Kind::enter:
        if (open)
            selectSuggestion();
        else
            updateOverlay(true);
        break;
    case SuggestionKeys::Kind::escape:
        if (open) {
            removeList();
            rebuild();
        }
        break;
    }
    return true;
}

void InputTextAutoComplete::paintEvent(QPaintEvent *event)
{
    DecoratedField::paintEvent(event);
    // A read-only drop-down whose decoration shows no focus (the calendar's month and year)
    // rings its value while it holds the keyboard focus, inside its own bounds.
    if (_options.editable || focused() || !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's inner edge `valueRingGap` away from the row.
    const qreal room = valueRingRoom;
    const QRectF box =
        QRectF(contentRow()->geometry()).adjusted(-room, -room, room, room).intersected(rect());
    kit::paintFocusRing(painter, box, 4);
}

bool InputTextAutoComplete::eventFilter(QObject *watched, QEvent *event)
{
    const bool handle = watched == this ? !_options.editable : watched == _editor;
    if (handle) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (handleKey(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == _editor)
                onInputFocusChanged();
            break;
        default:
            break;
        }
    }
    return DecoratedField::eventFilter(watched, event);
}
