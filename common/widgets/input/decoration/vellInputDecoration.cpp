/*
 * Turns an input style into concrete colours, insets and borders, and turns the resulting record
 * into the FieldDecoration that is drawn. The constructor runs `setDecorationType`, whose switch
 * picks the case of the style; many cases fill a StyleValues, often through a helper for a family
 * of looks, and hand it to `write`, which copies only the fields that are set. The owner may
 * change the record afterwards, and `get` reads it as it stands at the call. `get` looks at the
 * style once more, because two styles bypass most of the record.
 */
#include "common/widgets/input/decoration/vellInputDecoration.h"

#include "common/widgets/gfx/gfxColor.h"

namespace {

using T = InputDecorationTypes;

// QRgb reads as 0xAARRGGBB, so 0xFFF44336 is opaque with red 244, green 67 and blue 54, while an
// alpha of 00 is fully see-through.
constexpr QRgb decorationRed = 0xFFF44336;
constexpr QRgb decorationBlueAccent = 0xFF448AFF;
constexpr QRgb purpleAccent = 0xFFE040FB;
constexpr QRgb decorationGreen = 0xFF4CAF50;
constexpr QRgb decorationLightGreen = 0xFF8BC34A;
constexpr QRgb deepOrange = 0xFFFF5722;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb decorationTransparent = 0x00000000;

QRgb grey(int level)
{
    return gfxColor::getGray(level);
}

InputBorder outline(QRgb color, qreal radius, qreal width = 1)
{
    return InputBorder::outline(color, radius, width);
}

// The values a style writes; a field left empty is not written.
struct StyleValues
{
    std::optional<bool> dense;
    std::optional<bool> filled;
    std::optional<QRgb> fillColor;
    std::optional<QRgb> labelColor;
    std::optional<QRgb> hintColor;
    std::optional<QMargins> insets;
    std::optional<InputBorder> focused;
    std::optional<InputBorder> enabled;
    // Leaving this empty can't take a frame away: a record that goes from `desktop` to
    // `roundbordergrey` keeps the red error frame of radius 3.
    std::optional<InputBorder> error;
};

void write(vellInputDecoration &d, const StyleValues &v)
{
    if (v.dense)
        d.dense = *v.dense;
    // Tests that a value is present, not that it is true: `filled = false` is written, while an
    // unset `filled` leaves the record alone.
    if (v.filled)
        d.filled = *v.filled;
    if (v.fillColor)
        d.fillColor = *v.fillColor;
    if (v.labelColor)
        d.labelColor = *v.labelColor;
    if (v.hintColor)
        d.hintTextColor = *v.hintColor;
    if (v.insets)
        d.contentPadding = *v.insets;
    if (v.focused)
        d.focusedBorder = *v.focused;
    if (v.enabled)
        d.enabledBorder = *v.enabled;
    if (v.error)
        d.errorBorder = *v.error;
}

// The four looks of the search boxes (13 to 17 but 15 share their form).
StyleValues searchBox(QRgb fill, QRgb focused, QRgb enabled, std::optional<QRgb> hint)
{
    // No label colour and no error frame are named, so a fresh record keeps both unset. The insets
    // are a starting value that styles 13 and 14 replace before writing.
    return {.dense = true,
            .filled = true,
            .fillColor = fill,
            .hintColor = hint,
            .insets = QMargins(5, 5, 5, 4),
            .focused = outline(focused, 10),
            .enabled = outline(enabled, 10)};
}

// The desktop form looks (24 to 29): blue accent label, grey 180 frame, red error frame.
StyleValues desktop(bool dense, QRgb fill, QMargins insets, qreal focusedRadius, qreal radius)
{
    // False becomes an empty field instead of a written false, so a record that an earlier style
    // made dense stays dense. A fresh record is not dense by default and comes out the same either
    // way.
    return {.dense = dense ? std::optional<bool>(true) : std::nullopt,
            .filled = true,
            .fillColor = fill,
            .labelColor = decorationBlueAccent,
            .insets = insets,
            .focused = outline(decorationBlueAccent, focusedRadius),
            .enabled = outline(grey(180), radius),
            .error = outline(decorationRed, radius)};
}

StyleValues roundBorder(QRgb fill, QMargins insets, bool withError = true)
{
    // Neither `dense` nor a label colour is set here; a style that must be dense adds it to the
    // returned values before writing them.
    return {.filled = true,
            .fillColor = fill,
            .insets = insets,
            .focused = outline(purpleAccent, 10),
            .enabled = outline(grey(220), 10),
            .error =
                withError ? std::optional<InputBorder>(outline(decorationRed, 10)) : std::nullopt};
}

} // namespace

vellInputDecoration::vellInputDecoration(Args args)
    : inputDecorationType(args.inputDecorationType)
    , labelText(std::move(args.labelText))
    , hintText(std::move(args.hintText))
    , hintTextColor(args.hintTextColor)
    , hintTextSize(args.hintTextSize)
{
    // Has to come before the style is applied, since afterwards it would overwrite the enabled
    // border the style has just written.
    enabledBorder = border;
    setDecorationType();
}

