/*
 * Turns a decoration type into its text by handing a table of value and text pairs to the shared
 * helper kit::enumTextFrom.
 */
#include "common/widgets/input/decoration/InputDecorationTypes.h"

#include "common/widgets/kit/EnumText.h"

// Each text is the enumerator's own spelling, so E::roundborder2 gives "roundborder2" and
// E::desktop gives "desktop". The local alias E only keeps the rows short.
QString enumText(InputDecorationTypes value)
{
    using E = InputDecorationTypes;
    // The table is written by hand and the compiler does not compare it with the enum. A new
    // enumerator needs its own row here, and without one the result is whatever the helper does
    // with a value it cannot find. Renaming an enumerator forces a change on the left of its row,
    // but the quoted text on the right still compiles unchanged and has to be updated separately.
    // The first argument names the enum for the helper and is likewise plain text.
    return kit::enumTextFrom("InputDecorationTypes", value,
                             {
                                 {E::none, "none"},
                                 {E::without, "without"},
                                 {E::transparentlabelblue, "transparentlabelblue"},
                                 {E::transparentwhite, "transparentwhite"},
                                 {E::main, "main"},
                                 {E::underlinewhite, "underlinewhite"},
                                 {E::densenopadding, "densenopadding"},
                                 {E::roundborder, "roundborder"},
                                 {E::roundborder1, "roundborder1"},
                                 {E::roundborder2, "roundborder2"},
                                 {E::roundbordergrey, "roundbordergrey"},
                                 {E::roundborder3, "roundborder3"},
                                 {E::denseblueborder, "denseblueborder"},
                                 {E::roundbordersearch, "roundbordersearch"},
                                 {E::roundbordersearchdark, "roundbordersearchdark"},
                                 {E::roundbordersearchdesktoplist, "roundbordersearchdesktoplist"},
                                 {E::roundbordersearchlight, "roundbordersearchlight"},
                                 {E::roundbordersearchgrey, "roundbordersearchgrey"},
                                 {E::densezero, "densezero"},
                                 {E::densezeronolabel, "densezeronolabel"},
                                 {E::focuslikeenabled, "focuslikeenabled"},
                                 {E::dialogchecktextunvalid, "dialogchecktextunvalid"},
                                 {E::dialogchecktextvalid, "dialogchecktextvalid"},
                                 {E::dialogpassword, "dialogpassword"},
                                 {E::desktop, "desktop"},
                                 {E::desktopsmall, "desktopsmall"},
                                 {E::desktopcompact, "desktopcompact"},
                                 {E::desktopcompactround, "desktopcompactround"},
                                 {E::desktoptight, "desktoptight"},
                                 {E::desktopwhite, "desktopwhite"},
                                 {E::roundborderpadded, "roundborderpadded"},
                                 {E::settingroundborder2, "settingroundborder2"},
                                 {E::darktranslucent, "darktranslucent"},
                             });
}
