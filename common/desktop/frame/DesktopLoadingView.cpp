#include "common/desktop/frame/DesktopLoadingView.h"

#include "common/core/i18n/GlobalTranslations.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/painted/zuBarProgress.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int dotCount = 12;
constexpr QRgb dotsColor = 0x1F000000;
} // namespace

LoadingDots::LoadingDots(QRgb color, QWidget *parent)
    : QWidget(parent)
    , _color(color)
{
    setFixedSize(sizeHint());
    _turn = new QVariantAnimation(this);
    _turn->setStartValue(0);
    _turn->setEndValue(dotCount);
    _turn->setDuration(1200);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const int phase = value.toInt() % dotCount;
        if (phase != _phase) {
            _phase = phase;
            update();
        }
    });
}

void LoadingDots::showEvent(QShowEvent *)
{
    _turn->start();
}

void LoadingDots::hideEvent(QHideEvent *)
{
    _turn->stop();
}

void LoadingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal ring = std::min(width(), height()) * 0.3;
    const qreal dot = std::min(width(), height()) * 0.045;
    const QColor base = QColor::fromRgba(_color);
    for (int i = 0; i < dotCount; ++i) {
        // The dot at the phase is the darkest; the ones behind it fade out.
        const int behind = (_phase - i + dotCount) % dotCount;
        QColor colour = base;
        colour.setAlphaF(base.alphaF() * (1.0 - qreal(behind) / dotCount));
        const qreal angle = 2 * M_PI * i / dotCount - M_PI / 2;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * ring;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(at, dot, dot);
    }
}

DesktopLoadingView::DesktopLoadingView(QString title, double done, double total, QWidget *parent)
    : QWidget(parent)
    , _title(std::move(title))
    , _done(done)
    , _total(total)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    _dots = new LoadingDots(dotsColor, this);
    column->addWidget(_dots, 0, Qt::AlignHCenter);
    _caption = new ZuText(text(),
                          {.textAlign = ZuTextAlign::center,
                           .textColor = textColor,
                           .textFontSize = 20,
                           .textMargin = QMargins(5, 10, 0, 0)},
                          this);
    column->addWidget(_caption, 0, Qt::AlignHCenter);
    _bar = new zuBarProgress(QMargins(0, 20, 0, 0), _total, _done, this);
    column->addWidget(_bar, 0, Qt::AlignHCenter);
    _failure = new ZuText(QString(),
                          {.multiLines = true,
                           .textAlign = ZuTextAlign::center,
                           .textColor = 0xFFD32F2F,
                           .textFontSize = 14,
                           .textMargin = QMargins(20, 20, 20, 0)},
                          this);
    _failure->hide();
    column->addWidget(_failure, 0, Qt::AlignHCenter);
    _retry = new ZuIconButton(
        0xFF2196F3, [this] { emit retryRequested(); }, QMargins(5, 20, 5, 5), 40,
        {.icon = Glyphs::refresh,
         .iconSize = 18,
         .text = QStringLiteral("Réessayer"),
         .textFontSize = 14,
         .textMultiLines = false,
         .autoSize = true},
        this);
    _retry->hide();
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void DesktopLoadingView::setFailure(const QString &message, bool canRetry)
{
    const bool retryShown = _retry->isVisibleTo(this);
    const bool retry = !message.isEmpty() && canRetry;
    _failure->setText(message);
    _failure->setVisible(!message.isEmpty());
    // A screen reader reads the message with the button, which takes the keyboard as it
    // comes: told once, with what to do.
    _retry->setAccessibleDescription(retry ? message : QString());
    // Hidden, the button keeps no focus: shown again, it takes it anew and is told again.
    if (!retry && _retry->hasFocus())
        _retry->clearFocus();
    _retry->setVisible(retry);
    if (retry && !retryShown)
        _retry->setFocus(Qt::OtherFocusReason);
    // Nothing is loading any more: the turning dots and "loading" would say otherwise.
    _dots->setVisible(message.isEmpty());
    _caption->setVisible(message.isEmpty());
}

bool DesktopLoadingView::isTurning() const
{
    return _dots->isVisibleTo(this);
}

QString DesktopLoadingView::failure() const
{
    return _failure->text();
}

QString DesktopLoadingView::text() const
{
    return lingua.commontext(QStringLiteral("desktop.loading"))
        .replace(QLatin1String("{appname}"), _title);
}

void DesktopLoadingView::setProgress(double done, double total)
{
    _done = done;
    _total = total;
    _bar->setOptions(QMargins(0, 20, 0, 0), _total, _done);
}

void DesktopLoadingView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(background));
}
