/*
 * Shows a row of icon buttons and dividers whose sizes, colours and spacing come from a preset
 * chosen by style, while an item can bring its own glyph, rest colour, tooltip and press handler.
 * New options are stored first, then build() turns them into controls: it tries to restyle the
 * existing ones through updateInPlace() and replaces them when that refuses. Both paths rely on
 * _widgets holding one control per visible item, in item order, since controls and items are
 * matched by position.
 */
#include "common/widgets/buttonbar/ZuButtonBar.h"

#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QPainter>

// The names are listed by hand, so a new enumerator needs its own pair here.
QString enumText(ZuButtonBarItemStyles value)
{
    using E = ZuButtonBarItemStyles;
    return kit::enumTextFrom("ZuButtonBarItemStyles", value,
                             {{E::none, "none"},
                              {E::modaldialog, "modaldialog"},
                              {E::form, "form"},
                              {E::datalist, "datalist"},
                              {E::dashboard, "dashboard"},
                              {E::statusbar, "statusbar"},
                              {E::mainbuttonbar, "mainbuttonbar"}});
}

namespace {

// One column of the preset table. Colours left empty follow the preset's rest colour.
struct Preset
{
    // The presets below use designated initialisers, which must name these fields in declaration
    // order; moving a field here means moving it there too.
    qreal size = 22;
    std::optional<QRgb> rest;
    qreal sizeOver = 28;
    std::optional<QRgb> colorOver;
    std::optional<qreal> sizePressed; // empty: the glyph size
    std::optional<QRgb> colorPressed;
    ZuIconStyles style = ZuIconStyles::none;
    QMargins padding{};
    QMargins dividerMargin{0, 3, 0, 3};
    std::optional<QRgb> backColorOver;
    std::optional<qreal> width;
    bool tooltipFallsBack = true;
    bool textVisible = false;
    QRgb textColor = 0xFF4978B4;
    // Unlike the icon colours, these two fall back to textColor when empty.
    std::optional<QRgb> textColorOver;
    std::optional<QRgb> textColorPressed;
    QMargins textMargin{};
};

// Styles without a case (none, form, dashboard, statusbar) share the defaults: glyph 22 at rest,
// 28 under the pointer and, as sizePressed is empty, 22 again while pressed.
Preset presetOf(ZuButtonBarItemStyles style)
{
    switch (style) {
    case ZuButtonBarItemStyles::modaldialog:
        return {.size = 20,
                .rest = 0x8A000000,
                .sizeOver = 22,
                .colorOver = 0xFF448AFF,
                .sizePressed = 22,
                .colorPressed = 0x8A000000};
    case ZuButtonBarItemStyles::datalist:
        return {.size = 20,
                .sizeOver = 20,
                .sizePressed = 20,
                .style = ZuIconStyles::buttonbar,
                .padding = {0, 0, 10, 0},
                .dividerMargin = {0, 0, 10, 0}};
    case ZuButtonBarItemStyles::mainbuttonbar:
        return {.size = 26,
                .rest = 0x992196F3,
                .sizeOver = 28,
                .colorOver = 0xFF2196F3,
                .sizePressed = 24,
                .colorPressed = 0x8A000000,
                .backColorOver = 0x1F000000,
                .width = 70,
                .tooltipFallsBack = false,
                .textVisible = true,
                .textColor = 0xFF787878,
                .textColorOver = 0xFF2196F3,
                .textColorPressed = 0x8A000000,
                .textMargin = {0, 3, 0, 0}};
    default:
        return {};
    }
}

} // namespace

ZuButtonBarDivider::ZuButtonBarDivider(QMargins margin, QWidget *parent)
    : QWidget(parent)
    , _margin(margin)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZuButtonBarDivider::sizeHint() const
{
    // The margin is part of the widget's own size: the default 0, 3, 0, 3 gives 1 x 24, the
    // datalist's 0, 0, 10, 0 gives 11 x 18.
    return QSize(1, 18).grownBy(_margin);
}

void ZuButtonBarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // fromRgba keeps the alpha byte 0x28 (40 of 255); building a QColor straight from a QRgb would
    // ignore it and paint solid black.
    painter.fillRect(QRect(_margin.left(), _margin.top(), 1, 18), QColor::fromRgba(0x28000000));
}

ZuButtonBar::ZuButtonBar(QList<ZuButtonBarItem> items,
                         std::function<void(const QString &)> onPressed,
                         ZuButtonBarItemStyles style, Options options, QWidget *parent)
    : QWidget(parent)
{
    // The layout has to exist before setOptions(), because build() fetches it through layout().
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setOptions(std::move(items), std::move(onPressed), style, options);
}

void ZuButtonBar::setOptions(QList<ZuButtonBarItem> items,
                             std::function<void(const QString &)> onPressed,
                             ZuButtonBarItemStyles style, Options options)
{
    _items = std::move(items);
    _onPressed = std::move(onPressed);
    _style = style;
    _options = options;
    build();
}

qreal ZuButtonBar::glyphSize() const
{
    return presetOf(_style).size;
}

