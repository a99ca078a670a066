/*
 * Lays out a wrapping caption beside an optional control, and paints the rule in the bottom pixel
 * row that the layout's margin keeps clear of both.
 */
#include "app/screens/settings/SettingLine.h"

#include "common/widgets/display/ZuText.h"

#include <QHBoxLayout>
#include <QPainter>

SettingLine::SettingLine(const QString &text, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , _control(control)
{
    ZuText::Options options{
        .backColor = 0xFFFFFFFF, .multiLines = true, .style = ZuTextStyles::settinglinenoborder};
    options.circleVisible = false;
    options.circleRippleVisible = false;
    _caption = new ZuText(text, options, this);
    _caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The caption says what the control sets: assistive technologies name it so.
    if (_control && _control->accessibleName().isEmpty())
        _control->setAccessibleName(text);

    auto *row = new QHBoxLayout(this);
    // The rule takes the last pixel row.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    row->addWidget(_caption, 1, Qt::AlignVCenter);
    // A null control is accepted: the caption then has the whole row to itself.
    if (_control) {
        _control->setParent(this);
        row->addWidget(_control, 0, Qt::AlignVCenter);
    }
}

void SettingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(ruleColor));
}
