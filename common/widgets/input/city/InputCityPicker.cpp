/*
 * Keeps a postal code box and a commune box in step with each other and with the owner's values.
 * Typing goes through the textChange handlers: the focused box fills the other one, checkOnChanged
 * reports a pair that agrees, and the suggestions are searched again. Key presses and focus
 * changes of both boxes arrive through eventFilter, which leads them to handleKey and
 * setFocusState. build copies the stored options into the widgets, and _changed tells it that a
 * box holds newer text than the options. Owner callbacks may delete the picker, so the handlers
 * watch themselves with a QPointer.
 */
#include "common/widgets/input/city/InputCityPicker.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/suggestions/SuggestionKeys.h"
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr QRgb separatorColor = 0xFFB4B4B4;
constexpr QRgb cityHintColor = 0xFFB4B4B4;

// The thin bar between the two boxes: 11 wide and 30 high, the bar 5 from either side and 3
// from the top, then 10 of space.
class BoxSeparator : public QWidget
{
public:
    explicit BoxSeparator(QWidget *parent)
        : QWidget(parent)
    {
        // The width adds up to boxGap: 5 before the bar, 1 for the bar, 5 after it and 10 of space
        // make 21.
        setFixedSize(InputCityPicker::boxGap, 30);
        // Presses on the gap fall through to the field behind it, so they count as a tap on the
        // picker.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(5, 3, 1, height() - 3), QColor::fromRgba(separatorColor));
    }
};

// Starts hidden, since build shows these texts only while the picker is disabled.
ZuText *greyText(QWidget *parent)
{
    ZuText::Options o{.margin = QMargins(), .padding = QMargins()};
    o.circleVisible = false;
    o.circleRippleVisible = false;
    o.maxLines = 1;
    auto *text = new ZuText(QString(), o, parent);
    text->hide();
    return text;
}

} // namespace

InputCityPicker::InputCityPicker(QString code, bool error, QString errorText, bool hasFocus,
                                 const AddressCity &cities, OnChanged onChanged,
                                 OnFocusedChange onFocusedChange, QString postcode, QString city,
                                 Options options, QWidget *parent)
    : DecoratedField(
          {.inputDecorationType = InputDecorationTypes::desktopsmall, .labelText = QString()},
          parent)
    , _code(std::move(code))
    , _error(error)
    , _errorText(std::move(errorText))
    , _hasFocus(hasFocus)
    , _cities(cities)
    , _onChanged(std::move(onChanged))
    , _onFocusedChange(std::move(onFocusedChange))
    , _postcode(std::move(postcode))
    , _city(std::move(city))
    , _options(std::move(options))
{
    _postcodeBox = new FieldLineEdit(contentRow());
    _postcodeBox->setHint(QStringLiteral("Code postal"), cityHintColor,
                          decorationTheme::hintFontSize);
    _cityBox = new FieldLineEdit(contentRow());
    _cityBox->setHint(QStringLiteral("Commune"), cityHintColor, decorationTheme::hintFontSize);
    _postcodeText = greyText(contentRow());
    _cityText = greyText(contentRow());
    _separator = new BoxSeparator(contentRow());

    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    row->addWidget(_postcodeBox, 1);
    row->addWidget(_postcodeText, 1, Qt::AlignVCenter);
    row->addWidget(_separator, 0, Qt::AlignVCenter);
    row->addWidget(_cityBox, _options.flexTitle);
    row->addWidget(_cityText, _options.flexTitle, Qt::AlignVCenter);

    // Both boxes report keys and focus changes to eventFilter, so the picker can act on a key
    // before the box does.
    for (FieldLineEdit *box : {_postcodeBox, _cityBox}) {
        box->installEventFilter(this);
        watchDoubleClicks(box);
    }
    // The texts are set before the signals are connected, so the initial values do not count as
    // typing and _changed stays false for the first build.
    _postcodeBox->setEditorText(_postcode);
    _cityBox->setEditorText(_city);
    connect(_postcodeBox, &FieldLineEdit::textChange, this, &InputCityPicker::onPostCodeTextChange);
    connect(_cityBox, &FieldLineEdit::textChange, this, &InputCityPicker::onCityTextChange);

    // The lambda reads _options when the double tap happens, so a callback replaced through
    // setOptions takes effect without setting the gestures again.
    setGestures({.onTap = [this] { onTap(); },
                 .onDoubleTap =
                     [this] {
                         if (const auto onDoubleTap = _options.onDoubleTap)
                             onDoubleTap();
                     }});
    updateOverlay();
    buildNow();
}