// The item's colour wins over the preset's. The result is still empty when neither has one, as for
// a datalist item without iconColor.
std::optional<QRgb> ZuButtonBar::restColor(const ZuButtonBarItem &item) const
{
    return item.iconColor ? item.iconColor : presetOf(_style).rest;
}

ZuIcon::Options ZuButtonBar::iconOptions(const ZuButtonBarItem &item) const
{
    const Preset p = presetOf(_style);
    const Glyph glyph = item.icon.value_or(Glyphs::clear);
    // A tooltip that is set but empty still counts as the item's choice and stops the fallback to
    // the text. The mainbuttonbar preset has no fallback, as its text is already visible.
    QString tooltip;
    if (item.tooltip)
        tooltip = *item.tooltip;
    else if (p.tooltipFallsBack)
        tooltip = item.text;
    std::function<void()> pressed = item.onPressed;
    if (!pressed) {
        const QString key = item.key;
        // The key is copied because the lambda outlives the item reference. The bar's handler is
        // looked up at press time, so the latest one is used, and copied before the call, so that
        // a handler calling setOptions() does not destroy itself while running.
        pressed = [this, key] {
            if (const auto onPressed = _onPressed)
                onPressed(key);
        };
    }
    // Hover and pressed colours come from the preset alone, so an item's iconColor applies only at
    // rest: in a mainbuttonbar a red icon turns 0xFF2196F3 under the pointer.
    return ZuIcon::Options{.backColorOver = p.backColorOver,
                           .disableIconColor = _options.disableIconColor,
                           .disableTextColor = _options.disableTextColor,
                           .enabled = item.enabled,
                           .iconColorOver = p.colorOver ? p.colorOver : p.rest,
                           .iconColorPressed = p.colorPressed ? p.colorPressed : p.rest,
                           .iconOver = glyph,
                           .iconPressed = glyph,
                           .iconSizeOver = p.sizeOver,
                           .iconSizePressed = p.sizePressed.value_or(p.size),
                           .keyboardFocus = true,
                           .key = item.key,
                           .onPressed = std::move(pressed),
                           .padding = p.padding,
                           .style = p.style,
                           .text = item.text,
                           .textColor = p.textColor,
                           .textColorOver = p.textColorOver.value_or(p.textColor),
                           .textColorPressed = p.textColorPressed.value_or(p.textColor),
                           .textMargin = p.textMargin,
                           .textVisible = p.textVisible,
                           .tooltip = tooltip,
                           .width = p.width};
}

// Returns false, with no control touched, when the bar is hidden or when the number or the order
// of buttons and dividers differs; build() then makes a new row. Kinds are all checked in a first
// pass so that a late mismatch cannot leave the row half restyled.
bool ZuButtonBar::updateInPlace()
{
    QList<const ZuButtonBarItem *> shown;
    for (const ZuButtonBarItem &item : _items) {
        if (item.visible)
            shown << &item;
    }
    if (!_options.visible || shown.size() != _widgets.size())
        return false;
    for (qsizetype at = 0; at < shown.size(); ++at) {
        // Only divider or not matters here: an item of type text gets a ZuIcon like an icon item,
        // so switching between those two keeps the control.
        const bool divider =
            shown[at]->type.value_or(ZuButtonBarItemTypes::icon) == ZuButtonBarItemTypes::divider;
        if (divider != (qobject_cast<ZuButtonBarDivider *>(_widgets[at]) != nullptr))
            return false;
    }
    const Preset p = presetOf(_style);
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (auto *icon = qobject_cast<ZuIcon *>(_widgets[at]))
            icon->setOptions(shown[at]->icon.value_or(Glyphs::clear), restColor(*shown[at]), p.size,
                             iconOptions(*shown[at]));
    }
    return true;
}

void ZuButtonBar::build()
{
    // The same kinds of items: the buttons stay and take their new look, so that a press
    // being handled (a tap waiting out the double-click interval, a hover) goes on.
    if (updateInPlace())
        return;
    // A rebuild may come from an item's own press: the old items go once it has returned.
    for (QWidget *w : std::as_const(_widgets)) {
        // Deletion waits for the event loop, so the old controls are hidden at once: a layout
        // gives hidden widgets no room, and the new ones can take their place immediately.
        w->hide();
        w->deleteLater();
    }
    _widgets.clear();
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setContentsMargins(_options.padding.value_or(QMargins()));
    if (!_options.visible) {
        // Together with the 0 x 0 sizeHint(), the fixed policy makes a hidden bar take up no room
        // in its parent's layout.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        updateGeometry();
        return;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const Preset p = presetOf(_style);
    for (const ZuButtonBarItem &item : _items) {
        if (!item.visible)
            continue;
        QWidget *w = nullptr;
        if (item.type.value_or(ZuButtonBarItemTypes::icon) == ZuButtonBarItemTypes::divider)
            w = new ZuButtonBarDivider(p.dividerMargin, this);
        else
            w = new ZuIcon(item.icon.value_or(Glyphs::clear), restColor(item), p.size,
                           iconOptions(item), this);
        row->addWidget(w);
        _widgets << w;
    }
    updateGeometry();
}

QSize ZuButtonBar::sizeHint() const
{
    return _options.visible ? QWidget::sizeHint() : QSize(0, 0);
}
