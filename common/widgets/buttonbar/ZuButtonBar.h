#pragma once

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/kit/Glyph.h"

#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

enum class ZuButtonBarItemTypes { icon = 0, text = 1, divider = 2 };
enum class ZuButtonBarItemStyles {
    none = 0,
    modaldialog = 1,
    form = 2,
    datalist = 3,
    dashboard = 4,
    statusbar = 5,
    mainbuttonbar = 6,
};
QString enumText(ZuButtonBarItemStyles value);

// One entry of a toolbar, built by the screens.
struct ZuButtonBarItem
{
    QString key;
    bool enabled = true;
    bool visible = true;
    std::optional<ZuButtonBarItemTypes> type; // absent: icon
    std::optional<QString> tooltip;           // absent: see the preset's fallback
    std::optional<Glyph> icon;                // absent: the "clear" cross
    std::optional<QRgb> iconColor;            // overrides the preset's rest colour
    QString text;
    std::function<void()> onPressed; // absent: the bar's onPressed(key)
};

struct ZuButtonBarOptions
{
    QRgb disableIconColor = 0xFF969696;
    QRgb disableTextColor = 0xFF969696;
    std::optional<QMargins> padding;
    bool visible = true;
};

// A vertical 1 x 18 line in 0x28000000 with a margin around it.
class ZuButtonBarDivider : public QWidget
{
    Q_OBJECT
public:
    explicit ZuButtonBarDivider(QMargins margin, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMargins _margin;
};

// A horizontal row of icon buttons and dividers shaped by a preset. `setOptions` gives the
// buttons their new look in place when the row holds the same kinds of items in the same
// order (a press under way goes on), and makes the row again otherwise. Each enabled button is
// reached by Tab, shows a ring while it holds the focus and is pressed with Space or Enter.
class ZuButtonBar : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuButtonBarOptions;

    ZuButtonBar(QList<ZuButtonBarItem> items, std::function<void(const QString &)> onPressed,
                ZuButtonBarItemStyles style, Options options = {}, QWidget *parent = nullptr);

    void setOptions(QList<ZuButtonBarItem> items, std::function<void(const QString &)> onPressed,
                    ZuButtonBarItemStyles style, Options options);

    // The control made for each visible item, in order (a ZuIcon or a ZuButtonBarDivider).
    const QList<QWidget *> &itemWidgets() const { return _widgets; }
    // The icon options the preset gives an item (`_getZuIcon`).
    ZuIcon::Options iconOptions(const ZuButtonBarItem &item) const;
    qreal glyphSize() const;
    std::optional<QRgb> restColor(const ZuButtonBarItem &item) const;

    QSize sizeHint() const override;

private:
    void build();
    bool updateInPlace();

    QList<ZuButtonBarItem> _items;
    std::function<void(const QString &)> _onPressed;
    ZuButtonBarItemStyles _style = ZuButtonBarItemStyles::none;
    Options _options;
    QList<QWidget *> _widgets;
};