// The boxes are child widgets, which the QWidget destructor deletes after this class's members are
// gone. Cutting the filter and the connections first keeps their last focus and text events from
// reaching a half-destroyed picker. The overlay pointer is a QPointer, so an overlay that is
// already gone reads as null and the delete does nothing.
InputCityPicker::~InputCityPicker()
{
    for (FieldLineEdit *box : {_postcodeBox, _cityBox}) {
        box->removeEventFilter(this);
        disconnect(box, nullptr, this, nullptr);
    }
    delete _overlay;
}

// Only stores the values; the boxes get them in the next build, and not in that one if a text
// change has set _changed.
void InputCityPicker::setOptions(QString code, bool error, QString errorText, bool hasFocus,
                                 const AddressCity &cities, OnChanged onChanged,
                                 OnFocusedChange onFocusedChange, QString postcode, QString city,
                                 Options options)
{
    _code = std::move(code);
    _error = error;
    _errorText = std::move(errorText);
    _hasFocus = hasFocus;
    _cities = cities;
    _onChanged = std::move(onChanged);
    _onFocusedChange = std::move(onFocusedChange);
    _postcode = std::move(postcode);
    _city = std::move(city);
    _options = std::move(options);
    rebuild();
}

QString InputCityPicker::decorationLabel()
{
    return QStringLiteral("Code postal") + QStringLiteral(" / ") + QStringLiteral("Commune");
}

QWidget *InputCityPicker::focusTarget()
{
    return _postcodeBox;
}

