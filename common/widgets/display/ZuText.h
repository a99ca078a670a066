#pragma once

#include "common/widgets/kit/KeyboardPress.h"
#include "common/widgets/kit/TextStyle.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GestureCore;
class QPainter;
class QTransform;
class QVariantAnimation;
class ZuTextBadge;

// Presets of the rich text control.
enum class ZuTextStyles {
    none,
    textonly,
    settinglinenoborder,
    drawerlinenoborder,
    drawerlinewideborder,
    neumorphicpositive,
    neumorphicnegative,
};
QString enumText(ZuTextStyles value);

enum class ZuTextAlign { left, right, center, justify, start, end };
enum class ZuBadgePosition { topEnd, topStart, bottomEnd, bottomStart };
enum class ZuBadgeShape { square, circle };

// Options of `ZuText`; every option not given keeps the default shown. Widgets given as
// `icon`, `prefix` and `suffix` become children of the control (owned by it).
struct ZuTextOptions
{
    QRgb backColor = 0x00000000;
    qreal badgeBorderRadius = 8;
    QRgb badgeColor = 0xFFE040FB;
    qreal badgeElevation = 4;
    std::optional<ZuBadgePosition> badgePosition;
    ZuBadgeShape badgeShape = ZuBadgeShape::square;
    QString badgeText;
    QRgb badgeTextColor = 0xFFFFFFFF;
    qreal badgeTextFontSize = 8;
    kit::FontStyle badgeTextFontStyle = kit::FontStyle::normal;
    int badgeTextFontWeight = 400;
    bool badgeVisible = false;
    bool circleRippleVisible = true;
    bool circleVisible = true;
    bool enable = true;
    QWidget *icon = nullptr;
    QString key;
    // Reached by Tab while it can be pressed (`onPressed`, enabled): it shows a ring and the
    // link's hover look while it holds the focus, and Space or Enter press it.
    bool keyboardFocus = false;
    bool link = false;
    QRgb linkOverTextColor = 0xFF2196F3;
    kit::TextDecoration linkOverTextStyleDecoration = kit::TextDecoration::underline;
    std::optional<QMargins> margin;
    int maxLines = 99;
    bool multiLines = false;
    std::function<void()> onPressed;
    bool overCircleEffect = true;
    std::optional<QMargins> padding;
    QWidget *prefix = nullptr;
    qreal rotateAngle = 0;
    ZuTextStyles style = ZuTextStyles::none;
    QWidget *suffix = nullptr;
    QString textAbove;
    ZuTextAlign textAboveAlign = ZuTextAlign::left;
    QRgb textAboveColor = 0x61000000;
    qreal textAboveFontSize = 8;
    kit::FontStyle textAboveFontStyle = kit::FontStyle::normal;
    int textAboveFontWeight = 400;
    QMargins textAboveMargin{};
    QString textAfter;
    Qt::Alignment textAfterAlign = Qt::AlignCenter;
    QRgb textAfterColor = 0x61000000;
    qreal textAfterFontSize = 8;
    kit::FontStyle textAfterFontStyle = kit::FontStyle::normal;
    int textAfterFontWeight = 400;
    QMargins textAfterMargin{};
    ZuTextAlign textAlign = ZuTextAlign::left;
    QString textBelow;
    ZuTextAlign textBelowAlign = ZuTextAlign::left;
    QRgb textBelowColor = 0x61000000;
    qreal textBelowFontSize = 8;
    kit::FontStyle textBelowFontStyle = kit::FontStyle::normal;
    int textBelowFontWeight = 400;
    QMargins textBelowMargin{};
    bool textBlurred = false;
    QRgb textColor = 0xFF000000;
    QRgb textDisableColor = 0x1F000000;
    bool textExpanded = false;
    qreal textFontSize = 12;
    kit::FontStyle textFontStyle = kit::FontStyle::normal;
    int textFontWeight = 400;
    QString textGoogleFontName;
    std::optional<QMargins> textMargin;
    // Above 0, a one-line main text given less width than it needs shrinks its font down to
    // this size before anything of it is cut; the control then asks at least the width it
    // needs at this size.
    qreal textMinFontSize = 0;
    bool textShadow = false;
    qreal textShadowBlurRadius = 5;
    QPointF textShadowOffset{2, 2};
    std::optional<kit::TextStyle> textStyle;
    kit::TextDecoration textStyleDecoration = kit::TextDecoration::none;
    bool visible = true;
};

// The caption control: a main text with, on demand, a small text above, a line below, a text
// after, an icon, prefix and suffix controls, a badge, shadows, a rotation, a press handler
// and a hover link look. `style` presets are applied when the options are set and win over
// the options they set. Painted in one widget; only icon, prefix and suffix are children.
class ZuText : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuTextOptions;

    explicit ZuText(const QString &text, Options options = {}, QWidget *parent = nullptr);
    ~ZuText() override;

    // Rebuild with new text and options (the preset is applied again).
    void setOptions(const QString &text, Options options);
    void setText(const QString &text);
    QString text() const { return _text; }
    // The options after the preset.
    const Options &options() const { return _options; }

    // Width and colour of the preset's bottom line (0 when none).
    int bottomLineWidth() const { return _bottomLine; }
    bool isLinkHovered() const { return _hovered; }
    // The resolved styles (`_getTextStyle` and the secondary styles).
    kit::TextStyle mainTextStyle() const;
    kit::TextStyle textAboveStyle() const;
    kit::TextStyle textBelowStyle() const;
    kit::TextStyle textAfterStyle() const;
    // Where the main text is painted, in widget coordinates (empty when not shown).
    QRect mainTextRect() const;
    // The main text's style as painted at the control's width: `mainTextStyle` with its font
    // shrunk when `textMinFontSize` made it fit.
    kit::TextStyle shownTextStyle() const;
    // Whether the main text is shown cut (by an ellipsis, a fade or its place's height).
    bool isTextCut() const;
    bool isBadgeShown() const;
    // The badge's box in widget coordinates (empty when not shown). The badge overlaps the
    // main text's top-end corner by default and may lie partly outside the control.
    QRect badgeRect() const;
    // The widget the badge is painted in (null before a badge is first shown).
    QWidget *badgeWidget() const;

    // Applies the preset of `options.style` and returns the result; `bottomLine` receives
    // the preset's bottom line width.
    static Options applyPreset(Options options, int *bottomLine = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ZuTextBadge;
    struct Geometry;
    // At `width` (-1: the natural width); `atFloor`: the main text at `textMinFontSize`.
    Geometry layoutFor(int width, bool atFloor = false) const;
    void placeChildren();
    void configureGesture();
    bool isPressable() const;
    void adoptChild(QPointer<QWidget> &slot, QWidget *widget);
    bool textOnly() const;
    QTransform rotation() const;
    void placeBadge();
    void paintBadge(QPainter &painter) const;

    QString _text;
    Options _options;
    int _bottomLine = 0;
    bool _hovered = false;
    bool _badgeWasShown = false;
    qreal _badgeScale = 1;
    QPointer<QWidget> _icon;
    QPointer<QWidget> _prefix;
    QPointer<QWidget> _suffix;
    GestureCore *_gesture = nullptr;
    QVariantAnimation *_badgeAnimation = nullptr;
    QPointer<ZuTextBadge> _badge;
    kit::KeyboardPress _keys{this};
};
