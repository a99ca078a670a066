/*
 * Names a list mode by looking it up in a value-to-text table.
 */
#include "app/screens/paymentrequest/list/RequestListMode.h"

#include "common/widgets/kit/EnumText.h"

QString enumText(RequestListMode value)
{
    // A new mode needs its own pair here.
    return kit::enumTextFrom(
        "RequestListMode", value,
        {{RequestListMode::standard, "standard"}, {RequestListMode::widget, "widget"}});
}
