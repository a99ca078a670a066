#pragma once

#include <QWidget>

class ZuText;

// One line of a settings section: the text, taking the free width and wrapping when needed,
// then the control (owned by the line), over a light-grey rule of 1 px.
class SettingLine : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb ruleColor = 0xFFF0F0F0;

    SettingLine(const QString &text, QWidget *control, QWidget *parent = nullptr);

    ZuText *caption() const { return _caption; }
    QWidget *control() const { return _control; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZuText *_caption = nullptr;
    QWidget *_control = nullptr;
};
