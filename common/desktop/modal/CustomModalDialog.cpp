/*
 * Builds a modal form's frame from a scrolling body, an optional title bar and an optional action
 * bar, and turns presses into callbacks and a page pop. The size hints derive the height from the
 * body's content, and placeParts then divides the size actually given among the parts. Scrolling,
 * resizing and the rebuild event all end in rebuild, which decides which shadows show. Presses
 * pass through ended() and, for the action buttons, the running flag; since a callback may destroy
 * the dialog, a guarded pointer is checked after it.
 */
#include "common/desktop/modal/CustomModalDialog.h"

#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/modal/ModalFrameParts.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb frameBackground = 0xFFF5F5F5;
constexpr QRgb bodyBackground = 0xFFFAFAFA;
constexpr QRgb modalOutlineColor = 0xFFC8C8C8;
constexpr qreal outlineRadius = 8;
constexpr qreal dialogScaleCap = 1.3;

// Clears the running flag when the handler returns, also by an exception.
struct HandlingScope
{
    // The flag is a member of the dialog, so it may be written only while the dialog still exists;
    // a handler is free to destroy it.
    QPointer<CustomModalDialog> frame;
    bool *flag;
    ~HandlingScope()
    {
        if (frame)
            *flag = false;
    }
};
} // namespace

CustomModalDialog::CustomModalDialog(QWidget *body, ModalDialogActionButtons actionButtons,
                                     bool popOnResult, qreal width, Options options,
                                     QWidget *parent)
    : QWidget(parent)
    , _actionButtons(actionButtons)
    , _popOnResult(popOnResult)
    , _width(width)
    , _options(std::move(options))
    , _body(body)
{
    kit::setTextScaleCap(this, dialogScaleCap);
    setMinimumSize(100, 10);
    // The dialog's name for the window manager and assistive technologies (see ModalRoute).
    setWindowTitle(_options.title);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard focus goes to the form's fields, not to the scrolling.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body box follows the width of the viewport, which is why the frame can do without a
    // horizontal scroll bar.
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _bodyBox = new FilledBox(bodyBackground);
    // The body takes its natural height and scrolls when that is more than the box shows.
    _bodyBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *bodyLayout = new QVBoxLayout(_bodyBox);
    bodyLayout->setContentsMargins(_options.bodyMargin);
    bodyLayout->setSpacing(0);
    if (_body)
        bodyLayout->addWidget(_body);
    _scroll->setWidget(_bodyBox);
    _bodyBox->installEventFilter(this);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CustomModalDialog::onScrolled);

    // Siblings stack in the order they are created: the shadows lie over the scrolling body, the
    // bars over the shadows, and the outline over them all.
    _shadows = new FrameShadows(this);
    buildActionBar();
    buildTitle();
    _outline = new FrameOutline(modalOutlineColor, outlineRadius, this);

    _scrollRebuild = new kit::KitTimer(this);
    _scrollRebuild->setSingleShot(true);
    _scrollRebuild->setInterval(50);
    connect(_scrollRebuild, &kit::KitTimer::timeout, this, &CustomModalDialog::rebuild);

    rebuild();
}

CustomModalDialog::~CustomModalDialog() = default;

void CustomModalDialog::buildTitle()
{
    auto closeAction = [this] { closePressed(); };
    if (hasTitle()) {
        _titleBar = new FilledBox(bodyBackground, this);
        _titleText = new vellText(_options.title, 16,
                                  {.margin = QMargins(10, 0, 10, 0),
                                   .textAlign = Qt::AlignHCenter,
                                   .textColor = 0xFF646464,
                                   .textFontWeight = 600},
                                  _titleBar);
        _titleCross = new DialogCloseCross(_options.closeIconVisible, closeAction, _titleBar);
        // The title bar covers the top of the body: the scroll bar begins below it, its up
        // arrow in sight.
        auto *covered = new QWidget;
        // This is the overlap of title bar and body: 40 - 30 = 10 pixels.
        covered->setFixedHeight(titleBarHeight - bodyTop());
        _scroll->addScrollBarWidget(covered, Qt::AlignTop);
    } else if (_options.closeIconVisible) {
        _cornerCross = new DialogCloseCross(true, closeAction, this);
    }
}

