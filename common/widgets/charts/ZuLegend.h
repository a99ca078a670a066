#pragma once

#include "common/widgets/display/vellText.h" // MainAxisAlignment

#include <QColor>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class ZuText;

// One entry of a legend. The legend shows every item, whatever `visible` says.
struct ZuLegendItem
{
    QRgb color = 0;
    QString text;
    bool visible = true;
};

enum class ZuLegendIndicatorStyle { round };

// One legend entry: a 12 x 12 dot in the item's colour, 4 px, then the item's text
// (14 px, regular, 0xDD000000, left-aligned, no spacing around it).
class ZuLegendIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int dotSize = 12;
    static constexpr int dotGap = 4;
    static constexpr QRgb textColor = 0xDD000000;
    static constexpr qreal textFontSize = 14;

    explicit ZuLegendIndicator(const ZuLegendItem &item, QWidget *parent = nullptr);

    const ZuLegendItem &item() const { return _item; }
    QString text() const { return _item.text; }
    // The dot's box in widget coordinates.
    QRect dotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZuLegendItem _item;
    ZuText *_text = nullptr;
};

struct ZuLegendOptions
{
    // How a row of fixed columns spreads its entries over the width.
    MainAxisAlignment columnsLayout = MainAxisAlignment::spaceEvenly;
    // Around the rows.
    QMargins padding{};
};

// Coloured dots with captions, in rows stacked in a vertically scrolling column as wide as
// the legend. With `columns` of 1 or more, each row holds that many items in order (the last
// one what is left), spread by `columnsLayout`. Below 1 the rows flow: as many entries as the
// measured width allows, 10 px apart, centred, at least one per row; until the legend has
// been given a width it has no rows. Every width change relays the flowing rows.
class ZuLegend : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuLegendOptions;
    static constexpr int flowSpacing = 10;
    // Room kept free at the end of a flowing row besides the padding.
    static constexpr int flowReserve = 20;

    ZuLegend(int columns, QList<ZuLegendItem> items, Options options = {},
             QWidget *parent = nullptr);

    // Rebuild with new columns, items and options.
    void setOptions(int columns, QList<ZuLegendItem> items, Options options = {});
    int columns() const { return _columns; }
    const QList<ZuLegendItem> &items() const { return _items; }
    const Options &options() const { return _options; }
    // The legend's size when it was last laid out (0 x 0 before).
    QSize measuredSize() const { return _measuredSize; }

    // The entries of each row, top to bottom.
    const QList<QList<ZuLegendIndicator *>> &rows() const { return _rows; }
    // Number of entries per row.
    QList<int> rowSizes() const;

    // Entries per row for `count` items in `columns` columns (no row without items).
    static QList<int> fixedRowSizes(int count, int columns);
    // Entries per flowing row for entries of `widths` in a legend `measuredWidth` wide.
    static QList<int> flowRowSizes(const QList<int> &widths, int measuredWidth,
                                   const QMargins &padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool flowing() const { return _columns < 1; }
    QList<int> entryWidths() const;
    QList<int> sizesFor(int width) const;
    int heightOf(const QList<int> &sizes) const;
    void relayRows();

    int _columns = 0;
    QList<ZuLegendItem> _items;
    Options _options;
    QSize _measuredSize{0, 0};
    QList<int> _laidSizes;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QVBoxLayout *_column = nullptr;
    QList<QList<ZuLegendIndicator *>> _rows;
    // Entries made once per rebuild: measured for the flow, then placed in their rows.
    QList<ZuLegendIndicator *> _entries;
};
