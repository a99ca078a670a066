/*
 * Wraps one multi-line text widget in a form without margins, so that the frame around it alone
 * decides the spacing.
 */
#include "app/screens/json_viewer/JsonDatasCustomForm.h"

#include "common/widgets/display/ZuText.h"

#include <QVBoxLayout>

JsonDatasCustomForm::JsonDatasCustomForm(QString text, QWidget *parent)
    : QWidget(parent)
    , _text(std::move(text))
{
    ZuText::Options options{.margin = QMargins(),
                            .multiLines = true,
                            .padding = QMargins(),
                            .style = ZuTextStyles::textonly,
                            .textAlign = ZuTextAlign::left,
                            .textColor = 0xFF000000,
                            .textExpanded = true,
                            .textFontSize = 12,
                            .textFontWeight = 400};
    options.circleVisible = false;
    options.circleRippleVisible = false;
    // Built from the member, not the parameter: text was moved into _text above and its content
    // can no longer be relied on. The form, as parent, owns the view.
    _view = new ZuText(_text, options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
}
