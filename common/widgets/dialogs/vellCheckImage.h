#pragma once

#include "common/widgets/kit/Glyph.h"

#include <QWidget>

#include <functional>

class ImageButton;

// The toggle by which the user asks not to see a message again: an eye and "Ne plus voir ce
// message" while the state is true, a crossed-out eye and "Toujours voir ce message" while it
// is false (the text is the tooltip of the image button). A tap flips the state, updates the
// look and reports the new state.
class vellCheckImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb iconColor = 0x61000000; // black at 38 %
    static constexpr int iconSize = 18;
    static constexpr int padding = 10;

    vellCheckImage(bool initial, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool state() const { return _state; }
    Glyph icon() const { return _icon; }
    QRgb color() const { return _color; }
    QString text() const { return _text; }
    ImageButton *button() const { return _button; }

    // Chooses icon, colour and text from the state and redraws.
    void setCheckedState();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void tapped();

    bool _state;
    Glyph _icon;
    QRgb _color = iconColor;
    QString _text;
    std::function<void(bool)> _onChanged;
    ImageButton *_button = nullptr;
};
