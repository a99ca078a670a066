/*
 * Picks the border and label colour for a field's focus and error state, preferring what the
 * decoration sets explicitly over the theme colours.
 */
#include "common/widgets/input/decoration/FieldDecoration.h"

InputBorder FieldDecoration::activeBorder(bool focused) const
{
    const std::optional<InputBorder> &chosen =
        focused ? (hasError() ? focusedErrorBorder : focusedBorder)
                : (hasError() ? errorBorder : enabledBorder);
    // An explicit border is used as it stands, colour and width included.
    if (chosen)
        return *chosen;
    // The 0 colour is a placeholder, replaced below.
    InputBorder fallback = border.value_or(InputBorder::underline(0));
    // Returned early so that a frameless field does not gain a width.
    if (fallback.kind == InputBorderKind::none)
        return fallback;
    if (hasError())
        fallback.color = decorationTheme::errorColor;
    else if (focused)
        fallback.color = decorationTheme::primaryColor;
    else
        fallback.color = filled ? decorationTheme::hintColor : decorationTheme::enabledBorderColor;
    fallback.width = focused ? 2 : 1;
    return fallback;
}

QRgb FieldDecoration::activeLabelColor(bool focused) const
{
    if (labelColor)
        return *labelColor;
    if (hasError())
        return decorationTheme::errorColor;
    return focused ? decorationTheme::primaryColor : decorationTheme::hintColor;
}
