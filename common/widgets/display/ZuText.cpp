#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/ZuTextBadge.h"
#include "common/widgets/display/ZuTextParts.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/gfx/TextFit.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <numbers>

using kit::TextStyle;
using zutext::badgePaddingX;
using zutext::badgePaddingY;
using zutext::plainStyle;

namespace {

constexpr int iconGap = 5;
constexpr QRgb bottomLineColor = 0x0F000000; // gfxColor::getGray(0, alpha 15)
// How far the badge stands out of the main text's corner, outwards.
constexpr int badgeOutX = 10;
constexpr int badgeOutY = 5;

QMargins sum(const QMargins &a, const QMargins &b)
{
    return a + b;
}

Qt::Alignment horizontal(ZuTextAlign align)
{
    switch (align) {
    case ZuTextAlign::left:
    case ZuTextAlign::justify:
        return Qt::AlignLeft;
    case ZuTextAlign::right:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// Where a line of width `w` sits in a column of width `column` (start only for left, end only
// for right, centred otherwise).
int lineX(ZuTextAlign align, int column, int w)
{
    switch (align) {
    case ZuTextAlign::left:
        return 0;
    case ZuTextAlign::right:
        return column - w;
    default:
        return (column - w) / 2;
    }
}

// The main line: left and justify at the start, right at the end, the others centred.
int rowX(ZuTextAlign align, int column, int w)
{
    return align == ZuTextAlign::justify ? 0 : lineX(align, column, w);
}

QSize childSize(const QWidget *w)
{
    return w && !w->isHidden() ? w->sizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
}

} // namespace

struct ZuText::Geometry
{
    QSize size{0, 0};
    kit::TextStyle mainStyle; // as painted (fitted to its place when asked)
    QRect effects;            // the press wrapper's area
    QRect above, mainRow, icon, prefix, mainText, after, suffix, below, badge;
};

ZuText::ZuText(const QString &text, Options options, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    _gesture = new GestureCore(this);
    _badgeAnimation = new QVariantAnimation(this);
    _badgeAnimation->setDuration(500);
    _badgeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    _badgeAnimation->setStartValue(0.0);
    _badgeAnimation->setEndValue(1.0);
    connect(_badgeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _badgeScale = v.toReal();
        if (_badge)
            _badge->update();
    });
    setOptions(text, std::move(options));
}

ZuText::~ZuText()
{
    // The badge may live beside the caption, in its parent.
    delete _badge;
}

void ZuText::adoptChild(QPointer<QWidget> &slot, QWidget *widget)
{
    if (slot == widget)
        return;
    QWidget *old = slot;
    slot = widget;
    // A widget no slot uses any more goes away with this rebuild.
    if (old && old != _icon && old != _prefix && old != _suffix) {
        old->hide();
        old->deleteLater();
    }
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
}

void ZuText::setOptions(const QString &text, Options options)
{
    _text = text;
    _options = applyPreset(std::move(options), &_bottomLine);
    setObjectName(_options.key);
    adoptChild(_icon, _options.icon);
    adoptChild(_prefix, _options.prefix);
    adoptChild(_suffix, _options.suffix);
    if (!_options.enable || !_options.link)
        _hovered = false;

    QSizePolicy policy(_options.textExpanded ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                       QSizePolicy::Preferred);
    if (!_options.visible)
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);

    const bool badge = isBadgeShown();
    if (badge && !_badgeWasShown) {
        _badgeAnimation->setCurrentTime(0);
        kit::runAnimation(*_badgeAnimation);
    }
    _badgeWasShown = badge;

    configureGesture();
    updateGeometry();
    placeChildren();
    placeBadge();
    update();
}

void ZuText::setText(const QString &text)
{
    Options o = _options;
    setOptions(text, std::move(o));
}

namespace {
constexpr qreal textRingRadius = 4;
} // namespace

bool ZuText::textOnly() const
{
    return _options.style == ZuTextStyles::textonly;
}

bool ZuText::isPressable() const
{
    return _options.visible && !textOnly() && _options.enable && _options.onPressed;
}

