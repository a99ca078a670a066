#include "common/widgets/input/text/ZuInputText.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/field/InputDelay.h"
#include "common/widgets/input/text/EdgeBlanksFormatter.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace {

constexpr int revealMs = 10'000;
constexpr QRgb eyeColor = 0x73000000;
constexpr qreal eyeSize = 20;

Qt::Alignment editorAlignment(ZuTextAlign align)
{
    switch (align) {
    case ZuTextAlign::right:
    case ZuTextAlign::end:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ZuTextAlign::center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

ZuTextAlign displayAlignment(ZuTextAlign align)
{
    // The read-only display knows left, right and centre.
    switch (align) {
    case ZuTextAlign::start:
    case ZuTextAlign::justify:
        return ZuTextAlign::left;
    case ZuTextAlign::end:
        return ZuTextAlign::right;
    default:
        return align;
    }
}

bool consumedOnRelease(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

ZuInputText::ZuInputText(InputDecorationTypes decorationType, QString value, OnChanged onChanged,
                         Options options, QWidget *parent)
    : DecoratedField({.inputDecorationType = decorationType, .labelText = options.labelText},
                     parent)
    , _decorationType(decorationType)
    , _value(std::move(value))
    , _onChanged(std::move(onChanged))
    , _options(std::move(options))
{
    _editor = new FieldLineEdit(contentRow());
    _editor->installEventFilter(this);
    watchDoubleClicks(_editor);
    connect(_editor, &FieldLineEdit::textChange, this, &ZuInputText::onTextChange);

    _eye = new ZuIcon(Glyphs::eye, eyeColor, eyeSize,
                      {.circleRippleVisible = false,
                       .circleVisible = false,
                       .onTap = [this] { toggleReveal(); },
                       .padding = QMargins(4, 0, 0, 0)},
                      contentRow());
    _eye->setFocusPolicy(Qt::NoFocus);

    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    row->addWidget(_editor, 1);
    row->addWidget(_eye, 0, Qt::AlignVCenter);

    setGestures({.onTap =
                     [this] {
                         if (_options.enabled && _editor->isVisible())
                             _editor->setFocus(Qt::MouseFocusReason);
                         setFocusFlag(true);
                     },
                 .onDoubleTap = _options.onDoubleTap,
                 .onLongPress = [] {}});
    buildNow();
}

ZuInputText::~ZuInputText()
{
    // The editor may still lose the focus while it is deleted: nothing is reported then.
    _editor->removeEventFilter(this);
    disconnect(_editor, nullptr, this, nullptr);
}

void ZuInputText::setOptions(InputDecorationTypes decorationType, QString value,
                             OnChanged onChanged, Options options)
{
    _decorationType = decorationType;
    _value = std::move(value);
    _onChanged = std::move(onChanged);
    _options = std::move(options);
    ZuGestureOptions gesture = gestures();
    gesture.onDoubleTap = _options.onDoubleTap;
    setGestures(std::move(gesture));
    rebuild();
}

bool ZuInputText::focusFlag() const
{
    return _options.globalFocus ? _options.hasFocus : _ownFocus;
}

bool ZuInputText::isObscured() const
{
    return _options.password && !_revealed;
}

QWidget *ZuInputText::focusTarget()
{
    return _editor;
}

QString ZuInputText::displayedValue() const
{
    // The read-only display holds what it shows: an obscured value never reaches it.
    return isObscured() ? QString(_value.size(), QChar(0x2022)) : _value;
}

void ZuInputText::setFocusFlag(bool focused)
{
    QPointer<ZuInputText> alive(this);
    if (_options.globalFocus)
        _options.hasFocus = focused;
    else
        _ownFocus = focused;
    rebuild();
    if (!alive)
        return;
    if (const auto onFocusedChange = _options.onFocusedChange) {
        onFocusedChange(focusFlag());
        if (!alive)
            return;
    }
    _caret = focused;
}

void ZuInputText::onFocusChanged()
{
    if (firstBuild())
        return;
    // The blanks typed last leave with the focus: the box shows the value taken.
    if (_options.trimmed && !_editor->hasFocus() && _editor->text().trimmed() == _value)
        _editor->setEditorText(_value);
    setFocusFlag(_editor->hasFocus());
}

void ZuInputText::onTextChange()
{
    const QString text = _options.trimmed ? _editor->text().trimmed() : _editor->text();
    if (text == _value)
        return;
    _edited = true;
    if (firstBuild())
        return;
    if (focusFlag()) {
        _value = text;
        if (const auto onChanged = _onChanged)
            onChanged(text);
    }
}

void ZuInputText::toggleReveal()
{
    if (!_revealed && !_options.revealable)
        return;
    _revealed = !_revealed;
    if (_revealed) {
        // Each reveal runs its own timer: hiding by hand stops none of them.
        kit::delayed(this, revealMs, [this] {
            _revealed = false;
            rebuild();
        });
    }
    rebuild();
}

void ZuInputText::adoptSuffix(QWidget *suffix)
{
    if (_suffix == suffix)
        return;
    if (_suffix) {
        _suffix->hide();
        _suffix->deleteLater();
    }
    _suffix = suffix;
    if (suffix) {
        suffix->setParent(contentRow());
        static_cast<QHBoxLayout *>(contentRow()->layout())->addWidget(suffix, 0, Qt::AlignVCenter);
        suffix->show();
    }
}

kit::TextStyle ZuInputText::editorStyle() const
{
    return _options.textStyle.value_or(vellInputUtils::getThemeTextStyle());
}

void ZuInputText::build()
{
    const Options &o = _options;
    // 1. The first build puts the value into the editor.
    if (firstBuild()) {
        endFirstBuild();
        _editor->setEditorText(_value);
    }
    // 3. The value reaches the editor unless the user is editing it.
    const bool push =
        (!focusFlag() && !_edited) || o.updateOnUnFocused || _editor->text().isEmpty();
    if (push && _editor->text() != _value)
        _editor->setEditorText(_value);
    // 4 to 8. The decoration follows the options.
    syncLabel(o.labelText);
    syncStyle(_decorationType);
    syncLabelColor(o.enabled);
    vellInputDecoration &d = decoration();
    if (o.enabled) {
        const QRgb wanted =
            o.fillColor.value_or(vellInputDecoration::freshFillColor(_decorationType));
        if (d.fillColor != wanted)
            d.fillColor = wanted;
    } else {
        d.fillColor = vellInputUtils::disableBackColor;
    }
    syncError(o.error, o.errorText);
    // 9.
    _edited = false;
    if (!o.enabled)
        _ownFocus = false;
    if (!o.revealable)
        _revealed = false;

    // 10. The content: the editor, or the read-only display, then the eye and the suffix.
    setRelaysFocus(!o.enabled);
    _editor->setVisible(o.enabled);
    _editor->setTextStyle(editorStyle());
    _editor->setAlignment(editorAlignment(o.textAlign));
    _editor->setObscured(isObscured());
    TextInputFormatters formatters = o.inputFormatters;
    if (o.trimmed)
        formatters.prepend(EdgeBlanksFormatter::shared());
    _editor->setFormatters(std::move(formatters));
    _editor->setCapitalization(o.textCapitalization);
    const vellInputDecoration bare({.inputDecorationType = _decorationType});
    const FieldDecoration inner = bare.without();
    _editor->setHint(inner.hintText.value_or(QString()),
                     inner.hintColor.value_or(decorationTheme::hintColor),
                     inner.hintSize.value_or(decorationTheme::hintFontSize));

    if (o.enabled) {
        if (_readOnly) {
            _readOnly->hide();
            _readOnly->deleteLater();
            _readOnly = nullptr;
        }
    } else {
        const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
        ZuText::Options display{.textAlign = displayAlignment(o.textAlign),
                                .textBlurred = isObscured(),
                                .textColor =
                                    o.disableTextColor.value_or(vellInputUtils::disableTextColor),
                                .textExpanded = true,
                                .textFontSize = theme.fontSize,
                                .textFontStyle = theme.fontStyle,
                                .textFontWeight = theme.fontWeight};
        display.circleVisible = false;
        display.circleRippleVisible = false;
        display.maxLines = 1;
        if (!_readOnly) {
            _readOnly = new ZuText(displayedValue(), std::move(display), contentRow());
            // As high as the editor, so that the field keeps its height when disabled.
            _readOnly->setMinimumHeight(_editor->sizeHint().height());
            static_cast<QHBoxLayout *>(contentRow()->layout())->insertWidget(0, _readOnly, 1);
            _readOnly->show();
        } else {
            _readOnly->setOptions(displayedValue(), std::move(display));
        }
    }
    const bool eye = o.password && o.enabled && o.revealable;
    _eye->setVisible(eye);
    if (eye)
        _eye->setOptions(_revealed ? Glyphs::eyeOff : Glyphs::eye, eyeColor, eyeSize,
                         _eye->options());
    adoptSuffix(o.suffix);

    setFrameLook({.decoration = d.get(),
                  .focused = o.enabled && focusFlag(),
                  .empty = _editor->text().isEmpty(),
                  .enabled = o.enabled,
                  .padding = o.padding.value_or(defaultInputPadding)});
    // A value read with its caption ("Montant : 245,50 €"); a secret by its caption only.
    if (_readOnly) {
        const QString spoken = isObscured() || _value.isEmpty()
                                   ? caption()
                                   : caption() + QStringLiteral("\u00A0: ") + _value;
        if (_readOnly->accessibleName() != spoken)
            _readOnly->setAccessibleName(spoken);
    }
    // 2. Last, once the error is told: the owner's flag drives the keyboard focus, and the
    // focus event carries what the field now says.
    if (o.globalFocus && o.enabled) {
        if (o.hasFocus && !_editor->hasFocus())
            _editor->setFocus(Qt::OtherFocusReason);
        else if (!o.hasFocus && _editor->hasFocus())
            _editor->clearFocus();
    }
}

bool ZuInputText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Qt has moved the focus already: hasFocus() tells the new state.
            onFocusChanged();
            break;
        case QEvent::KeyRelease:
            if (consumedOnRelease(static_cast<QKeyEvent *>(event)->key())) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return DecoratedField::eventFilter(watched, event);
}

void ZuInputText::frameFocusChanged(bool focused)
{
    // Only a disabled field lets its frame take the focus: it hands it on at once.
    if (focused && relaysFocus())
        handFocusOn();
}
