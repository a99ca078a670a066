/*
 * Gives out the shared medium title style by reference, uncopied.
 */
#include "common/widgets/input/decoration/vellInputUtils.h"

#include "common/widgets/kit/KitTheme.h"

const kit::TextStyle &vellInputUtils::getThemeTextStyle()
{
    return kit::mediumTitleStyle;
}
