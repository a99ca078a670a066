#pragma once

#include "common/core/charts/ChartSeries.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <memory>

class QVariantAnimation;

// One drawn section of the pie: its value, colour and thickness (radius) outside the hole.
struct ZuPieSection
{
    double value = 0;
    QRgb color = 0;
    qreal radius = 0;
    bool operator==(const ZuPieSection &) const = default;
};

// A ring-shaped pie of one `seriePieCharts` in a 160 x 160 box: one section per item whose
// value is above 0, in item order, clockwise from twelve o'clock, 2 px apart, around a hole
// of radius 28; each section 35 thick, the one under the pointer 38.5. When no value is
// above 0 it shows one full light-grey ring. Changes of the sections (new figures, another
// section under the pointer) are animated over 550 ms, ease-in.
//
// The serie is shared with its owner and read at every rebuild only: the owner refills it
// and calls `rebuild()`. A null serie draws as an empty one.
class ZuChartPie : public QWidget
{
    Q_OBJECT
public:
    static constexpr int boxSize = 160;
    static constexpr qreal centerSpaceRadius = 28;
    static constexpr qreal sectionRadius = 35;
    static constexpr qreal touchedRadius = sectionRadius * 1.1;
    static constexpr qreal sectionsSpace = 2;
    static constexpr qreal startDegree = -90;
    static constexpr int animationMs = 550;
    static constexpr QRgb emptyColor = 0xFFF0F0F0;

    explicit ZuChartPie(std::shared_ptr<const seriePieCharts> serie, QWidget *parent = nullptr);
    ~ZuChartPie() override;

    void setSerie(std::shared_ptr<const seriePieCharts> serie);
    // Rereads the serie and animates towards its sections.
    void rebuild();

    // Position, among the drawn sections, of the one under the pointer; -1 when none.
    int touchedIndex() const { return _touchedIndex; }
    // The sections of the last rebuild (the end of a running animation).
    const QList<ZuPieSection> &sections() const { return _target; }
    // The sections as painted now (between two lists while animating).
    QList<ZuPieSection> paintedSections() const;
    // Index in the painted sections of the section under `at` (widget coordinates), -1 when
    // the point lies in the hole, outside the ring or in no section.
    int sectionAt(QPointF at) const;

    // The sections drawn for `serie` when the section at position `touchedIndex` is touched.
    static QList<ZuPieSection> sectionsOf(const seriePieCharts &serie, int touchedIndex);

    QSize sizeHint() const override { return QSize(boxSize, boxSize); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setTouched(int index);
    QPointF center() const;

    std::shared_ptr<const seriePieCharts> _serie;
    int _touchedIndex = -1;
    QList<ZuPieSection> _from;
    QList<ZuPieSection> _target;
    qreal _progress = 1;
    QVariantAnimation *_animation = nullptr;
};
