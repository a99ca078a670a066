#include "common/widgets/display/ZuNotice.h"

#include "common/widgets/accessibility/KitAccessibility.h"

#include <utility>

ZuNotice::ZuNotice(QString text, QWidget *parent)
    : QWidget(parent)
    , _text(std::move(text))
{
    KitAccessibility::install();
}