void ZuText::configureGesture()
{
    const bool press = _options.visible && !textOnly() && _options.enable && _options.onPressed;
    const bool link = _options.visible && _options.enable && _options.link;
    ZuGestureOptions g;
    g.enable = press || link;
    g.circleVisible = press && _options.circleVisible;
    g.circleRippleVisible = press && _options.circleRippleVisible;
    // The link wrapper lies outside the press wrapper, whose hover circle then never reacts.
    g.overCircleEffect = press && !link && _options.overCircleEffect;
    g.onPressed = _options.onPressed;
    if (press) {
        g.onDoubleTap = [] {};
        g.onLongPress = [] {};
    }
    if (link) {
        g.onEnter = [this](const ZuPointerEvent &) {
            _hovered = true;
            update();
        };
        g.onExit = [this](const ZuPointerEvent &) {
            _hovered = false;
            update();
        };
    }
    _gesture->setOptions(std::move(g));
    // Tab reaches a caption that can be pressed; a click leaves the focus where it was.
    setFocusPolicy(_options.keyboardFocus && isPressable() ? Qt::TabFocus : Qt::NoFocus);
}

bool ZuText::isBadgeShown() const
{
    return _options.visible && !textOnly() && _options.badgeVisible &&
           !_options.badgeText.isEmpty() && !_options.textExpanded;
}

namespace {

gfx::TextBlock mainBlock(const QString &text, const TextStyle &style, const ZuTextOptions &o,
                         bool textOnly)
{
    return gfx::TextBlock{.text = text,
                          .style = style,
                          .wrap = o.multiLines,
                          .maxLines = textOnly ? 99 : o.maxLines,
                          .align = horizontal(o.textAlign),
                          .overflow = textOnly ? gfx::Overflow::fade : gfx::Overflow::ellipsis};
}

gfx::TextBlock lineBlock(const QString &text, const TextStyle &style, ZuTextAlign align)
{
    return gfx::TextBlock{
        .text = text, .style = style, .align = horizontal(align), .overflow = gfx::Overflow::fade};
}

} // namespace

