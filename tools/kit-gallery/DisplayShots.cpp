/*
 * Queues pictures of the display controls: texts, icons, rotations, icon buttons and a flex row.
 * An entry gives the Gallery a file name and a factory lambda, and the widget is built only when
 * Gallery::render() calls that factory. For this reason the factories capture nothing by
 * reference. The frame that renderShot() builds takes the returned widget as a child and deletes
 * it with itself. The empty onPressed handlers give a control a press action that does nothing.
 */
#include "Gallery.h"

#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuFlex.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Shared by the two drawer presets, so that their pictures differ by style and not by background.
constexpr QRgb drawerBackground = 0xFF37474F;
} // namespace

// Shot names must stay unique: the name becomes the PNG file name, and a second shot of the same
// name would overwrite the first.
void addTextShots(Gallery &g)
{
    struct Preset
    {
        // Becomes part of the file name through QLatin1String, so accented UTF-8 text here would
        // come out garbled.
        const char *name;
        ZuTextStyles style;
        QRgb background;
    };
    // Seven presets in three pointer states give 21 files, for example
    // zutext-preset-none-hover.png.
    const Preset presets[] = {
        {"none", ZuTextStyles::none, 0xFFFFFFFF},
        {"textonly", ZuTextStyles::textonly, 0xFFFFFFFF},
        {"settinglinenoborder", ZuTextStyles::settinglinenoborder, 0xFFFFFFFF},
        {"drawerlinenoborder", ZuTextStyles::drawerlinenoborder, drawerBackground},
        {"drawerlinewideborder", ZuTextStyles::drawerlinewideborder, drawerBackground},
        {"neumorphicpositive", ZuTextStyles::neumorphicpositive, 0xFFE0E0E0},
        {"neumorphicnegative", ZuTextStyles::neumorphicnegative, 0xFFE0E0E0},
    };
    for (const Preset &p : presets) {
        // Copied out of the array because the factory runs long after this loop and the local
        // presets are gone.
        const ZuTextStyles style = p.style;
        g.addStates(
            QStringLiteral("zutext-preset-%1").arg(QLatin1String(p.name)),
            [style] {
                return new ZuText("Paramètres de l'application", {.onPressed = [] {},
                                                                  .style = style,
                                                                  .textColor = 0xFF808080,
                                                                  .textFontSize = 16});
            },
            QSize(260, 44), p.background);
    }
    // No size is passed, and a default QSize is not valid, so renderShot() leaves the control the
    // size its layout gives it.
    g.addStates(QStringLiteral("zutext-link"), [] {
        return new ZuText("Site web de l'URSSAF",
                          {.link = true, .onPressed = [] {}, .textFontSize = 14});
    });
    // Goes through add() and not addStates(), so there is one picture and no suffix. The fields
    // left out keep the Shot defaults: rest state, no fixed size, white background.
    g.add({QStringLiteral("zutext-disabled"), [] {
               return new ZuText("Valider",
                                 {.enable = false, .onPressed = [] {}, .textFontSize = 14});
           }});
    // The inner icon is created inside the factory, so a new one is built with each new text and
    // none is shared between widgets.
    g.add({QStringLiteral("zutext-secondary-texts"), [] {
               return new ZuText("1 250,00 €", {.icon = new ZuIcon(Glyphs::receipt, 0xFF4978B4, 18),
                                                .textAbove = "Montant TTC",
                                                .textAfter = "EUR",
                                                .textBelow = "Facture F-2024-0012",
                                                .textFontSize = 16,
                                                .textFontWeight = 600});
           }});
    // A sum given less width than it needs at 25 px: its font shrinks, every digit stays.
    g.add({QStringLiteral("zutext-figure-shrunk"),
           [] {
               // The fixed 140 px width in this shot is what forces the shrinking. The font starts
               // at 25 with 14 given as its minimum, while the euro sign has its own size of 12.
               return new ZuText("123456789,12", {.textAfter = "€",
                                                  .textAfterAlign = Qt::AlignLeft | Qt::AlignBottom,
                                                  .textAfterFontSize = 12,
                                                  .textAfterMargin = QMargins(3, 0, 0, 4),
                                                  .textFontSize = 25,
                                                  .textFontWeight = 600,
                                                  .textMinFontSize = 14});
           },
           Gallery::State::rest, QSize(140, 40)});
    g.add({QStringLiteral("zutext-badge"), [] {
               return new ZuText("Demandes",
                                 {.badgeText = "12", .badgeVisible = true, .textFontSize = 14});
           }});
    // Same caption and font size as the badge above, with the badge's corner and shape now set
    // explicitly.
    g.add({QStringLiteral("zutext-badge-bottomstart"), [] {
               return new ZuText("Demandes", {.badgePosition = ZuBadgePosition::bottomStart,
                                              .badgeShape = ZuBadgeShape::circle,
                                              .badgeText = "3",
                                              .badgeVisible = true,
                                              .textFontSize = 14});
           }});
    g.add({QStringLiteral("zutext-shadow"),
           [] { return new ZuText("Ombre portée", {.textFontSize = 20, .textShadow = true}); }});
    g.add({QStringLiteral("zutext-blurred"),
           [] { return new ZuText("Texte flouté", {.textBlurred = true, .textFontSize = 20}); }});
    // The angle is pi / 2, a quarter turn in radians. The area is square, 110 by 110, so the
    // caption has the same room upright as it would have lying flat.
    g.add(
        {QStringLiteral("zutext-rotated"),
         [] { return new ZuText("Axe vertical", {.rotateAngle = 1.5707963, .textFontSize = 14}); },
         Gallery::State::rest, QSize(110, 110)});
    // The sentence is far too long for one line of 180 px, so it has to wrap. With maxLines at 3,
    // the height of 60 leaves 20 px for a line.
    g.add({QStringLiteral("zutext-multiline"),
           [] {
               return new ZuText("Une légende longue qui passe à la ligne lorsque la largeur "
                                 "offerte ne suffit plus à la montrer en entier.",
                                 {.maxLines = 3, .multiLines = true});
           },
           Gallery::State::rest, QSize(180, 60)});
    g.add({QStringLiteral("velltext-default"),
           [] { return new vellText("Demande de paiement", 14); }, Gallery::State::rest,
           QSize(300, 24)});
    // The 6 px margins above and below leave 22 of the 34 px in height for the text.
    g.add({QStringLiteral("velltext-centred-background"),
           [] {
               return new vellText("Confirmer", 14,
                                   {.backColor = 0xFF2196F3,
                                    .margin = QMargins(6, 6, 6, 6),
                                    .textAlign = Qt::AlignCenter,
                                    .textColor = 0xFFFFFFFF,
                                    .textFontWeight = 600});
           },
           Gallery::State::rest, QSize(300, 34)});
}

