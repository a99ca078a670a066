#pragma once

#include <QWidget>

#include <functional>

class ZuAnimatedRotation;
class ZuIcon;

// The close cross of the modal frames: a grey clear icon (28 px) that turns red under the
// pointer, with the tooltip "Fermer", resting at 90 degrees and turning on to 180 while
// hovered. Tab reaches it and Space or Enter press it. Not visible: no size, no reaction.
class DialogCloseCross : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb restColor = 0xFF969696;
    static constexpr QRgb hoverColor = 0xFFF44336;
    static constexpr int iconSize = 28;

    DialogCloseCross(bool visible, std::function<void()> onPressed, QWidget *parent = nullptr);

    bool isCrossVisible() const { return _visible; }
    bool hovered() const { return _hovered; }
    ZuIcon *icon() const { return _icon; }
    ZuAnimatedRotation *rotation() const { return _rotation; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovered(bool hovered);

    bool _visible;
    bool _hovered = false;
    std::function<void()> _onPressed;
    ZuIcon *_icon = nullptr;
    ZuAnimatedRotation *_rotation = nullptr;
};
