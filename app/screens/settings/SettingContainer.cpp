/*
 * Builds one settings section as nested layers: the given controls stacked in a plain column, the
 * column set as the body of a titled card, and the card filling the section through an outer
 * layout without margins. All of it is put together once, in the constructor.
 */
#include "app/screens/settings/SettingContainer.h"

#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"

#include <QVBoxLayout>

SettingContainer::SettingContainer(const QString &title, Glyph icon, QList<QWidget *> children,
                                   QWidget *parent)
    : QWidget(parent)
    , _title(title)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controls stand from top to bottom in list order; addWidget() gives each the column as
    // parent, so the caller no longer deletes them.
    for (QWidget *child : children)
        layout->addWidget(child);

    auto *iconWidget = new ZuIcon(
        icon, titleColor, 16,
        {.circleRippleVisible = false, .circleVisible = false, .padding = QMargins(0, 0, 5, 0)});
    _card = new ZuCardContainer({.margin = QMargins(5, 5, 5, 10),
                                 .padding = QMargins(5, 0, 5, 5),
                                 .title = title,
                                 .titleIcon = iconWidget,
                                 .titleColor = titleColor,
                                 .titleFontSize = 18,
                                 .titleFontWeight = 600,
                                 .child = column,
                                 .enableInkWell = false},
                                this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_card);
}