ZuText::Geometry ZuText::layoutFor(int width, bool atFloor) const
{
    const kit::ScopedTextScale scale(this);
    Geometry g;
    const Options &o = _options;
    g.mainStyle = mainTextStyle();
    if (!o.visible)
        return g;
    gfx::TextBlock main = mainBlock(_text, g.mainStyle, o, textOnly());

    if (textOnly()) {
        const QMargins m =
            sum(sum(o.textMargin.value_or(QMargins()), o.margin.value_or(QMargins())),
                o.padding.value_or(QMargins()));
        const QSizeF natural = main.naturalSize();
        const int avail =
            width < 0 ? qCeil(natural.width()) : std::max(0, width - m.left() - m.right());
        const QSizeF s = main.sizeForWidth(avail);
        g.mainText = QRect(m.left(), m.top(), avail, qCeil(s.height()));
        g.size = QSize(width < 0 ? avail + m.left() + m.right() : width,
                       g.mainText.height() + m.top() + m.bottom());
        return g;
    }

    QMargins outer = o.margin.value_or(QMargins());
    outer.setBottom(outer.bottom() + _bottomLine);
    const QMargins insets = sum(outer, o.padding.value_or(QMargins()));
    const QMargins tm = o.textMargin.value_or(QMargins());

    const QSize iconS = childSize(_icon);
    const QSize prefixS = childSize(_prefix);
    const QSize suffixS = childSize(_suffix);
    // A figure shrinks its font rather than lose a digit; `atFloor` measures it at its least.
    const qreal floor = o.multiLines ? 0 : o.textMinFontSize;
    if (floor > 0 && atFloor) {
        main = gfx::fitted(main, 0, floor);
        g.mainStyle = main.style;
    }
    const QSizeF natural = main.naturalSize();
    QSize afterS(0, 0);
    if (!o.textAfter.isEmpty())
        afterS = lineBlock(o.textAfter, textAfterStyle(), ZuTextAlign::center)
                     .naturalSize()
                     .toSize()
                     .grownBy(o.textAfterMargin);
    QSize badgeS(0, 0);
    if (isBadgeShown()) {
        const QSizeF t =
            gfx::TextBlock{.text = o.badgeText,
                           .style = plainStyle(o.badgeTextColor, o.badgeTextFontSize,
                                               o.badgeTextFontWeight, o.badgeTextFontStyle)}
                .naturalSize();
        badgeS = QSize(qCeil(t.width()) + 2 * badgePaddingX, qCeil(t.height()) + 2 * badgePaddingY);
        if (o.badgeShape == ZuBadgeShape::circle)
            badgeS.setWidth(std::max(badgeS.width(), badgeS.height()));
    }
    // The badge overlays the text and takes no room in the line.
    const int fixed = (_icon ? iconS.width() + iconGap : 0) + prefixS.width() + afterS.width() +
                      suffixS.width() + tm.left() + tm.right();

    QSize aboveS(0, 0), belowS(0, 0);
    const gfx::TextBlock above = lineBlock(o.textAbove, textAboveStyle(), o.textAboveAlign);
    const gfx::TextBlock below = lineBlock(o.textBelow, textBelowStyle(), o.textBelowAlign);
    if (!o.textAbove.isEmpty())
        aboveS = above.naturalSize().toSize().grownBy(o.textAboveMargin);
    if (!o.textBelow.isEmpty())
        belowS = below.naturalSize().toSize().grownBy(o.textBelowMargin);

    const int columnNatural =
        std::max({fixed + qCeil(natural.width()), aboveS.width(), belowS.width()});
    const int column =
        width < 0 ? columnNatural : std::max(0, width - insets.left() - insets.right());
    const int room = std::max(0, column - fixed);
    if (floor > 0 && !atFloor && width >= 0) {
        main = gfx::fitted(main, room, floor);
        g.mainStyle = main.style;
    }
    const QSizeF shown = main.naturalSize();
    const int textW = o.textExpanded ? room : std::min(qCeil(shown.width()), room);
    const int textH = qCeil(main.sizeForWidth(textW).height());
    // A shrunk text keeps the line's height, centred in it as the whole text was.
    const int lineH = std::max(textH, qCeil(natural.height()));
    const int rowW = fixed + textW;
    const int rowH = std::max({iconS.height(), prefixS.height(), lineH + tm.top() + tm.bottom(),
                               afterS.height(), suffixS.height()});

    int y = insets.top();
    const int x0 = insets.left();
    if (!o.textAbove.isEmpty()) {
        const QMargins m = o.textAboveMargin;
        const int w = std::min(aboveS.width() - m.left() - m.right(),
                               std::max(0, column - m.left() - m.right()));
        const int lineW = w + m.left() + m.right();
        g.above = QRect(x0 + lineX(o.textAboveAlign, column, lineW) + m.left(), y + m.top(), w,
                        aboveS.height() - m.top() - m.bottom());
        y += aboveS.height();
    }

    g.mainRow = QRect(x0 + rowX(o.textAlign, column, rowW), y, rowW, rowH);
    int x = g.mainRow.left();
    auto cell = [&](QSize s) {
        const QRect r(x, y + (rowH - s.height()) / 2, s.width(), s.height());
        x += s.width();
        return r;
    };
    if (_icon) {
        g.icon = cell(iconS);
        x += iconGap;
    }
    if (_prefix)
        g.prefix = cell(prefixS);
    g.mainText = QRect(x + tm.left(), y + (rowH - textH) / 2, textW, textH);
    x += textW + tm.left() + tm.right();
    if (!badgeS.isEmpty()) {
        // Over a corner of the main text (top-end unless told), standing out of it.
        const ZuBadgePosition at = o.badgePosition.value_or(ZuBadgePosition::topEnd);
        const bool start = at == ZuBadgePosition::topStart || at == ZuBadgePosition::bottomStart;
        const bool bottom = at == ZuBadgePosition::bottomStart || at == ZuBadgePosition::bottomEnd;
        const QRect &t = g.mainText;
        const int bx =
            start ? t.left() - badgeOutX : t.left() + t.width() + badgeOutX - badgeS.width();
        const int by =
            bottom ? t.top() + t.height() + badgeOutY - badgeS.height() : t.top() - badgeOutY;
        g.badge = QRect(QPoint(bx, by), badgeS);
    }
    if (!o.textAfter.isEmpty())
        g.after = cell(afterS).marginsRemoved(o.textAfterMargin);
    if (_suffix)
        g.suffix = cell(suffixS);
    y += rowH;

    if (!o.textBelow.isEmpty()) {
        const QMargins m = o.textBelowMargin;
        const int inner = std::max(0, column - m.left() - m.right());
        const int w =
            o.textExpanded ? inner : std::min(belowS.width() - m.left() - m.right(), inner);
        const int lineW = w + m.left() + m.right();
        g.below = QRect(x0 + lineX(o.textBelowAlign, column, lineW) + m.left(), y + m.top(), w,
                        belowS.height() - m.top() - m.bottom());
        y += belowS.height();
    }
    g.size = QSize(width < 0 ? columnNatural + insets.left() + insets.right() : width,
                   y + insets.bottom());
    g.effects = QRect(QPoint(0, 0), g.size).marginsRemoved(outer);
    return g;
}

