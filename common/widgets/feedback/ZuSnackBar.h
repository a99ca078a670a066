#pragma once

#include <QPointer>
#include <QWidget>

class ZuText;

// A transient notice: red band, info icon and a white message that wraps under itself. The
// band casts the shadow of its elevation into a transparent strip above it (the notice lies
// along the bottom edge of its window, so only the upper part of the shadow can show).
class ZuSnackBarNotice : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb background = 0xFFF44336;
    static constexpr int elevation = 8;
    static constexpr int displayTimeMs = 1000;

    explicit ZuSnackBarNotice(const QString &message, QWidget *parent = nullptr);
    ZuText *message() const { return _message; }
    // Height of the shadow strip above the band.
    static int shadowRoom();
    // The red band, below the shadow strip.
    QRect bandRect() const;
    QRect iconRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZuText *_message = nullptr;
};

// Builds the notice a screen hands to the snack-bar presenter of its window. The caller owns
// the result until it is given to `ZuSnackBarPresenter::show`.
ZuSnackBarNotice *ZuSnackBar(const QString &message);

// The snack-bar presenter of a window: shows notices one at a time along the bottom edge,
// each for its display time, queuing later ones; removes each when its time is over.
namespace ZuSnackBarPresenter {
// Takes ownership of `notice`.
void show(QWidget *window, ZuSnackBarNotice *notice);
// The notice on screen in `window`, if any.
ZuSnackBarNotice *current(QWidget *window);
int queued(QWidget *window);
} // namespace ZuSnackBarPresenter
