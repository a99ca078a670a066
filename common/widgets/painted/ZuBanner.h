#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QWidget>

struct ZuBannerOptions
{
    qreal rotation = -45; // degrees
};

// A corner ribbon: a band of colour with a white text, turned by `rotation` about the box
// centre, over a blurred shadow. `visible` false gives an empty box.
class ZuBanner : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuBannerOptions;

    ZuBanner(QRgb color, const QString &text, kit::FontStyle fontStyle, int fontWeight,
             bool visible, qreal height, qreal fontSize, qreal bandPadding, qreal width,
             Options options = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
    QString _text;
    kit::FontStyle _fontStyle;
    int _fontWeight;
    bool _visible;
    qreal _height, _fontSize, _bandPadding, _width;
    Options _options;
};
