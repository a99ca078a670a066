#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;
class ZuIconButton;
class ZuText;

// What the home page shows while no accounting file is connected, centred and scrollable: a
// red cross in a circle, the explanation that the accounting program's database is needed, and
// the button that chooses its file.
class NotConnectedPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb iconColor = 0xFFF44336;
    static constexpr QRgb textColor = 0xFF9E9E9E;
    static constexpr QRgb buttonColor = 0xFF2196F3;

    explicit NotConnectedPanel(std::function<void()> onSelectFile, QWidget *parent = nullptr);

    ZuText *message() const { return _message; }
    ZuIconButton *selectButton() const { return _button; }

    static QString messageText();
    static QString buttonText();

private:
    ZuText *_message = nullptr;
    ZuIconButton *_button = nullptr;
};
