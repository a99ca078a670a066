#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The box a chart shows over the bar or the spots under the pointer: at most 120 wide, black
// at 12 % opacity, rounded; for each touched value, centred, the amount (12, semi-bold) and
// below it the month's full name (10, regular). It takes no pointer input.
class ChartTooltip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 120;
    static constexpr QRgb background = 0x1F000000;

    struct Entry
    {
        QString amount;
        QString month;
    };

    explicit ChartTooltip(QWidget *parent);

    // Shows the entries with the box's bottom centre at `anchor` (parent coordinates), kept
    // inside the parent; hides the box when there is no entry.
    void showEntries(const QList<Entry> &entries, QPoint anchor);
    // The entries' texts, one line each ("120.00 €\nJanvier"); empty when hidden.
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Entry> _entries;
};
