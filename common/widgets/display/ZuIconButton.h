#pragma once

#include "common/widgets/kit/Glyph.h"
#include "common/widgets/kit/KeyboardPress.h"
#include "common/widgets/kit/LayoutEnums.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class ZuText;

struct ZuIconButtonOptions
{
    bool visible = true;
    bool enabled = true;
    std::optional<qreal> width;
    std::optional<qreal> borderRadius;
    QMargins margin{5, 5, 5, 5};
    QWidget *child = nullptr;
    Glyph icon{};
    std::optional<qreal> iconSize;
    QString text;
    qreal textFontSize = 12;
    int textFontWeight = 400;
    bool textMultiLines = true;
    bool autoSize = false;
    QRgb disableColor = 0x1F000000;
    QRgb disableIconColor = 0x42000000;
    QRgb disableTextColor = 0x42000000;
};

// The raised pill-shaped button with an icon and a caption. Positional: background colour,
// press callback, outer space around the button, height. `child` (owned) replaces the icon
// and caption. Corners are always `cornersPositions::all`, content laid out as a row.
// Keyboard: an enabled button is reached by Tab (not by a click), shows a ring while it holds
// the focus, and Space or Enter press it (it acts on their release).
class ZuIconButton : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuIconButtonOptions;
    static constexpr cornersPositions corners = cornersPositions::all;
    static constexpr LayoutDispositions disposition = LayoutDispositions::row;

    ZuIconButton(QRgb color, std::function<void()> onPressed, QMargins outerSpace, qreal height,
                 Options options = {}, QWidget *parent = nullptr);

    void setOptions(QRgb color, std::function<void()> onPressed, QMargins outerSpace, qreal height,
                    Options options);
    const Options &options() const { return _options; }
    // The button's face inside the outer space.
    QRect buttonRect() const;
    QRgb faceColor() const;
    QRgb iconColor() const;
    ZuText *caption() const { return _caption; }

    // The button's face: shadow (enabled only), rounded fill in `color`, and the hover or
    // press overlay. Also used by the data grid for the buttons it paints in its cells.
    static void paintFace(QPainter &painter, const QRectF &face, qreal radius, QRgb color,
                          bool enabled, bool hovered, bool pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal iconSize() const;
    bool captionFills() const;
    void layoutContent();

    QRgb _color = 0xFF2196F3;
    std::function<void()> _onPressed;
    QMargins _outer;
    qreal _height = 30;
    Options _options;
    bool _hovered = false;
    bool _pressed = false;
    // Space or Enter on the focused button: it acts on their release.
    kit::KeyboardPress _keys{this};
    QPointer<ZuText> _caption;
    QPointer<QWidget> _child;
};
