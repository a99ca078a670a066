#pragma once

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QList>
#include <QWidget>

#include <functional>

class GestureCore;
class QPainter;
class ZuTooltip;

// Paints the layers of a layered icon, each glyph at a font size equal to the area's width,
// centred (`middlecenter`), later layers over earlier ones.
class zuIconsPainter
{
public:
    explicit zuIconsPainter(QList<zuIconObject> layers)
        : _layers(std::move(layers))
    {
    }
    void paint(QPainter &painter, const QSizeF &area) const;
    bool shouldRepaint() const { return false; }

private:
    QList<zuIconObject> _layers;
};

// An icon made of stacked glyph layers in an 18 x 18 area.
class zuIcons : public QWidget
{
    Q_OBJECT
public:
    static constexpr int areaSize = 18;
    explicit zuIcons(QList<zuIconObject> layers, QWidget *parent = nullptr);
    void setLayers(QList<zuIconObject> layers);
    const QList<zuIconObject> &layers() const { return _layers; }
    QSize sizeHint() const override { return QSize(areaSize, areaSize); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<zuIconObject> _layers;
};

// A clickable layered icon with a tooltip and the gesture wrapper's press circle and ripple
// centred on the press point. Long presses are swallowed; each click calls `onPressed`.
// Keyboard: reached by Tab, it shows a ring while it holds the focus, and Space or Enter press
// it (on their release).
class ImageButton : public QWidget
{
    Q_OBJECT
public:
    ImageButton(Glyph icon, QRgb iconColor, std::function<void()> onPressed, const QString &tooltip,
                QWidget *parent = nullptr);

    void setOptions(Glyph icon, QRgb iconColor, std::function<void()> onPressed,
                    const QString &tooltip);
    zuIcons *layeredIcon() const { return _icons; }
    const GestureCore &gesture() const { return *_gesture; }
    QString tooltip() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    GestureCore *_gesture = nullptr;
    ZuTooltip *_tooltip = nullptr;
    zuIcons *_icons = nullptr;
    std::function<void()> _onPressed;
    kit::KeyboardPress _keys{this};
};
