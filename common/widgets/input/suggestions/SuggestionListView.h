#pragma once

#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include <QWidget>

class QVariantAnimation;

// The card of a suggestion list: paints the rows in view and takes clicks, the wheel and the
// pointer. Assistive technologies see it as a list of its rows (SuggestionsAccessible).
class SuggestionListView : public QWidget
{
    Q_OBJECT
public:
    SuggestionListView(SuggestionOverlay *overlay, QWidget *parent);

    SuggestionOverlay *overlay() const { return _overlay; }
    qreal offset() const { return _offset; }
    qreal maxOffset() const;
    void clampOffset();
    void animateTo(qreal target, int ms);
    // Where row `index` lies in the card (empty when out of view).
    QRect rowRect(int index) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    friend class SuggestionOverlay;

    int rowAt(qreal y) const;

    SuggestionOverlay *_overlay;
    SuggestionOverlay::RowPainter _painter;
    QVariantAnimation *_scroll = nullptr;
    qreal _offset = 0;
    int _pressedRow = -1;
    bool _inside = false;
};
