#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/ZuTextParts.h"

#include "common/widgets/gfx/gfxColor.h"
#include "common/widgets/kit/EnumText.h"

#include <QFontDatabase>

// The presets and text styles of the rich text control.

using kit::TextStyle;
using zutext::dropShadowColor;
using zutext::plainStyle;

QString enumText(ZuTextStyles value)
{
    using E = ZuTextStyles;
    return kit::enumTextFrom("ZuTextStyles", value,
                             {{E::none, "none"},
                              {E::textonly, "textonly"},
                              {E::settinglinenoborder, "settinglinenoborder"},
                              {E::drawerlinenoborder, "drawerlinenoborder"},
                              {E::drawerlinewideborder, "drawerlinewideborder"},
                              {E::neumorphicpositive, "neumorphicpositive"},
                              {E::neumorphicnegative, "neumorphicnegative"}});
}

ZuText::Options ZuText::applyPreset(Options o, int *bottomLine)
{
    int line = 0;
    auto presetInsets = [&o](QMargins insets) {
        if (!o.padding || o.padding->isNull())
            o.padding = insets;
    };
    switch (o.style) {
    case ZuTextStyles::settinglinenoborder:
        presetInsets({10, 0, 0, 0});
        o.textColor = 0xFF646464;
        o.textFontSize = 14;
        o.textFontWeight = 400;
        o.textFontStyle = kit::FontStyle::normal;
        o.textAlign = ZuTextAlign::left;
        o.textExpanded = true;
        break;
    case ZuTextStyles::drawerlinewideborder:
        line = 3;
        [[fallthrough]];
    case ZuTextStyles::drawerlinenoborder:
        o.backColor = 0x00000000;
        presetInsets({10, 10, 0, 10});
        o.textColor = 0xFFFFFFFF;
        o.textFontSize = 16;
        o.textFontWeight = 400;
        o.textFontStyle = kit::FontStyle::normal;
        break;
    default:
        break;
    }
    if (bottomLine)
        *bottomLine = line;
    return o;
}

TextStyle ZuText::mainTextStyle() const
{
    const Options &o = _options;
    TextStyle style;
    if (textOnly()) {
        style = plainStyle(o.textColor, o.textFontSize, o.textFontWeight, o.textFontStyle);
        if (o.textShadow)
            style.shadows = {{dropShadowColor, o.textShadowOffset, o.textShadowBlurRadius}};
        return style;
    }
    // _getColor
    QRgb color = o.textColor;
    if (!o.enable)
        color = o.textDisableColor;
    else if (o.link && _hovered)
        color = o.linkOverTextColor;
    // _getDecoration
    const kit::TextDecoration decoration =
        o.enable && o.link && _hovered ? o.linkOverTextStyleDecoration : o.textStyleDecoration;
    // _getShadow
    std::vector<kit::TextShadow> shadows;
    if (kit::nameHas(o.style, "neumorphic")) {
        const bool positive = o.style == ZuTextStyles::neumorphicpositive;
        const QPointF one(1, 1);
        shadows.push_back({gfxColor::darken(o.textColor, 0.3), positive ? one : -one, 4});
        shadows.push_back({gfxColor::lighten(o.textColor, 0.3), positive ? -one : one, 4});
    } else if (o.textShadow) {
        shadows.push_back({dropShadowColor, o.textShadowOffset, o.textShadowBlurRadius});
    }

    if (o.textStyle) {
        style = *o.textStyle;
    } else {
        style = plainStyle(color, o.textFontSize, o.textFontWeight, o.textFontStyle);
        style.shadows = std::move(shadows);
        style.decoration = decoration;
        style.decorationColor = color;
    }
    if (o.textBlurred) {
        style = TextStyle{.color = 0x00000000,
                          .fontSize = style.fontSize,
                          .fontWeight = style.fontWeight,
                          .fontStyle = style.fontStyle,
                          .shadows = {{0x5A000000, QPointF(0, 0), 7}}};
    }
    // _getGoogleFontTextStyle: a family the font database lacks leaves the style unchanged.
    if (!o.textGoogleFontName.isEmpty() && QFontDatabase::hasFamily(o.textGoogleFontName))
        style.family = o.textGoogleFontName;
    return style;
}

TextStyle ZuText::textAboveStyle() const
{
    const Options &o = _options;
    return plainStyle(o.textAboveColor, o.textAboveFontSize, o.textAboveFontWeight,
                      o.textAboveFontStyle);
}

TextStyle ZuText::textBelowStyle() const
{
    const Options &o = _options;
    return plainStyle(o.textBelowColor, o.textBelowFontSize, o.textBelowFontWeight,
                      o.textBelowFontStyle);
}

TextStyle ZuText::textAfterStyle() const
{
    const Options &o = _options;
    return plainStyle(o.textAfterColor, o.textAfterFontSize, o.textAfterFontWeight,
                      o.textAfterFontStyle);
}
