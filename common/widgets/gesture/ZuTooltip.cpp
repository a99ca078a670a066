#include "common/widgets/gesture/ZuTooltip.h"

#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

// The shared tooltip window: a white box with one shadow (offset 1, 1, blur 1).
class TooltipWindow : public QWidget
{
public:
    explicit TooltipWindow(QWidget *parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setText(const QString &text)
    {
        _text = text;
        const QFontMetrics metrics(kit::font(kit::tooltipTextSize));
        const QSize textSize(metrics.horizontalAdvance(_text), metrics.height());
        // Room for the shadow on the right and bottom.
        resize(textSize.grownBy(kit::tooltipTextInsets) + QSize(3, 3));
        update();
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(0, 0, width() - 3, height() - 3);
        gfx::paintBoxShadow(painter, box, 0, kit::tooltipShadowColor, QPointF(1, 1), 1);
        painter.fillRect(box, QColor::fromRgba(kit::tooltipBackground));
        painter.setFont(kit::font(kit::tooltipTextSize));
        painter.setPen(QColor::fromRgba(kit::tooltipTextColor));
        painter.drawText(box.marginsRemoved(QMarginsF(kit::tooltipTextInsets)),
                         Qt::AlignLeft | Qt::AlignVCenter, _text);
    }

private:
    QString _text;
};

QPointer<TooltipWindow> g_window;
QPointer<QWidget> g_owner;

} // namespace

ZuTooltip::ZuTooltip(QWidget *target, const QString &message, Options options)
    : QObject(target)
    , _target(target)
    , _message(message)
    , _options(options)
{
    target->installEventFilter(this);
}

void ZuTooltip::setOptions(const QString &message, Options options)
{
    _message = message;
    _options = options;
    if (g_owner == _target && !isActive())
        hideText();
}

void ZuTooltip::show()
{
    if (!isActive() || !_target->isVisible())
        return;
    showText(_target, _message, _target->rect());
}

void ZuTooltip::showText(QWidget *owner, const QString &message, const QRect &area)
{
    if (message.isEmpty() || !owner->isVisible())
        return;
    QWidget *window = owner->window();
    if (!g_window)
        g_window = new TooltipWindow(window);
    else if (g_window->parentWidget() != window)
        g_window->setParent(window, g_window->windowFlags());
    g_window->setText(message);
    // Below the area where there is room, else above it.
    QPoint at = owner->mapToGlobal(area.bottomLeft() + QPoint(0, 1));
    const QScreen *screen = owner->screen();
    if (screen && at.y() + g_window->height() > screen->geometry().bottom())
        at = owner->mapToGlobal(area.topLeft() - QPoint(0, g_window->height()));
    g_window->move(at);
    g_window->show();
    g_owner = owner;
}

QString ZuTooltip::shownText()
{
    return g_window && g_window->isVisible() ? g_window->text() : QString();
}

void ZuTooltip::hideText()
{
    if (g_window)
        g_window->hide();
    g_owner = nullptr;
}

bool ZuTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _target)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (isActive()) {
            show();
            return true;
        }
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        if (g_owner == _target)
            hideText();
        return false;
    default:
        return false;
    }
}
