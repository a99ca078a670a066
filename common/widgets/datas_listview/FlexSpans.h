#pragma once

#include <QLayout>
#include <QList>

#include <utility>
#include <vector>

// The horizontal run of a grid row: cells with a flex of 0 or less keep their natural width,
// the others share what remains in proportion to their flex. Header cells and body cells use
// the same spans, so their edges meet on whole pixels.
struct FlexSlot
{
    int flex = 0;
    qreal natural = 0;
};

// Left and right edge of each slot across `width`, rounded to whole pixels.
std::vector<std::pair<qreal, qreal>> flexSpans(const std::vector<FlexSlot> &items, qreal width);

// A layout placing widgets side by side by flex, for the header row a screen builds above its
// grid: `addWidget(cell, flex)`; a widget added by `addWidget(QWidget*)` (or any item) keeps
// its natural width, except a HeaderCellListView, which brings its own flex.
class ListRowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit ListRowLayout(QWidget *parent = nullptr);
    ~ListRowLayout() override;

    using QLayout::addWidget;
    void addWidget(QWidget *widget, int flex);
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        int flex;
    };
    QList<Entry> _entries;
};
