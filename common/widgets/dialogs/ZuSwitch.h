#pragma once

#include <QWidget>

#include <functional>

class QVariantAnimation;

// An on/off switch painted by the kit: a rounded track and a round thumb that slides to the
// right when on (blue accent) and to the left when off (white on a grey track). A click or the
// space key flips it and reports the new value; the owner keeps the value and may set it back.
class ZuSwitch : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb activeColor = 0xFF448AFF;
    static constexpr QRgb inactiveThumbColor = 0xFFFAFAFA;
    static constexpr QRgb inactiveTrackColor = 0x52000000;

    ZuSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return _value; }
    // Shows `value` (sliding the thumb), without reporting it.
    void setValue(bool value);
    // Where the thumb is, from 0 (off) to 1 (on).
    qreal thumbPosition() const { return _position; }
    QRgb thumbColor() const;

    QSize sizeHint() const override { return {56, 40}; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();

    bool _value;
    bool _pressed = false;
    qreal _position;
    std::function<void(bool)> _onChanged;
    QVariantAnimation *_slide = nullptr;
};
