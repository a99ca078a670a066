/*
 * Draws stacked icon-font glyphs and wraps them in a button that answers to pointer and keyboard.
 * ImageButton offers each event first to the gesture, then to the keyboard helper, then to
 * QWidget, and both kinds of press end in the stored _onPressed. The helper objects are created
 * once and setOptions() updates them in place, so icon, tooltip and action can change during the
 * button's life.
 */
#include "common/widgets/display/ImageButton.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gesture/ZuTooltip.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int innerSpace = 10;
}

void zuIconsPainter::paint(QPainter &painter, const QSizeF &area) const
{
    for (const zuIconObject &layer : _layers) {
        if (layer.icon.isNull())
            continue;
        const QFont font = IconFonts::font(layer.icon.family, area.width());
        const QFontMetricsF metrics(font);
        const QString text = layer.icon.text();
        // The glyph's box is its advance width by the font's line height, and it may be larger
        // than the area. An advance of 22 in a width of 18 gives x = -2, so the glyph overhangs
        // equally on both sides, and TextDontClip keeps those edges from being cut at the box.
        const QSizeF glyph(metrics.horizontalAdvance(text), metrics.height());
        // Every layer in use is `middlecenter` with offset (0, 0).
        const QPointF topLeft((area.width() - glyph.width()) / 2 + layer.offset.x(),
                              (area.height() - glyph.height()) / 2 + layer.offset.y());
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(layer.color));
        painter.drawText(QRectF(topLeft, glyph), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         text);
    }
}

zuIcons::zuIcons(QList<zuIconObject> layers, QWidget *parent)
    : QWidget(parent)
    , _layers(std::move(layers))
{
    setFixedSize(areaSize, areaSize);
}

void zuIcons::setLayers(QList<zuIconObject> layers)
{
    _layers = std::move(layers);
    update();
}

void zuIcons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zuIconsPainter(_layers).paint(painter, QSizeF(areaSize, areaSize));
}

ImageButton::ImageButton(Glyph icon, QRgb iconColor, std::function<void()> onPressed,
                         const QString &tooltip, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    _gesture = new GestureCore(this);
    _tooltip = new ZuTooltip(this, QString());
    _icons = new zuIcons({}, this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches it; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Must come after the gesture, tooltip and icon widgets are created, since setOptions() uses
    // all three.
    setOptions(icon, iconColor, std::move(onPressed), tooltip);
}

void ImageButton::setOptions(Glyph icon, QRgb iconColor, std::function<void()> onPressed,
                             const QString &tooltip)
{
    _onPressed = std::move(onPressed);
    _icons->setLayers({zuIconObject{icon, iconColor, zuAlignment::middlecenter, QPointF(0, 0)}});
    _tooltip->setOptions(tooltip, {});
    _gesture->setOptions({.padding = QMargins(innerSpace, innerSpace, innerSpace, innerSpace),
                          .centerEffect = false,
                          .onPressed =
                              [this] {
                                  // The handler is looked up at press time and called through a
                                  // copy. It may call setOptions() on this same button, as
                                  // vellCheckImage does, which replaces _onPressed while the old
                                  // handler is still running.
                                  if (const auto onPressed = _onPressed)
                                      onPressed();
                              },
                          .onPressedPosition = [](QPointF) {},
                          .onLongPress = [] {},
                          .onLongPressPosition = [](QPointF) {}});
    update();
}

QString ImageButton::tooltip() const
{
    return _tooltip->message();
}

QSize ImageButton::sizeHint() const
{
    // The icon area plus the gesture's padding on both sides: 18 + 2 * 10 = 38 pixels square.
    return QSize(zuIcons::areaSize + 2 * innerSpace, zuIcons::areaSize + 2 * innerSpace);
}

bool ImageButton::event(QEvent *event)
{
    // _gesture is null until the constructor has created it, so an event arriving before then
    // passes it by.
    if (_gesture && _gesture->handleEvent(event))
        return true;
    if (_keys.handle(event, true, [this] {
            if (const auto onPressed = _onPressed)
                onPressed();
        }))
        return true;
    return QWidget::event(event);
}

void ImageButton::resizeEvent(QResizeEvent *)
{
    // Keeps the fixed-size icon centred when the button is given another size; at 38 x 38 it sits
    // at (10, 10).
    _icons->move((width() - zuIcons::areaSize) / 2, (height() - zuIcons::areaSize) / 2);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The press effect and focus ring lie beneath the glyph, because Qt paints the child icon
    // widget after its parent.
    _gesture->paint(painter, rect());
    if (_keys.showsFocus())
        kit::paintFocusRing(painter, rect(), height() / 2.0);
}