void addIconShots(Gallery &g)
{
    // Hover changes the size as well as the colour: 24 at rest, 28 under the pointer. The
    // std::nullopt leaves the resting colour to ZuIcon.
    g.addStates(QStringLiteral("zuicon-default"), [] {
        return new ZuIcon(Glyphs::eye, std::nullopt, 24,
                          {.iconColorOver = 0xFF448AFF,
                           .iconColorPressed = 0xFF2196F3,
                           .iconSizeOver = 28,
                           .onPressed = [] {},
                           .tooltip = "Voir"});
    });
    g.addStates(QStringLiteral("zuicon-buttonbar"), [] {
        return new ZuIcon(Glyphs::add, std::nullopt, 22,
                          {.onPressed = [] {}, .style = ZuIconStyles::buttonbar});
    });
    // Two colours here are translucent. The icon's alpha 0x99 is 153 of 255, or 60 %, and the
    // hover background's 0x1F is 31 of 255, about 12 %, so the white frame shows through both.
    g.addStates(QStringLiteral("zuicon-caption-backover"), [] {
        return new ZuIcon(Glyphs::people, 0x992196F3, 26,
                          {.backColorOver = 0x1F000000,
                           .iconColorOver = 0xFF2196F3,
                           .onPressed = [] {},
                           .text = "Clients",
                           .textColor = 0xFF787878,
                           .textColorOver = 0xFF2196F3,
                           .textMargin = QMargins(0, 3, 0, 0),
                           .textVisible = true,
                           .width = 70});
    });
    // Taken in all three states although it is disabled, so the pictures show what hover and press
    // do to an icon that has a handler but is not enabled.
    g.addStates(QStringLiteral("zuicon-disabled"), [] {
        return new ZuIcon(Glyphs::remove, 0xFF505050, 24, {.enabled = false, .onPressed = [] {}});
    });
    // Two glyphs in one control: the empty box comes first in the list, the green check second.
    g.add(
        {QStringLiteral("zuicon-layered"), [] {
             return new zuIcons({{Glyphs::checkBoxBlank, 0xFF969696}, {Glyphs::check, 0xFF4CAF50}});
         }});
    g.addStates(QStringLiteral("imagebutton"), [] {
        return new ImageButton(
            Glyphs::checkBox, 0xFF2196F3, [] {}, "Ne plus voir ce message");
    });
    // The rotation wraps an icon built in the same factory, which leaves no separate icon for this
    // code to delete.
    g.add({QStringLiteral("zuanimatedrotation-turned"), [] {
               return new ZuAnimatedRotation(
                   new ZuIcon(Glyphs::keyboardArrowDown, std::nullopt, 22), 300, true, 0);
           }});
    g.add({QStringLiteral("zurotate"),
           [] { return new ZuRotate(new ZuIcon(Glyphs::sync, 0xFF2196F3, 22)); }});
}

void addButtonShots(Gallery &g)
{
    g.addStates(QStringLiteral("zuiconbutton"), [] {
        return new ZuIconButton(0xFF2196F3, [] {}, QMargins(4, 4, 4, 4), 32,
                                {.width = 160, .icon = Glyphs::link, .text = "Connexion"});
    });
    // Can reuse the name of the shots above because addFocused() appends "-focused", which none of
    // the three pointer states uses. The factory is the same too, so the four pictures compare
    // directly.
    g.addFocused(QStringLiteral("zuiconbutton"), [] {
        return new ZuIconButton(0xFF2196F3, [] {}, QMargins(4, 4, 4, 4), 32,
                                {.width = 160, .icon = Glyphs::link, .text = "Connexion"});
    });
    g.add({QStringLiteral("zuiconbutton-disabled"), [] {
               return new ZuIconButton(
                   0xFF2196F3, [] {}, QMargins(4, 4, 4, 4), 32,
                   {.enabled = false, .width = 160, .icon = Glyphs::link, .text = "Connexion"});
           }});
    // Differs from the other buttons by its zero corner radius and by having no icon.
    g.add({QStringLiteral("zuiconbutton-square-noicon"), [] {
               return new ZuIconButton(0xFF4CAF50, [] {}, QMargins(4, 4, 4, 4), 32,
                                       {.width = 160, .borderRadius = 0, .text = "Valider"});
           }});
    // The fixed width of 200 px is wider than the icon and the caption need, which leaves spare
    // room for EmptySpace to take up between them.
    g.add({QStringLiteral("zuflex-emptyspace"),
           [] {
               return new ZuFlex({new ZuIcon(Glyphs::info, std::nullopt, 20), new EmptySpace,
                                  new ZuText("Information")},
                                 Qt::Horizontal);
           },
           Gallery::State::rest, QSize(200, 30)});
}
