#pragma once

#include <QMargins>
#include <QWidget>

enum class vellTextStyles { none };
enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };

struct vellTextOptions
{
    QRgb backColor = 0x00000000;
    MainAxisAlignment horizontalAlignment = MainAxisAlignment::start;
    QMargins margin{};
    bool singleLine = true;
    Qt::Alignment textAlign = Qt::AlignLeft;
    QRgb textColor = 0xFF000000;
    int textFontWeight = 400;
    QMargins textMargin{};
    bool widthExpanded = true;
};

// The light caption of the dialog frames: one text in a box that by default fills the width
// offered, with a background, outer spacing and text spacing. Overflow fades out.
class vellText : public QWidget
{
    Q_OBJECT
public:
    using Options = vellTextOptions;

    vellText(const QString &text, qreal fontSize, Options options = {}, QWidget *parent = nullptr);

    void setOptions(const QString &text, qreal fontSize, Options options);
    QString text() const { return _text; }
    qreal fontSize() const { return _fontSize; }
    const Options &options() const { return _options; }
    // Where the caption is painted, in widget coordinates.
    QRect captionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect captionRectFor(int width) const;

    QString _text;
    qreal _fontSize = 12;
    Options _options;
};
