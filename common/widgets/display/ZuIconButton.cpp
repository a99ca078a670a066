#include "common/widgets/display/ZuIconButton.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/KeyboardPress.h"
#include "common/widgets/kit/KitTheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {
constexpr int iconButtonGap = 5;
constexpr int focusRingDarker = 150;

constexpr QRgb hoverOverlay = 0x14FFFFFF;
constexpr QRgb pressOverlay = 0x3DFFFFFF;
} // namespace

ZuIconButton::ZuIconButton(QRgb color, std::function<void()> onPressed, QMargins outerSpace,
                           qreal height, Options options, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    setOptions(color, std::move(onPressed), outerSpace, height, std::move(options));
}

void ZuIconButton::setOptions(QRgb color, std::function<void()> onPressed, QMargins outerSpace,
                              qreal height, Options options)
{
    _color = color;
    _onPressed = std::move(onPressed);
    _outer = outerSpace;
    _height = height;
    _options = std::move(options);
    if (_child != _options.child) {
        if (_child) {
            _child->hide();
            _child->deleteLater();
        }
        _child = _options.child;
        if (_child) {
            _child->setParent(this);
            _child->setVisible(_options.visible);
        }
    }
    if (!_child && _options.visible) {
        ZuTextOptions t{.multiLines = _options.textMultiLines,
                        .textAlign = ZuTextAlign::center,
                        .textColor = _options.enabled ? 0xFFFFFFFF : _options.disableTextColor,
                        .textExpanded = captionFills(),
                        .textFontSize = _options.textFontSize,
                        .textFontWeight = _options.textFontWeight};
        if (!_caption) {
            _caption = new ZuText(_options.text, std::move(t), this);
            _caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            _caption->show();
        } else {
            _caption->setOptions(_options.text, std::move(t));
        }
    } else if (_caption) {
        delete _caption;
    }
    if (_options.enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // Reached by Tab and pressed with Space or Enter; a click leaves the focus where it was.
    setFocusPolicy(_options.enabled && _options.visible ? Qt::TabFocus : Qt::NoFocus);
    setSizePolicy(_options.width || !_options.visible ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    updateGeometry();
    layoutContent();
    update();
}

bool ZuIconButton::captionFills() const
{
    return _options.textMultiLines && !_options.autoSize;
}

qreal ZuIconButton::iconSize() const
{
    return _options.iconSize.value_or(kit::defaultIconSize);
}

QRect ZuIconButton::buttonRect() const
{
    return rect().marginsRemoved(_outer);
}

QRgb ZuIconButton::faceColor() const
{
    return _options.enabled ? _color : _options.disableColor;
}

QRgb ZuIconButton::iconColor() const
{
    return _options.enabled ? 0xFFFFFFFF : _options.disableIconColor;
}

QSize ZuIconButton::sizeHint() const
{
    if (!_options.visible)
        return QSize(0, 0);
    int contentW = 0;
    if (_child) {
        contentW = _child->sizeHint().width();
    } else {
        const int icon = _options.icon.isNull() ? 0 : qCeil(iconSize());
        contentW = icon + iconButtonGap + (_caption ? _caption->sizeHint().width() : 0);
    }
    const int w = _options.width ? qRound(*_options.width)
                                 : contentW + _options.margin.left() + _options.margin.right();
    return QSize(w, qRound(_height)).grownBy(_outer);
}

QSize ZuIconButton::minimumSizeHint() const
{
    if (!_options.visible || _options.width)
        return sizeHint();
    return QSize(_outer.left() + _outer.right(), sizeHint().height());
}

void ZuIconButton::layoutContent()
{
    const QRect content = buttonRect().marginsRemoved(_options.margin);
    if (_child) {
        _child->setGeometry(content);
        return;
    }
    if (!_caption)
        return;
    const int icon = _options.icon.isNull() ? 0 : qCeil(iconSize());
    const int room = std::max(0, content.width() - icon - iconButtonGap);
    const int textW = captionFills() ? room : std::min(_caption->sizeHint().width(), room);
    const int textH =
        std::min(content.height(), _caption->hasHeightForWidth() ? _caption->heightForWidth(textW)
                                                                 : _caption->sizeHint().height());
    const int rowW = icon + iconButtonGap + textW;
    const int x = content.left() + (content.width() - rowW) / 2;
    _caption->setGeometry(x + icon + iconButtonGap, content.top() + (content.height() - textH) / 2,
                          textW, textH);
}

void ZuIconButton::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

bool ZuIconButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        _hovered = true;
        update();
        break;
    case QEvent::Leave:
        _hovered = false;
        _pressed = false;
        update();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (_options.visible && _options.enabled &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            buttonRect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            _pressed = true;
            update();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool taken = _keys.handle(event, _options.visible && _options.enabled, [this] {
            if (const auto onPressed = _onPressed)
                onPressed();
        });
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            _pressed = false;
        if (taken)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (_pressed && e->button() == Qt::LeftButton) {
            _pressed = false;
            update();
            if (_options.enabled && buttonRect().contains(e->position().toPoint()) && _onPressed) {
                const auto onPressed = _onPressed;
                onPressed();
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void ZuIconButton::paintFace(QPainter &painter, const QRectF &face, qreal radius, QRgb color,
                             bool enabled, bool hovered, bool pressed)
{
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);
    if (enabled)
        gfx::paintBoxShadow(painter, face, radius, 0x42000000, QPointF(0, 1), 3);
    painter.fillPath(shape, QColor::fromRgba(color));
    if (enabled && (hovered || pressed))
        painter.fillPath(shape, QColor::fromRgba(pressed ? pressOverlay : hoverOverlay));
}

void ZuIconButton::paintEvent(QPaintEvent *)
{
    if (!_options.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = _options.borderRadius.value_or(_height / 2);
    paintFace(painter, buttonRect(), radius, faceColor(), _options.enabled,
              _hovered || _keys.showsFocus(), _pressed || _keys.isDown());
    if (_keys.showsFocus()) {
        // The keyboard focus: a ring in the face's colour, darker, just outside the face when
        // the space around it holds the ring, else along the face's own edge (never clipped).
        const qreal ring = kit::focusRingWidth;
        const bool roomOutside =
            std::min({_outer.left(), _outer.top(), _outer.right(), _outer.bottom()}) >= ring;
        const qreal grow = roomOutside ? ring : 0;
        kit::paintFocusRing(painter, QRectF(buttonRect()).adjusted(-grow, -grow, grow, grow),
                            radius + grow,
                            QColor::fromRgba(faceColor()).darker(focusRingDarker).rgba());
    }
    if (_child || _options.icon.isNull())
        return;
    const QRect content = buttonRect().marginsRemoved(_options.margin);
    const int icon = qCeil(iconSize());
    const int x = _caption ? _caption->x() - iconButtonGap - icon
                           : content.left() + (content.width() - icon) / 2;
    const QRectF glyphBox(x, content.top() + (content.height() - icon) / 2.0, icon, icon);
    painter.setFont(IconFonts::font(_options.icon.family, iconSize()));
    painter.setPen(QColor::fromRgba(iconColor()));
    painter.drawText(glyphBox, Qt::AlignCenter | Qt::TextDontClip, _options.icon.text());
}