// Callable on a live record: it changes the look but not `inputDecorationType`, so a later
// `setDecorationType` brings back the values of the stored type. The three dialog writers set the
// same six fields, so going from one to another leaves nothing of the earlier look behind.
void vellInputDecoration::dialogpassword()
{
    write(*this, {.dense = true,
                  .filled = true,
                  .fillColor = decorationBlueAccent,
                  .insets = QMargins(10, 5, 10, 5),
                  .focused = outline(decorationBlueAccent, 10),
                  .enabled = outline(decorationBlueAccent, 10)});
}

void vellInputDecoration::dialogchecktextvalid()
{
    write(*this, {.dense = true,
                  .filled = true,
                  .fillColor = decorationLightGreen,
                  .insets = QMargins(10, 5, 10, 5),
                  .focused = outline(decorationGreen, 10),
                  .enabled = outline(decorationGreen, 10)});
}

void vellInputDecoration::dialogchecktextunvalid()
{
    write(*this, {.dense = true,
                  .filled = true,
                  .fillColor = deepOrange,
                  .insets = QMargins(10, 5, 10, 5),
                  .focused = outline(decorationRed, 10),
                  .enabled = outline(decorationRed, 10)});
}

// Applies the stored type on top of what the record holds, without a reset. The switch has a case
// for each enumerator and no default, so a compiler that warns about unhandled enum values points
// here when a style is added.
void vellInputDecoration::setDecorationType()
{
    const QMargins zero(0, 0, 0, 0);
    switch (inputDecorationType) {
    // Nothing is written for these. `main` is the look of the field defaults in a fresh record,
    // and the other two are dealt with in `get`.
    case T::none:
    case T::without:
    case T::main:
        return;
    case T::transparentlabelblue: {
        const InputBorder frame = outline(decorationTransparent, 4, 0);
        // The red fill is recorded although `filled` is false, and `freshFillColor` returns it for
        // this style.
        write(*this, {.dense = true,
                      .filled = false,
                      .fillColor = decorationRed,
                      .labelColor = decorationBlueAccent,
                      .insets = QMargins(0, 12, 0, 0),
                      .focused = frame,
                      .enabled = frame,
                      .error = frame});
        return;
    }
    case T::transparentwhite: {
        const InputBorder frame = outline(decorationTransparent, 5, 0);
        write(*this, {.dense = true,
                      .filled = true,
                      .fillColor = white,
                      .labelColor = decorationTransparent,
                      .insets = QMargins(4, 12, 4, 0),
                      .focused = frame,
                      .enabled = frame,
                      .error = frame});
        return;
    }
    case T::underlinewhite:
        // Assigned directly because StyleValues has no field for `border`, which no other style
        // changes.
        focusedBorder = InputBorder::underline(white, 0);
        enabledBorder = InputBorder::underline(white, 0);
        border = InputBorder::underline(white, 0);
        return;
    case T::densenopadding:
    case T::densezero:
        write(*this, {.dense = true, .insets = zero});
        return;
    case T::densezeronolabel:
        write(*this, {.dense = true, .insets = zero});
        // Applied once, with the style: a label assigned to the record later is passed on by `get`
        // again.
        labelText.reset();
        return;
    case T::roundborder:
        write(*this, {.filled = false,
                      .labelColor = grey(250),
                      .insets = QMargins(10, 18, 10, 8),
                      .focused = outline(purpleAccent, 10),
                      .enabled = outline(grey(250), 10),
                      .error = outline(decorationRed, 10)});
        return;
    case T::roundborder1:
    case T::roundborder2:
        write(*this, roundBorder(grey(245), QMargins(10, 18, 10, 8)));
        return;
    case T::roundbordergrey:
        write(*this, roundBorder(grey(245), QMargins(10, 25, 10, 0), false));
        return;
    case T::roundborder3:
        write(*this, roundBorder(grey(255), QMargins(10, 25, 10, 0)));
        return;
    case T::denseblueborder:
        write(*this, {.dense = true,
                      .filled = false,
                      .labelColor = 0xFF4978B4,
                      .insets = zero,
                      .focused = outline(purpleAccent, 5),
                      .enabled = outline(0xFF4978B4, 5),
                      .error = outline(decorationRed, 5)});
        return;
    case T::roundbordersearch: {
        // The helper returns plain values, so the insets can be changed before anything reaches
        // the record. The hint is black with alpha 0x50, 80 of 255 or about 31 percent.
        StyleValues v = searchBox(grey(245), grey(220), grey(220), 0x50000000);
        v.insets = QMargins(10, 2, 5, 2);
        write(*this, v);
        return;
    }
    case T::roundbordersearchdark: {
        // White at partial alpha, so the background shows through: the fill has 0x28, 40 of 255 or
        // about 16 percent, the frame 0x3C or about 24 percent, and the hint 0xA0 or about 63
        // percent.
        StyleValues v = searchBox(0x28FFFFFF, 0x3CFFFFFF, 0x3CFFFFFF, 0xA0FFFFFF);
        v.insets = QMargins(10, 2, 5, 2);
        write(*this, v);
        return;
    }
    // Focus darkens the frame here, from level 210 (0xD2) to 200 (0xC8). In the two styles below
    // it lightens it, from 230 to 240 and from 210 to 220.
    case T::roundbordersearchdesktoplist:
        write(*this, searchBox(0xFFDCDCDC, 0xFFC8C8C8, 0xFFD2D2D2, 0xA0FFFFFF));
        return;
    case T::roundbordersearchlight:
        write(*this, searchBox(0xFFFAFAFA, 0xFFF0F0F0, 0xFFE6E6E6, 0xA0FFFFFF));
        return;
    case T::roundbordersearchgrey:
        write(*this, searchBox(0xFFF0F0F0, 0xFFDCDCDC, 0xFFD2D2D2, 0xA0FFFFFF));
        return;
    case T::focuslikeenabled:
        labelColor = 0xFF646464;
        // Takes the enabled border as it is at this moment and does not follow later changes. In a
        // fresh record that is the default underline; over an earlier style it is the enabled
        // border that style left.
        focusedBorder = enabledBorder;
        return;
    case T::dialogchecktextunvalid:
        dialogchecktextunvalid();
        return;
    case T::dialogchecktextvalid:
        dialogchecktextvalid();
        return;
    case T::dialogpassword:
        dialogpassword();
        return;
    case T::desktop:
    case T::desktopsmall:
        // The corner radius changes with the focus, 10 when focused and 3 otherwise;
        // `desktopcompactround` below keeps 6 in both states.
        write(*this, desktop(false, grey(250), QMargins(10, 18, 10, 8), 10, 3));
        return;
    case T::desktopcompact:
        write(*this, desktop(false, grey(250), QMargins(10, 5, 10, 2), 5, 3));
        return;
    case T::desktopcompactround:
        write(*this, desktop(false, grey(250), QMargins(10, 5, 10, 3), 6, 6));
        return;
    case T::desktoptight:
        write(*this, desktop(true, grey(250), zero, 4, 3));
        return;
    case T::desktopwhite:
        write(*this, desktop(false, white, QMargins(10, 18, 10, 8), 10, 3));
        return;
    case T::roundborderpadded: {
        StyleValues v = roundBorder(grey(245), QMargins(10, 10, 10, 10));
        v.dense = true;
        write(*this, v);
        return;
    }
    case T::settingroundborder2: {
        StyleValues v = roundBorder(grey(245), QMargins(10, 14, 10, 14));
        v.dense = true;
        write(*this, v);
        return;
    }
    // Black at low alpha, so the field darkens what lies behind it: the fill has 0x1E, 30 of 255
    // or about 12 percent, and the frame 0x32, 50 of 255 or about 20 percent.
    case T::darktranslucent:
        write(*this, {.dense = true,
                      .filled = true,
                      .fillColor = 0x1E000000,
                      .insets = QMargins(10, 8, 10, 8),
                      .focused = outline(0x32000000, 10),
                      .enabled = outline(0x32000000, 10)});
        return;
    }
}

