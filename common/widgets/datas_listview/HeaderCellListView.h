#pragma once

#include "common/core/records/RecordEnums.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ZuDrawShape;
class ZuText;

struct HeaderCellListViewOptions
{
    bool enable = true;
    // Called when the caption is pressed; the caption is a link only with it and `enable`.
    std::function<void()> onOrder;
    bool order = false;
    OrderDirections orderDirection = OrderDirections::asc;
    bool rightBorder = false;
};

// One caption of the header row a list screen builds above its grid: a transparent box 30
// high, the caption centred (0xFF323232, 12 px, weight 600), a link turning blue under the
// pointer when it can order, a sort triangle at the bottom-right corner on the ordered column
// (down for asc, up for desc) and an optional right line. Lay header cells out with
// ListRowLayout so that they share the row's width like the body cells below them.
class HeaderCellListView : public QWidget
{
    Q_OBJECT
public:
    using Options = HeaderCellListViewOptions;
    static constexpr int cellHeight = 30;
    static constexpr QRgb borderColor = 0xFFC8C8C8;
    static constexpr QRgb captionColor = 0xFF323232;
    static constexpr QRgb linkOverColor = 0xFF2196F3;

    HeaderCellListView(int flex, const QString &text, Options options = {},
                       QWidget *parent = nullptr);

    void setOptions(int flex, const QString &text, Options options);
    int flex() const { return _flex; }
    const Options &options() const { return _options; }
    ZuText *caption() const;
    // The sort triangle; null when not shown.
    ZuDrawShape *triangle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();

    int _flex = 0;
    Options _options;
    QPointer<ZuText> _caption;
    QPointer<ZuDrawShape> _triangle;
};
