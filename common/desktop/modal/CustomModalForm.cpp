/*
 * Builds and sizes a scrolling frame around a body widget. Two scroll areas are nested: the inner
 * one holds the body and is limited in height, the outer one fills the form and takes over when
 * the form is shorter than the inner box. sizeHint derives from the text scale and the body's
 * content, and resizeEvent applies the sizes to the children and the rounded mask.
 */
#include "common/desktop/modal/CustomModalForm.h"

#include "common/desktop/modal/ModalFrameParts.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal formRadius = 8;

QScrollArea *transparentScrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

int contentHeight(const QWidget *content, int width)
{
    // Wrapped text needs more height when narrower, so such content is measured at the given
    // width; other content reports its fixed hint.
    return content->hasHeightForWidth() ? content->heightForWidth(width)
                                        : content->sizeHint().height();
}
} // namespace

CustomModalForm::CustomModalForm(QWidget *body, QMargins bodyMargin, QWidget *parent)
    : QWidget(parent)
    , _body(body)
{
    kit::setTextScaleCap(this, 1.3);
    _frameScroll = transparentScrollArea(this);
    // Has no parent yet: setWidget below makes it a child of the outer area, which then owns it.
    _bodyBox = transparentScrollArea(nullptr);
    _bodyContent = new QWidget;
    _bodyContent->setAutoFillBackground(false);
    _bodyContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *layout = new QVBoxLayout(_bodyContent);
    layout->setContentsMargins(bodyMargin);
    layout->setSpacing(0);
    if (_body)
        layout->addWidget(_body);
    _bodyBox->setWidget(_bodyContent);
    // The scroll areas fill their widgets with the window colour; the frame paints its own.
    _bodyContent->setAutoFillBackground(false);
    _bodyContent->installEventFilter(this);
    _frameScroll->setWidget(_bodyBox);
    _bodyBox->setAutoFillBackground(false);
    _outline = new FrameOutline(accent, formRadius, this);
}

ModalRoute *CustomModalForm::open(CustomModalForm *form)
{
    return ModalRoute::push(form, {.barrierColor = 0x00000000, .barrierDismissible = true});
}

int CustomModalForm::frameWidth() const
{
    // Scale 1 gives 400 and the cap of 1.3 gives 520.
    return static_cast<int>(std::round(baseWidth * kit::textScaleOf(this)));
}

int CustomModalForm::bodyBoxHeight() const
{
    // With a scale below 1, say 0.9, the frame is 360 wide but the content is still measured at
    // 400, the least width resizeEvent gives the box.
    const int width = std::max(baseWidth, frameWidth());
    return std::clamp(contentHeight(_bodyContent, width), 100, 600);
}

QSize CustomModalForm::sizeHint() const
{
    return {frameWidth(), std::max(10, bodyBoxHeight())};
}

bool CustomModalForm::eventFilter(QObject *watched, QEvent *event)
{
    // A change in the body's layout alters the height hint, so the form's own parent must be told
    // to ask for it again. The event is passed on and still reaches the content.
    if (watched == _bodyContent && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void CustomModalForm::resizeEvent(QResizeEvent *)
{
    _frameScroll->setGeometry(rect());
    // The fixed size holds against the outer area's resizable mode: a box of 450 in a form 300
    // high scrolls instead of being squeezed.
    _bodyBox->setFixedSize(std::max(baseWidth, width()), bodyBoxHeight());
    _outline->setGeometry(rect());
    _outline->raise();
    // The mask cuts the children at the corners too, and depends on the size, so it is rebuilt at
    // each resize.
    setMask(FrameOutline::shapeOf(size(), formRadius));
}

void CustomModalForm::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(accent));
}
