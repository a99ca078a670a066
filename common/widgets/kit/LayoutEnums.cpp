#include "common/widgets/kit/LayoutEnums.h"

using kit::enumTextFrom;

QString enumText(cornersPositions v)
{
    using E = cornersPositions;
    return enumTextFrom("cornersPositions", v,
                        {{E::none, "none"},
                         {E::topleft, "topleft"},
                         {E::topright, "topright"},
                         {E::top, "top"},
                         {E::left, "left"},
                         {E::right, "right"},
                         {E::bottom, "bottom"},
                         {E::bottomleft, "bottomleft"},
                         {E::bottomright, "bottomright"},
                         {E::all, "all"},
                         {E::alltop, "alltop"},
                         {E::allleft, "allleft"},
                         {E::allright, "allright"},
                         {E::allbottom, "allbottom"}});
}

QString enumText(Corners v)
{
    using E = Corners;
    return enumTextFrom("Corners", v,
                        {{E::topLeft, "topLeft"},
                         {E::topRight, "topRight"},
                         {E::bottomLeft, "bottomLeft"},
                         {E::bottomRight, "bottomRight"},
                         {E::all, "all"}});
}

QString enumText(zuAlignment v)
{
    using E = zuAlignment;
    return enumTextFrom("zuAlignment", v,
                        {{E::topleft, "topleft"},
                         {E::topcenter, "topcenter"},
                         {E::topright, "topright"},
                         {E::middleleft, "middleleft"},
                         {E::middlecenter, "middlecenter"},
                         {E::middleright, "middleright"},
                         {E::bottomleft, "bottomleft"},
                         {E::bottomcenter, "bottomcenter"},
                         {E::bottomright, "bottomright"}});
}

QString enumText(zuOrientations v)
{
    using E = zuOrientations;
    return enumTextFrom("zuOrientations", v,
                        {{E::vertical, "vertical"}, {E::horizontal, "horizontal"}});
}

QString enumText(LayoutDispositions v)
{
    using E = LayoutDispositions;
    return enumTextFrom("LayoutDispositions", v, {{E::column, "column"}, {E::row, "row"}});
}

QString enumText(HorizontalAlign v)
{
    using E = HorizontalAlign;
    return enumTextFrom("HorizontalAlign", v,
                        {{E::left, "left"}, {E::center, "center"}, {E::right, "right"}});
}

QString enumText(VerticalAlign v)
{
    using E = VerticalAlign;
    return enumTextFrom("VerticalAlign", v,
                        {{E::top, "top"}, {E::center, "center"}, {E::bottom, "bottom"}});
}

RoundedCorners roundedCorners(cornersPositions value)
{
    using E = cornersPositions;
    switch (value) {
    case E::none:
        return {};
    case E::topleft:
        return {.topLeft = true};
    case E::topright:
        return {.topRight = true};
    case E::top:
    case E::alltop:
        return {.topLeft = true, .topRight = true};
    case E::left:
    case E::allleft:
        return {.topLeft = true, .bottomLeft = true};
    case E::right:
    case E::allright:
        return {.topRight = true, .bottomRight = true};
    case E::bottom:
    case E::allbottom:
        return {.bottomLeft = true, .bottomRight = true};
    case E::bottomleft:
        return {.bottomLeft = true};
    case E::bottomright:
        return {.bottomRight = true};
    case E::all:
        return {true, true, true, true};
    }
    return {};
}

RoundedCorners roundedCorners(Corners value)
{
    const QString name = enumText(value).section(u'.', 1).toLower();
    const bool all = name.contains(QLatin1String("all"));
    auto rounds = [&](const char *vertical, const char *horizontal) {
        return all || name.contains(QLatin1String(vertical)) ||
               name.contains(QLatin1String(horizontal));
    };
    return {rounds("top", "left"), rounds("top", "right"), rounds("bottom", "left"),
            rounds("bottom", "right")};
}
