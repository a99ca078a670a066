#pragma once

#include "common/widgets/kit/EnumText.h"

// Small enumerations shared by several controls. Positions are fixed; the values no control
// uses are named only to hold their positions. Each value has a text form (type name, a point,
// value name) that the style tests of the controls read.

enum class cornersPositions {
    none = 0,
    topleft = 1,
    topright = 2,
    top = 3,
    left = 4,
    right = 5,
    bottom = 6,
    bottomleft = 7,
    bottomright = 8,
    all = 9,
    alltop = 10,
    allleft = 11,
    allright = 12,
    allbottom = 13,
};

enum class Corners {
    topLeft = 0,
    topRight = 1,
    bottomLeft = 2,
    bottomRight = 3,
    all = 23,
};

enum class zuAlignment {
    topleft = 0,
    topcenter = 1,
    topright = 2,
    middleleft = 10,
    middlecenter = 11,
    middleright = 12,
    bottomleft = 20,
    bottomcenter = 21,
    bottomright = 22,
};

enum class zuOrientations { vertical = 0, horizontal = 1 };
enum class LayoutDispositions { column = 0, row = 1 };
enum class HorizontalAlign { left = 0, center = 1, right = 2 };
enum class VerticalAlign { top = 0, center = 1, bottom = 2 };

QString enumText(cornersPositions value);
QString enumText(Corners value);
QString enumText(zuAlignment value);
QString enumText(zuOrientations value);
QString enumText(LayoutDispositions value);
QString enumText(HorizontalAlign value);
QString enumText(VerticalAlign value);

// Which corners of a box a value rounds.
struct RoundedCorners
{
    bool topLeft = false;
    bool topRight = false;
    bool bottomLeft = false;
    bool bottomRight = false;
    constexpr bool operator==(const RoundedCorners &) const = default;
};

RoundedCorners roundedCorners(cornersPositions value);
// The name rule of `Corners`: "all", or the corner's vertical or horizontal word.
RoundedCorners roundedCorners(Corners value);
