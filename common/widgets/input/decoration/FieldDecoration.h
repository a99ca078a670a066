#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

#include <optional>

// The resolved decoration a control draws around its editable content: what
// `vellInputDecoration::get` and `without` give, and what `DecoratedField` paints.

enum class InputBorderKind { none, underline, outline };

// One frame look. An outline is a rectangle drawn inside the field with rounded corners and a
// gap of 4 around the floating label; an underline is one line under the field, whose fill has
// its top corners rounded by `radius`.
struct InputBorder
{
    InputBorderKind kind = InputBorderKind::none;
    QRgb color = 0xFF000000;
    qreal width = 1;
    qreal radius = 4;

    static InputBorder underline(QRgb color, qreal width = 1)
    {
        return {InputBorderKind::underline, color, width, 4};
    }
    static InputBorder outline(QRgb color, qreal radius, qreal width = 1)
    {
        return {InputBorderKind::outline, color, width, radius};
    }
    static InputBorder none() { return {InputBorderKind::none, 0x00000000, 0, 0}; }

    bool operator==(const InputBorder &) const = default;
};

// Colours the field frame takes where its decoration names none (the light theme's).
namespace decorationTheme {
inline constexpr QRgb errorColor = 0xFFD32F2F;
inline constexpr QRgb primaryColor = 0xFF2196F3;
inline constexpr QRgb hintColor = 0x99000000;
inline constexpr QRgb enabledBorderColor = 0x61000000;
// Floating label, error line and default hint sizes.
inline constexpr qreal labelFontSize = 12;
inline constexpr qreal errorFontSize = 12;
inline constexpr qreal hintFontSize = 12;
// Room between the frame and the error line, the gap around an outline's label, and the least
// height of a field frame that is not dense.
inline constexpr int errorGap = 8;
inline constexpr qreal labelGapPadding = 4;
inline constexpr int minFrameHeight = 48;
} // namespace decorationTheme

struct FieldDecoration
{
    std::optional<QString> labelText; // none: no label (an empty text still takes its room)
    std::optional<QRgb> labelColor;   // none: error, focus or hint colour by state
    std::optional<QString> hintText;
    std::optional<QRgb> hintColor;
    std::optional<qreal> hintSize;
    std::optional<QString> errorText; // shown under the frame; any text, even empty, is an error
    bool floatingLabel = true;
    bool dense = false;
    QMargins contentPadding{};
    bool filled = false;
    QRgb fillColor = 0x00000000;
    QRgb focusColor = 0xFFFFFFFF;
    QRgb hoverColor = 0xFFFFFFFF;
    std::optional<InputBorder> errorBorder;
    std::optional<InputBorder> focusedErrorBorder;
    std::optional<InputBorder> focusedBorder;
    std::optional<InputBorder> enabledBorder;
    std::optional<InputBorder> border;

    bool hasError() const { return errorText.has_value(); }
    // The frame for the state: the focused or enabled border (their error forms while an error
    // text is shown); a missing one takes the base border's shape (an underline when none) in
    // the theme colour of the state, 2 wide while focused.
    InputBorder activeBorder(bool focused) const;
    // The label colour for the state.
    QRgb activeLabelColor(bool focused) const;
};
