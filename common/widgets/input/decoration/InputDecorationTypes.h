#pragma once

#include <QString>

// The decoration styles of the input controls, at fixed positions (0 to 32). The controls of
// this system select `none`, `without`, `main`, `roundborder3`, `roundbordersearchdesktoplist`,
// the three dialog boxes, `desktopsmall` and `settingroundborder2`; the other values complete
// the catalogue and are named after their look.
enum class InputDecorationTypes {
    none = 0,
    without = 1,
    transparentlabelblue = 2,
    transparentwhite = 3,
    main = 4,
    underlinewhite = 5,
    densenopadding = 6,
    roundborder = 7,
    roundborder1 = 8,
    roundborder2 = 9,
    roundbordergrey = 10,
    roundborder3 = 11,
    denseblueborder = 12,
    roundbordersearch = 13,
    roundbordersearchdark = 14,
    roundbordersearchdesktoplist = 15,
    roundbordersearchlight = 16,
    roundbordersearchgrey = 17,
    densezero = 18,
    densezeronolabel = 19,
    focuslikeenabled = 20,
    dialogchecktextunvalid = 21,
    dialogchecktextvalid = 22,
    dialogpassword = 23,
    desktop = 24,
    desktopsmall = 25,
    desktopcompact = 26,
    desktopcompactround = 27,
    desktoptight = 28,
    desktopwhite = 29,
    roundborderpadded = 30,
    settingroundborder2 = 31,
    darktranslucent = 32,
};

inline constexpr int inputDecorationTypesCount = 33;

// "InputDecorationTypes." followed by the value's name.
QString enumText(InputDecorationTypes value);
