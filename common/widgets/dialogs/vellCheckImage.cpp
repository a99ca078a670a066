/*
 * Holds a yes/no state and shows it through one child ImageButton, whose icon, tooltip and press
 * handler are set again at each tap.
 */
#include "common/widgets/dialogs/vellCheckImage.h"

#include "common/widgets/display/ImageButton.h"
#include "common/widgets/kit/Glyphs.h"

vellCheckImage::vellCheckImage(bool initial, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _state(initial)
    , _onChanged(std::move(onChanged))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The icon and empty handler given here last only until setCheckedState(), which needs _button
    // to exist and fills in the options for the initial state.
    _button = new ImageButton(Glyphs::faEye, iconColor, {}, QString(), this);
    setCheckedState();
}

void vellCheckImage::setCheckedState()
{
    _icon = _state ? Glyphs::faEye : Glyphs::faEyeSlash;
    _color = iconColor;
    _text = _state ? QStringLiteral("Ne plus voir ce message")
                   : QStringLiteral("Toujours voir ce message");
    _button->setOptions(
        _icon, _color, [this] { tapped(); }, _text);
    update();
}

void vellCheckImage::tapped()
{
    // State and look are updated first, so the callback already sees the new state through
    // state().
    _state = !_state;
    setCheckedState();
    if (const auto callback = _onChanged)
        callback(_state);
}

QSize vellCheckImage::sizeHint() const
{
    return _button->sizeHint();
}

void vellCheckImage::resizeEvent(QResizeEvent *)
{
    _button->setGeometry(rect());
}
