#include "common/widgets/feedback/ZuSnackBar.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KitTime.h"

#include <QEvent>
#include <QPainter>
#include <QQueue>
#include <QtMath>

namespace {
constexpr QMargins noticePadding{16, 14, 16, 14};
constexpr int snackIconSize = 30;
constexpr int snackIconGap = 10;
// The kit draws an elevation as a black 26 % shadow, blurred by the elevation and dropped by
// half of it.
constexpr QRgb snackShadowColor = 0x42000000;
constexpr QPointF snackShadowOffset(0, ZuSnackBarNotice::elevation / 2.0);

// One presenter per window, a child of it, following the window's size.
class Presenter : public QObject
{
public:
    explicit Presenter(QWidget *window)
        : QObject(window)
        , _window(window)
    {
        setObjectName(QStringLiteral("kitSnackBarPresenter"));
        _timer = new kit::KitTimer(this);
        _timer->setSingleShot(true);
        connect(_timer, &kit::KitTimer::timeout, this, &Presenter::dismiss);
        window->installEventFilter(this);
    }

    static Presenter *of(QWidget *window)
    {
        auto *p = window->findChild<Presenter *>(QStringLiteral("kitSnackBarPresenter"),
                                                 Qt::FindDirectChildrenOnly);
        return p ? p : new Presenter(window);
    }

    void enqueue(ZuSnackBarNotice *notice)
    {
        notice->hide();
        notice->setParent(_window);
        _queue.enqueue(notice);
        if (!_current)
            next();
    }

    ZuSnackBarNotice *current() const { return _current; }
    int queued() const { return static_cast<int>(_queue.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _window && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void next()
    {
        while (!_queue.isEmpty() && !_current)
            _current = _queue.dequeue();
        if (!_current)
            return;
        place();
        _current->show();
        _current->raise();
        _timer->start(ZuSnackBarNotice::displayTimeMs);
    }

    void dismiss()
    {
        if (_current) {
            _current->hide();
            _current->deleteLater();
        }
        _current = nullptr;
        next();
    }

    void place()
    {
        if (!_current)
            return;
        const int w = _window->width();
        const int h = _current->heightForWidth(w);
        _current->setGeometry(0, _window->height() - h, w, h);
    }

    QWidget *_window;
    kit::KitTimer *_timer;
    QQueue<QPointer<ZuSnackBarNotice>> _queue;
    QPointer<ZuSnackBarNotice> _current;
};
} // namespace

ZuSnackBarNotice::ZuSnackBarNotice(const QString &message, QWidget *parent)
    : QWidget(parent)
{
    _message = new ZuText(message,
                          {.multiLines = true,
                           .textAlign = ZuTextAlign::left,
                           .textColor = 0xFFFFFFFF,
                           .textExpanded = true,
                           .textFontSize = 16,
                           .textFontWeight = 500},
                          this);
}

int ZuSnackBarNotice::shadowRoom()
{
    return qCeil(gfx::blurExtent(elevation) - snackShadowOffset.y());
}

QRect ZuSnackBarNotice::bandRect() const
{
    return rect().adjusted(0, shadowRoom(), 0, 0);
}

QRect ZuSnackBarNotice::iconRect() const
{
    return QRect(noticePadding.left(), shadowRoom() + noticePadding.top(), snackIconSize,
                 snackIconSize);
}

int ZuSnackBarNotice::heightForWidth(int width) const
{
    const int textWidth = std::max(0, width - noticePadding.left() - noticePadding.right() -
                                          snackIconSize - snackIconGap);
    return shadowRoom() + std::max(snackIconSize, _message->heightForWidth(textWidth)) +
           noticePadding.top() + noticePadding.bottom();
}

QSize ZuSnackBarNotice::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

void ZuSnackBarNotice::resizeEvent(QResizeEvent *)
{
    const int left = noticePadding.left() + snackIconSize + snackIconGap;
    const int textWidth = std::max(0, width() - left - noticePadding.right());
    // The row is top-aligned: the message starts level with the icon's top.
    _message->setGeometry(left, iconRect().top(), textWidth, _message->heightForWidth(textWidth));
}

void ZuSnackBarNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect band = bandRect();
    gfx::paintBoxShadow(painter, band, 0, snackShadowColor, snackShadowOffset, elevation);
    painter.fillRect(band, QColor::fromRgba(background));
    painter.setFont(IconFonts::font(Glyphs::info.family, snackIconSize));
    painter.setPen(Qt::white);
    painter.drawText(iconRect(), Qt::AlignCenter, Glyphs::info.text());
}

ZuSnackBarNotice *ZuSnackBar(const QString &message)
{
    return new ZuSnackBarNotice(message);
}

namespace ZuSnackBarPresenter {

void show(QWidget *window, ZuSnackBarNotice *notice)
{
    Presenter::of(window)->enqueue(notice);
}

ZuSnackBarNotice *current(QWidget *window)
{
    return Presenter::of(window)->current();
}

int queued(QWidget *window)
{
    return Presenter::of(window)->queued();
}

} // namespace ZuSnackBarPresenter
