#pragma once

#include <QWidget>

class QVariantAnimation;

// An indeterminate circular spinner (3 px stroke, black at alpha 30) centred in its area.
class ZuBusyIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int diameter = 36;
    static constexpr QRgb color = 0x1E000000;

    explicit ZuBusyIndicator(QWidget *parent = nullptr);
    bool isSpinning() const;

    QSize sizeHint() const override { return QSize(diameter, diameter); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *_turn = nullptr;
    qreal _phase = 0;
};

// The spinner when `busy`; otherwise an explicitly hidden widget that takes no space in a
// layout. The caller owns the result.
ZuBusyIndicator *busyIndicator(bool busy);
