#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

// The bottom bar of the desktop frame: 20 pixels high on light grey (245, 245, 245), a text at
// the left (10 pixels in, 12 pixels high, black at 54 %) and, when given, a row of elements
// vertically centred at the right edge, 10 pixels in.
class DesktopStateBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barHeight = 20;
    static constexpr QRgb background = 0xFFF5F5F5;
    static constexpr QRgb textColor = 0x8A000000;

    // The bar takes the right elements as its children.
    explicit DesktopStateBar(QString text, QList<QWidget *> rightElements = {},
                             QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    // Replaces the right elements (the previous ones are deleted).
    void setRightElements(QList<QWidget *> elements);
    QList<QWidget *> rightElements() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QHBoxLayout *_right = nullptr;
    QList<QPointer<QWidget>> _elements;
};