QSize ZuText::sizeHint() const
{
    return layoutFor(-1).size;
}

QSize ZuText::minimumSizeHint() const
{
    if (!_options.visible)
        return QSize(0, 0);
    const QSize natural = sizeHint();
    if (_options.textExpanded || _options.multiLines)
        return QSize(std::min(natural.width(), 16), natural.height());
    if (_options.textMinFontSize > 0)
        return QSize(layoutFor(-1, true).size.width(), natural.height());
    return natural;
}

bool ZuText::hasHeightForWidth() const
{
    return _options.visible && _options.multiLines;
}

int ZuText::heightForWidth(int width) const
{
    return layoutFor(width).size.height();
}

QRect ZuText::mainTextRect() const
{
    return layoutFor(width()).mainText;
}

bool ZuText::isTextCut() const
{
    if (!_options.visible || _text.isEmpty())
        return false;
    const kit::ScopedTextScale scale(this);
    const Geometry g = layoutFor(width());
    return !mainBlock(_text, g.mainStyle, _options, textOnly()).fitsIn(g.mainText);
}

kit::TextStyle ZuText::shownTextStyle() const
{
    return layoutFor(width()).mainStyle;
}

QRect ZuText::badgeRect() const
{
    return layoutFor(width()).badge;
}

QTransform ZuText::rotation() const
{
    QTransform t;
    if (_options.rotateAngle != 0) {
        const QPointF c = QRectF(rect()).center();
        t.translate(c.x(), c.y());
        t.rotate(_options.rotateAngle * 180 / std::numbers::pi);
        t.translate(-c.x(), -c.y());
    }
    return t;
}

void ZuText::placeChildren()
{
    const Geometry g = layoutFor(width());
    const bool rotated = _options.rotateAngle != 0;
    auto place = [&](QWidget *w, const QRect &r) {
        if (!w)
            return;
        w->setGeometry(r);
        // A rotated control paints its children itself (see paintEvent).
        w->setVisible(_options.visible && !rotated);
    };
    place(_icon, g.icon);
    place(_prefix, g.prefix);
    place(_suffix, g.suffix);
}

void ZuText::resizeEvent(QResizeEvent *)
{
    placeChildren();
    placeBadge();
}

bool ZuText::event(QEvent *event)
{
    if (_gesture && _gesture->handleEvent(event))
        return true;
    if (_options.keyboardFocus && _keys.handle(event, isPressable(), [this] {
            if (const auto onPressed = _options.onPressed)
                onPressed();
        }))
        return true;
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        placeBadge();
        break;
    default:
        break;
    }
    return handled;
}

void ZuText::paintEvent(QPaintEvent *)
{
    const Options &o = _options;
    if (!o.visible)
        return;
    const kit::ScopedTextScale scale(this);
    const Geometry g = layoutFor(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(rotation());
    if (textOnly()) {
        mainBlock(_text, mainTextStyle(), o, true).paint(painter, g.mainText);
        return;
    }
    if (qAlpha(o.backColor))
        painter.fillRect(rect(), QColor::fromRgba(o.backColor));
    if (_bottomLine > 0)
        painter.fillRect(QRect(0, height() - _bottomLine, width(), _bottomLine),
                         QColor::fromRgba(bottomLineColor));
    _gesture->paint(painter, g.effects);

    if (!o.textAbove.isEmpty())
        lineBlock(o.textAbove, textAboveStyle(), o.textAboveAlign).paint(painter, g.above);
    mainBlock(_text, g.mainStyle, o, false).paint(painter, g.mainText);
    if (!o.textAfter.isEmpty()) {
        gfx::TextBlock after = lineBlock(o.textAfter, textAfterStyle(), ZuTextAlign::center);
        after.align = o.textAfterAlign & Qt::AlignHorizontal_Mask;
        after.paint(painter, g.after);
    }
    if (!o.textBelow.isEmpty())
        lineBlock(o.textBelow, textBelowStyle(), o.textBelowAlign).paint(painter, g.below);

    if (o.rotateAngle != 0) {
        for (QWidget *child : {_icon.data(), _prefix.data(), _suffix.data()}) {
            if (child)
                child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    if (_keys.showsFocus())
        kit::paintFocusRing(painter, rect(), textRingRadius);
}
