#pragma once

#include "common/widgets/kit/LayoutEnums.h"

#include <QList>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GestureCore;
class ZuText;

// Style presets of the card; the controls test the text form of a value by substring
// ("neumorphic", "stackshadow", "onlyborder", "top", "bottom", "grey200/220/240").
enum class zuContainerStyle {
    normal,
    without,
    neumorphicpositive,
    neumorphicnegative,
    stackshadowtop,
    stackshadowbottom,
    onlyborderonbottom_grey220,
};
enum class ZuContainerEvent { none, over };
QString enumText(zuContainerStyle value);
QString enumText(ZuContainerEvent value);

struct ZuBorderSide
{
    QRgb color = 0xFF000000;
    qreal width = 1;
};

// A ready-made border: a line on each side that has one.
struct ZuBorder
{
    std::optional<ZuBorderSide> left, top, right, bottom;
    static ZuBorder all(QRgb color, qreal width)
    {
        return {{{color, width}}, {{color, width}}, {{color, width}}, {{color, width}}};
    }
};

// Options of `ZuCardContainer`. Widgets given as `titleIcon`, `child` and `stack` become
// children of the card (owned by it).
struct ZuCardContainerOptions
{
    QString key;
    zuContainerStyle style = zuContainerStyle::normal;
    bool visible = true;
    bool enabled = true;
    QRgb color = 0xFFFFFFFF;
    bool overColorEnabled = false;
    std::optional<qreal> width;
    std::optional<qreal> height;
    QMargins margin{10, 5, 10, 5};
    QMargins padding{};
    std::optional<ZuBorder> border;
    std::optional<QRgb> borderColor;
    std::optional<qreal> borderWidth;
    qreal borderRadius = 6;
    QRgb shadowColor = 0x42000000;
    QPointF shadowOffset{0, 1};
    qreal shadowBlurRadius = 2;
    bool stackShadow = false;
    bool stackShadowEnabled = true;
    QString title;
    QWidget *titleIcon = nullptr;
    QRgb titleColor = 0xFF4978B4;
    qreal titleFontSize = 14;
    int titleFontWeight = 400;
    QMargins titlePadding{5, 5, 0, 15};
    QWidget *child = nullptr;
    QMargins childPadding{};
    QList<QWidget *> stack;
    std::function<void()> onTap;
    bool enableInkWell = true;
    bool detectTapOnDown = false;
    bool enableFocusGroup = true;
};

// The styled box of the kit: background, optional border, rounded corners, shadows (one box
// shadow, two neumorphic ones or a stack shadow strip), an optional title line, extra layers
// over the content, hover and tap handling. The preset is applied when the options are set.
class ZuCardContainer : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuCardContainerOptions;
    // The background under the pointer when `overColorEnabled` (and no ink effect).
    static constexpr QRgb overColor = 0xFFE6E6E6;

    // What a preset derives besides the options.
    struct Derived
    {
        bool stackShadow = false;
        VerticalAlign stackSide = VerticalAlign::top;
        int stackInsetTop = 0;
        int stackInsetBottom = 0;
    };

    explicit ZuCardContainer(Options options = {}, QWidget *parent = nullptr);

    void setOptions(Options options);
    const Options &options() const { return _options; }
    const Derived &derived() const { return _derived; }
    ZuContainerEvent pointerState() const { return _state; }
    // The card box (inside the margin), in widget coordinates.
    QRect boxRect() const;
    bool roundsCorners() const;
    // The background for the current pointer state.
    QRgb backgroundColor() const;

    static Options applyPreset(Options options, Derived *derived);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A card without a fixed height around a child whose height follows its width (wrapping
    // texts) follows that child.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    // With `enableFocusGroup`, Tab and Backtab keep to the card's widgets before leaving it.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void configureGesture();
    bool inkEffect() const;
    QSize contentHint() const;

    Options _options;
    Derived _derived;
    ZuContainerEvent _state = ZuContainerEvent::none;
    bool _inkPressed = false;
    GestureCore *_gesture = nullptr;
    QPointer<ZuText> _title;
    QPointer<QWidget> _child;
    QList<QPointer<QWidget>> _stack;
};
