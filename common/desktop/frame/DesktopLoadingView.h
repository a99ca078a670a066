#pragma once

#include <QWidget>

class QVariantAnimation;
class ZuIconButton;
class ZuText;
class zuBarProgress;

// A ring of twelve dots whose opacity fades around the ring, turning while shown.
class LoadingDots : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingDots(QRgb color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(200, 200); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRgb _color;
    QVariantAnimation *_turn = nullptr;
    int _phase = 0;
};

// The page shown while the application starts: on #F5F5F5, centred vertically, the loading
// animation (200 x 200, black at 12 %), the text of "desktop.loading" with "{appname}"
// replaced by the title (#A0A0A0, 20 pixels) and a progress bar of `done` out of `total`.
class DesktopLoadingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb background = 0xFFF5F5F5;
    static constexpr QRgb textColor = 0xFFA0A0A0;

    DesktopLoadingView(QString title, double done, double total, QWidget *parent = nullptr);

    void setProgress(double done, double total);
    // Shows why the start-up stopped, under the progress bar, in place of the turning dots
    // and the loading text; with `canRetry`, a "Réessayer" button under it (retryRequested).
    // An empty message shows the dots and the text again.
    void setFailure(const QString &message, bool canRetry = false);
    QString failure() const;
    // The loading dots are shown (and turn while the view is shown).
    bool isTurning() const;
    double done() const { return _done; }
    double total() const { return _total; }
    QString text() const;

signals:
    // "Réessayer" was pressed.
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _title;
    double _done = 0;
    double _total = 0;
    LoadingDots *_dots = nullptr;
    ZuText *_caption = nullptr;
    zuBarProgress *_bar = nullptr;
    ZuText *_failure = nullptr;
    ZuIconButton *_retry = nullptr;
};