void CustomModalDialog::buildActionBar()
{
    // The frame owns the extra control, so without a bar to hold it the control is deleted here.
    // The bar, button row and toolbar pointers then stay null, which the layout code checks for.
    if (!hasActionBar()) {
        // No bar: its toolbar and extra control are not shown either.
        if (_options.bottomBarChild)
            _options.bottomBarChild->deleteLater();
        return;
    }
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The extra control wins: when both are given, the toolbar items are not shown.
    if (_options.bottomBarChild) {
        layout->addSpacing(10);
        layout->addWidget(_options.bottomBarChild, 0, Qt::AlignVCenter);
    } else if (!_options.buttonsBarItems.isEmpty()) {
        layout->addSpacing(10);
        _toolbar = new ZuButtonBar(
            _options.buttonsBarItems,
            [this](const QString &key) {
                // The local copy keeps the callable alive while it runs, even if the action
                // destroys this dialog.
                if (const auto action = _options.onButtonsBarAction)
                    action(key);
            },
            ZuButtonBarItemStyles::modaldialog);
        layout->addWidget(_toolbar, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    _buttonsRow = new ModalButtonRow(_actionButtons, {});
    _buttonsRow->onPressed = [this](ModalDialogActionResults result) { buttonPressed(result); };
    layout->addWidget(_buttonsRow);
    _actionBar = new ZuCardContainer({.style = zuContainerStyle::stackshadowtop,
                                      .color = bodyBackground,
                                      .margin = QMargins(),
                                      .padding = QMargins(),
                                      .child = row},
                                     this);
}

QSizeF CustomModalDialog::dialogSize() const
{
    const qreal scale = kit::textScaleOf(this);
    return {_width * scale, _options.height * scale};
}

void CustomModalDialog::setWidth(qreal width)
{
    if (width == _width)
        return;
    // The new hint must be in place before the route lays the frame out again; outside a route
    // only the hint changes.
    _width = width;
    updateGeometry();
    if (ModalRoute *route = ModalRoute::of(this))
        route->relayout();
}

int CustomModalDialog::bodyMinimumHeight() const
{
    const int scaled = static_cast<int>(std::round(dialogSize().height()));
    // A scaled height above the maximum falls back to 100 instead of being cut to 640. At scale
    // 1.3 a height of 480 gives 624 and is kept, while 500 gives 650 and so yields 100.
    return scaled <= bodyMaximumHeight ? scaled : 100;
}

int CustomModalDialog::actionBarHeight() const
{
    return _actionBar ? _actionBar->sizeHint().height() : 0;
}

int CustomModalDialog::bodyHeightFor(int width) const
{
    // Content whose height depends on its width, such as wrapped text, has to be measured at the
    // width asked for; its plain size hint could be wrong there.
    const int content = _bodyBox->hasHeightForWidth() ? _bodyBox->heightForWidth(width)
                                                      : _bodyBox->sizeHint().height();
    // std::clamp needs its lower bound not to exceed the upper one. With a minimum of 100, content
    // of 50 gives 100, 300 stays 300 and 900 gives 640, the rest being scrolled.
    return std::clamp(content, std::min(bodyMinimumHeight(), bodyMaximumHeight), bodyMaximumHeight);
}

int CustomModalDialog::heightForWidth(int width) const
{
    // With a title, a body of 200 and an action bar of 40 this is 30 + 200 + 40 = 270; the title
    // bar's last 10 pixels lie over the body and add nothing.
    return std::max(10, bodyTop() + bodyHeightFor(width) + actionBarHeight());
}

QSize CustomModalDialog::sizeHint() const
{
    const int width = std::max(100, static_cast<int>(std::round(dialogSize().width())));
    return {width, heightForWidth(width)};
}

QSize CustomModalDialog::minimumSizeHint() const
{
    return {100, 10};
}

void CustomModalDialog::placeParts()
{
    const int w = width();
    const int barH = actionBarHeight();
    // The action bar keeps its full height and the body takes what is left, so a frame shorter
    // than its hint shrinks only the scrolling part, down to nothing.
    const int bodyH = std::max(0, height() - bodyTop() - barH);
    _scroll->setGeometry(0, bodyTop(), w, bodyH);
    if (_actionBar)
        _actionBar->setGeometry(0, bodyTop() + bodyH, w, barH);
    if (_titleBar) {
        _titleBar->setGeometry(0, 0, w, titleBarHeight);
        const QSize cross = _titleCross->sizeHint();
        const int crossLeft = w - 10 - cross.width();
        _titleCross->setGeometry(crossLeft, 5, cross.width(), cross.height());
        // The title is centred on the dialog; a long one is centred on the room left of the
        // cross instead, so the two never touch.
        const QSize text = _titleText->sizeHint();
        // The 10 added back is the label's own right margin, so the visible text ends crossGap
        // before the cross. With w = 400 and a cross 20 wide, crossLeft is 370 and room is 374: a
        // label of 340 ends at 370 and stays centred on the dialog, one of 360 would end at 380
        // and is centred in 374.
        const int room = _titleCross->isCrossVisible() ? crossLeft - crossGap + 10 : w;
        const int textW = (w + text.width()) / 2 <= room ? w : room;
        _titleText->setGeometry(0, (titleBarHeight - text.height()) / 2, textW, text.height());
    }
    if (_cornerCross) {
        const QSize cross = _cornerCross->sizeHint();
        _cornerCross->setGeometry(w - 10 - cross.width(), 5, cross.width(), cross.height());
        // Without a title bar the body starts at the very top, so the cross lies over it and must
        // stay above to be seen and pressed.
        _cornerCross->raise();
    }
    _shadows->setGeometry(rect());
    _outline->setGeometry(rect());
    _outline->raise();
    // The mask clips the children too, so the square corners of the body and bars do not stick out
    // past the rounded outline.
    setMask(FrameOutline::shapeOf(size(), outlineRadius));
    // Runs last because the shadow strips are computed from the frame's width and the action bar's
    // new position.
    rebuild();
}

DialogCloseCross *CustomModalDialog::closeCross() const
{
    // The title bar's cross object exists even when its icon is switched off, hence the visibility
    // test. A titled dialog has no corner cross, so the result is then null.
    if (_titleCross && _titleCross->isCrossVisible())
        return _titleCross;
    return _cornerCross;
}

void CustomModalDialog::rebuild()
{
    const QScrollBar *bar = _scroll->verticalScrollBar();
    const int position = bar->value();
    if (!_options.titleShadowOnScrollOnly)
        _titleShadowShown = _options.titleShadow;
    else
        _titleShadowShown = _hasScrollPosition && position != 0;
    if (!_options.bottomShadowOnScrollOnly)
        _bottomShadowShown = _options.bottomBarShadow;
    else
        _bottomShadowShown = !_hasScrollPosition || position < bar->maximum() - 15;

    const int w = width();
    _shadows->setTitleStrip(hasTitle() && _titleShadowShown ? QRectF(15, 20, w - 30, 10)
                                                            : QRectF());
    if (_actionBar) {
        const qreal top = _actionBar->geometry().top();
        _shadows->setBottomStrip(_bottomShadowShown ? QRectF(15, top + 5, w - 30, 10) : QRectF());
        // Scrolling brings rebuild here often, so the card's options are set again only when the
        // shadow really flips.
        if (_actionBar->options().stackShadowEnabled != _bottomShadowShown) {
            ZuCardContainer::Options card = _actionBar->options();
            card.stackShadowEnabled = _bottomShadowShown;
            _actionBar->setOptions(card);
        }
    }
}

void CustomModalDialog::afterLayout()
{
    _hasScrollPosition = true;
    rebuild();
}

void CustomModalDialog::onScrolled()
{
    // A running timer is not restarted, so during a long scroll the shadows are refreshed about
    // every 50 ms instead of only once it stops.
    if (_hasScrollPosition && !_scrollRebuild->isActive())
        _scrollRebuild->start();
}

bool CustomModalDialog::ended() const
{
    // The cross sets its flag before it asks for the pop, so the dialog counts as ended even if it
    // has no route or the route is not popped yet.
    if (_closedByCross)
        return true;
    const ModalRoute *route = ModalRoute::of(this);
    return route && route->isPopped();
}

void CustomModalDialog::buttonPressed(ModalDialogActionResults result)
{
    if (_handling || ended())
        return;
    ModalDialogReturn record;
    record.result = result;
    record.visibility = true;
    record.checkOptions = _checkOptions;
    record.id = -1;

    // Both callbacks below may destroy the dialog, so no member may be touched after them without
    // checking this pointer.
    QPointer<CustomModalDialog> self(this);
    // Set before onClose, so that a press arriving while a callback runs its own event loop is
    // already ignored.
    _handling = true;
    if (const auto onClose = _options.onClose)
        onClose();
    if (!self)
        return;
    // The coroutine runs at once up to its first suspension and then returns here, so with
    // popOnResult set the pop below does not wait for the handler to finish.
    if (const auto onResultAsync = _options.onResultAsync) {
        // Cleared by the handler's coroutine once it has finished.
        runAsyncHandler(record);
    } else {
        // The inner block ends before the pop, so the flag is clear again for a dialog that stays
        // open.
        HandlingScope scope{self, &_handling};
        if (const auto onResult = _options.onResult)
            onResult(record);
    }
    if (self && _popOnResult)
        Pages::pop(this);
}

// The record is taken by value because the coroutine outlives the caller's local one. The scope
// object lives in the coroutine as well, so the flag is cleared when the handler finishes, not
// when it first suspends.
QCoro::Task<> CustomModalDialog::runAsyncHandler(ModalDialogReturn record)
{
    QPointer<CustomModalDialog> self(this);
    const auto handler = _options.onResultAsync;
    HandlingScope scope{self, &_handling};
    co_await handler(std::move(record));
}

void CustomModalDialog::closePressed()
{
    // The running flag is not tested here: the cross still closes the dialog while a result
    // handler is waiting.
    if (ended())
        return;
    QPointer<CustomModalDialog> self(this);
    if (const auto onClose = _options.onClose)
        onClose();
    if (!self)
        return;
    _closedByCross = true;
    Pages::pop(this);
}

bool CustomModalDialog::event(QEvent *event)
{
    if (event->type() == Pages::rebuildEvent())
        rebuild();
    return QWidget::event(event);
}

bool CustomModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The body's size hint changed: so does the frame's.
    if (watched == _bodyBox && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void CustomModalDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the dialog again must not repeat the steps below, so the first show uses
    // the flag up.
    if (!std::exchange(_firstBuild, false))
        return;
    DesktopConfigWidget::openDialog(this);
    // Once the first frame is laid out the scroll extent is known: the shadow rules then
    // follow the scroll position.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have been hidden again before the event loop got here; if it was
        // destroyed, the context object has already cancelled the call.
        if (isVisible())
            afterLayout();
    });
}

void CustomModalDialog::resizeEvent(QResizeEvent *)
{
    placeParts();
}

void CustomModalDialog::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(frameBackground));
}