FieldDecoration vellInputDecoration::get() const
{
    if (inputDecorationType == T::none || inputDecorationType == T::without)
        return without();
    FieldDecoration d;
    // An unset label also differs from "-" and is copied as unset; for "-" the label of the new
    // decoration is simply not touched.
    if (labelText != QStringLiteral("-"))
        d.labelText = labelText;
    d.labelColor = labelColor;
    d.hintText = hintText;
    d.hintColor = hintTextColor;
    d.hintSize = hintTextSize;
    d.errorText = errorText;
    d.floatingLabel = true;
    d.dense = dense;
    d.contentPadding = contentPadding;
    d.filled = filled;
    d.fillColor = fillColor;
    d.focusColor = white;
    d.hoverColor = white;
    d.errorBorder = errorBorder;
    // The error frame is the same with and without focus, so a field in error does not change its
    // frame when it is entered.
    d.focusedErrorBorder = errorBorder;
    d.focusedBorder = focusedBorder;
    d.enabledBorder = enabledBorder;
    d.border = border;
    return d;
}

FieldDecoration vellInputDecoration::without() const
{
    // Reads just the three hint fields of the record, so it gives the same result whatever style
    // was applied. A label or error text in the record is not passed on.
    FieldDecoration d;
    d.hintText = hintText;
    d.hintColor = hintTextColor;
    d.hintSize = hintTextSize;
    d.dense = true;
    d.contentPadding = QMargins(0, 0, 0, 0);
    d.border = InputBorder::none();
    d.enabledBorder = InputBorder::none();
    d.focusedBorder = InputBorder::none();
    return d;
}

QRgb vellInputDecoration::freshFillColor(InputDecorationTypes type)
{
    // Builds a throwaway record, so the result is free of values left by earlier styles:
    // 0xFF448AFF for `dialogpassword`, and the default 0xFFFFFFFF for `main`, which names no fill.
    return vellInputDecoration({.inputDecorationType = type}).fillColor;
}
