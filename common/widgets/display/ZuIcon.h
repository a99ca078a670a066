#pragma once

#include "common/widgets/gesture/GestureTypes.h"
#include "common/widgets/kit/BlinkTicker.h"
#include "common/widgets/kit/Glyph.h"
#include "common/widgets/kit/KeyboardPress.h"
#include "common/widgets/kit/LayoutEnums.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GestureCore;
class QVariantAnimation;
#include "common/widgets/display/ZuText.h"
class ZuTooltip;

enum class ZuIconStyles { none, buttonbar };
enum class ZuIconEvent { none, over, press };
QString enumText(ZuIconStyles value);
QString enumText(ZuIconEvent value);

// One layer of a layered icon: a glyph in a colour, placed in the area.
struct zuIconObject
{
    Glyph icon;
    QRgb color = 0xFF505050;
    zuAlignment alignment = zuAlignment::middlecenter;
    QPointF offset{0, 0};
};

// Options of `ZuIcon`. A null glyph (`Glyph{}`) or an empty optional means "none".
struct ZuIconOptions
{
    std::optional<QRgb> backColorOver;
    bool circleRippleVisible = true;
    bool circleVisible = true;
    std::optional<QRgb> disableIconColor;
    std::optional<QRgb> disableTextColor;
    bool enabled = true;
    // Each click presses, a quick second one included (steppers); else a double click is taken
    // and does nothing, so that it never counts as two presses.
    bool everyClickPresses = false;
    bool iconBlinking = false;
    QRgb iconBlinkingColor = 0x00000000;
    std::optional<QRgb> iconColorOver;
    std::optional<QRgb> iconColorPressed;
    Glyph iconOver{};
    Glyph iconPressed{};
    std::optional<qreal> iconSizeOver;
    // Accepted and kept; the pressed glyph is drawn at the rest size.
    std::optional<qreal> iconSizePressed;
    // Reached by Tab while it can be pressed (enabled, with a press handler): it shows a ring
    // and its hover colour while it holds the focus, and Space or Enter press it as a click.
    bool keyboardFocus = false;
    QString key;
    std::function<void(const ZuPointerEvent &)> onEnter;
    std::function<void(const ZuPointerEvent &)> onExit;
    std::function<void()> onPressed;
    std::function<void()> onTap;
    QMargins padding{};
    ZuIconStyles style = ZuIconStyles::none;
    QString text;
    std::optional<QRgb> textColor;
    std::optional<QRgb> textColorOver;
    std::optional<QRgb> textColorPressed;
    QMargins textMargin{};
    bool textVisible = false;
    QString tooltip;
    bool visible = true;
    std::optional<qreal> width;
};

// One icon glyph with an optional caption under it, reacting to the pointer (hover, press,
// disabled looks), with a tooltip, a press handler and a blinking mode driven by the kit's
// shared 700 ms tick. `color` none means 0xFF505050.
class ZuIcon : public QWidget, private kit::BlinkClient
{
    Q_OBJECT
public:
    using Options = ZuIconOptions;

    ZuIcon(Glyph icon, std::optional<QRgb> color, qreal size, Options options = {},
           QWidget *parent = nullptr);
    ~ZuIcon() override;

    void setOptions(Glyph icon, std::optional<QRgb> color, qreal size, Options options);
    void setOptions(Options options);
    // The options after the preset.
    const Options &options() const { return _options; }
    std::optional<QRgb> restColor() const { return _color; }

    ZuIconEvent pointerState() const { return _state; }
    bool blinkPhase() const { return _blinkPhase; }
    // What `_getIcon` gives for the current state: glyph, colour and scale factor.
    Glyph currentGlyph() const;
    QRgb currentColor() const;
    qreal targetScale() const;
    qreal currentScale() const { return _scale; }
    // The caption colour for the current state; the caption control (null when not shown).
    QRgb currentTextColor() const;
    ZuText *caption() const { return _caption; }
    // Turns the glyph around its centre (used by the rotation wrappers).
    void setGlyphRotation(qreal degrees);
    // It can be pressed: visible, enabled and with a press handler.
    bool isPressable() const;

    static Options applyPreset(std::optional<QRgb> *color, Options options);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void blinkTick() override;
    void setState(ZuIconEvent state);
    void rebuild();
    void press();
    QRect glyphRect() const;

    Glyph _icon;
    std::optional<QRgb> _color;
    qreal _size = 24;
    Options _options;
    ZuIconEvent _state = ZuIconEvent::none;
    bool _hovered = false;
    bool _blinkPhase = false;
    qreal _scale = 1;
    qreal _rotation = 0;
    GestureCore *_gesture = nullptr;
    QVariantAnimation *_scaleAnimation = nullptr;
    ZuTooltip *_tooltip = nullptr;
    QPointer<ZuText> _caption;
    kit::KeyboardPress _keys{this};
};