void InputCityPicker::build()
{
    const Options &o = _options;
    // 1. The first build gives the postal code box the owner's focus.
    if (firstBuild()) {
        // Has to come before setFocus: while the first build lasts, both eventFilter and
        // setFocusState ignore focus changes, and the focus given here would go unnoticed.
        endFirstBuild();
        if (_hasFocus && o.enabled)
            _postcodeBox->setFocus(Qt::OtherFocusReason);
    }
    // 2. No list while the picker has no focus, unless the pointer rests on it.
    if (!_hasFocus && !_pointerOverList)
        _suggestions.clear();
    // 3. The owner's values reach the boxes unless one was typed in since the last build.
    if (!_changed) {
        // A box that already shows the value is left alone. If writing one signals a text change,
        // the handler sets _changed, which step 6 clears again.
        if (_postcodeBox->text() != _postcode)
            _postcodeBox->setEditorText(_postcode);
        if (_cityBox->text() != _city)
            _cityBox->setEditorText(_city);
    }
    // 4. The decoration.
    syncLabel(decorationLabel());
    syncLabelColor(o.enabled);
    syncStyle(InputDecorationTypes::desktopsmall);
    // The fill colour is written only when enabled flips, not on each build.
    if (o.enabled != _lastEnabled) {
        _lastEnabled = o.enabled;
        decoration().fillColor =
            o.enabled ? vellInputDecoration::freshFillColor(InputDecorationTypes::desktopsmall)
                      : vellInputUtils::disableBackColor;
    }
    syncError(_error, _errorText);
    // 5.
    if (!o.enabled)
        setFocusState(false);
    // 6.
    _changed = false;
    // Measured only while both boxes are shown, so the last width survives while the picker is
    // disabled. Boxes of 100 and 300 give 100 + 21 + 300 = 421.
    if (_postcodeBox->isVisible() && _cityBox->isVisible())
        _listWidth = _postcodeBox->width() + boxGap + _cityBox->width();

    // 7. The boxes, or the two values in grey.
    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    // Set on each build because setOptions may bring another flexTitle; the constructor's stretch
    // covers only the first one.
    row->setStretchFactor(_cityBox, o.flexTitle);
    row->setStretchFactor(_cityText, o.flexTitle);
    _postcodeBox->setVisible(o.enabled);
    _cityBox->setVisible(o.enabled);
    _postcodeText->setVisible(!o.enabled);
    _cityText->setVisible(!o.enabled);
    if (!o.enabled) {
        const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
        for (auto [text, value] : {std::pair{_postcodeText, _postcode}, {_cityText, _city}}) {
            ZuText::Options t = text->options();
            t.textColor = vellInputUtils::disableTextColor;
            t.textFontSize = theme.fontSize;
            t.textFontWeight = theme.fontWeight;
            t.textFontStyle = theme.fontStyle;
            text->setOptions(value, std::move(t));
            // Gives the grey text at least the height a box asks for, so the row does not become
            // lower when the boxes are hidden.
            text->setMinimumHeight(_postcodeBox->sizeHint().height());
        }
    }
    // While disabled, focus that reaches the frame comes back through frameFocusChanged, and
    // setFocusState passes it on.
    setRelaysFocus(!o.enabled);
    setFrameLook({.decoration = decoration().get(),
                  .focused = _hasFocus,
                  .empty = _postcodeBox->text().isEmpty() && _cityBox->text().isEmpty(),
                  .enabled = o.enabled,
                  .padding = defaultInputPadding});
    // The height of the list depends on _hasFocus and its width on _listWidth, both of which may
    // have changed since the last build.
    if (_overlay)
        refreshOverlay();
}

// While enabled, stores the flag, closes the list when the focus is lost, and tells the owner
// last. A disabled picker that is given focus hands it on and stays unfocused, without calling
// onFocusedChange. Calling it with false while disabled leaves _hasFocus as it is and only removes
// an open list if that flag is already false.
void InputCityPicker::setFocusState(bool value)
{
    // With the pointer on the list a focus change is ignored, so a press on a row does not close
    // the list before the click is handled.
    if (firstBuild() || _pointerOverList)
        return;
    QPointer<InputCityPicker> alive(this);
    const bool enabled = _options.enabled;
    if (value && !enabled) {
        handFocusOn();
        _hasFocus = false;
        rebuild();
    }
    if (enabled) {
        _hasFocus = value;
        rebuild();
    }
    if (!_hasFocus && _overlay)
        removeList();
    if (alive && enabled) {
        if (const auto onFocusedChange = _onFocusedChange)
            onFocusedChange(_hasFocus);
    }
}

void InputCityPicker::onTap()
{
    // A click beside the boxes brings the keyboard into the postal code box.
    if (_options.enabled && !_postcodeBox->hasFocus() && !_cityBox->hasFocus())
        _postcodeBox->setFocus(Qt::MouseFocusReason);
    // Also needed while disabled, where no box takes the focus: this call is what hands it on.
    setFocusState(true);
}

void InputCityPicker::frameFocusChanged(bool focused)
{
    if (focused && relaysFocus())
        setFocusState(true);
}

// _changed is set before any early return, so the next build keeps the typed text. Only the box
// with the keyboard fills the other one; the box filled from here has no focus, so its own handler
// does not write back and the two cannot chase each other.
void InputCityPicker::onPostCodeTextChange()
{
    _changed = true;
    if (firstBuild() || _selecting)
        return;
    QPointer<InputCityPicker> alive(this);
    if (_hasFocus) {
        if (_postcodeBox->hasFocus()) {
            const QString title = _cities.titleOfPostcode(_postcodeBox->text());
            if (!title.isEmpty() && title != _cityBox->text())
                _cityBox->setEditorText(title);
        }
        // Filling the other box can run its handler, which may report to the owner, and the owner
        // may delete the picker.
        if (!alive)
            return;
        checkOnChanged();
    }
    if (alive && _postcodeBox->hasFocus())
        updateOverlay();
}

// Mirror of onPostCodeTextChange. A title has to match a commune exactly before the postal code is
// filled in, so a half-typed name leaves the other box as it was.
void InputCityPicker::onCityTextChange()
{
    _changed = true;
    if (firstBuild() || _selecting)
        return;
    QPointer<InputCityPicker> alive(this);
    if (_hasFocus) {
        if (_cityBox->hasFocus()) {
            const QString postcode = firstPostcodeOfTitle(_cityBox->text());
            if (!postcode.isEmpty() && postcode != _postcodeBox->text())
                _postcodeBox->setEditorText(postcode);
        }
        if (!alive)
            return;
        checkOnChanged();
    }
    if (alive && _cityBox->hasFocus())
        updateOverlay();
}

// Reports only when both texts lead to a code and the codes are equal; a postal code leading to A
// beside a name leading to B reports nothing. The comparison uses the full codes, and the short
// one is looked up afterwards. Unlike selectSuggestion this leaves _code, _postcode and _city
// alone, so the owner has to return the values through setOptions, or a later build with _changed
// cleared puts the old ones back.
void InputCityPicker::checkOnChanged()
{
    const QString postcode = _postcodeBox->text();
    const QString city = _cityBox->text();
    const QString byPostcode = _cities.codeOfPostcode(postcode);
    const QString byTitle = _cities.codeOfTitle(city);
    if (byPostcode.isEmpty() || byTitle.isEmpty() || byPostcode != byTitle)
        return;
    const QString code =
        _options.useshortcode ? _cities.shortCodeOfLongcode(byPostcode) : byPostcode;
    if (const auto onChanged = _onChanged)
        onChanged(code, postcode, city);
}

// Compares the whole title, case included. When a commune has several postal codes the first row
// in list order wins, and no match gives an empty string.
QString InputCityPicker::firstPostcodeOfTitle(const QString &title) const
{
    for (const AddressCityModel &row : _cities.items()) {
        if (row.title == title)
            return row.postcode;
    }
    return {};
}

// Returns true when the key is used up and must not reach the box. Enter counts as used even
// without suggestions, where selectSuggestion returns at once.
bool InputCityPicker::handleKey(FieldLineEdit *box, QKeyEvent *event)
{
    if (!box->hasFocus())
        return false;
    // Without suggestions Up and Down go on to the box; the other moving keys are kept.
    constexpr SuggestionKeys keys{.pagingKeptWhenEmpty = true, .pageRows = maxLinesVisible};
    const SuggestionKeys::Action action =
        keys.of(event->key(), _highlight, static_cast<int>(_suggestions.size()));
    switch (action.kind) {
    case SuggestionKeys::Kind::passed:
        return false;
    case SuggestionKeys::Kind::kept:
    case SuggestionKeys::Kind::escape:
        break;
    case SuggestionKeys::Kind::move:
        moveHighlight(action.highlight);
        break;
    case SuggestionKeys::Kind::enter:
        selectSuggestion();
        break;
    }
    return true;
}

// Handled keys stop here, while focus events go on to the base class. The flag comes from
// box->hasFocus() and not from the event type. Moving from one box to the other therefore gives
// false for the box left, which closes the list, and then true for the box entered.
bool InputCityPicker::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = watched == _postcodeBox || watched == _cityBox
                    ? static_cast<FieldLineEdit *>(watched)
                    : nullptr;
    if (box) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (handleKey(box, static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (!firstBuild())
                setFocusState(box->hasFocus());
            break;
        default:
            break;
        }
    }
    return DecoratedField::eventFilter(watched, event);
}
