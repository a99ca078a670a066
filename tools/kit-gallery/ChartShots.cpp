/*
 * Registers gallery shots of pie charts and of legends, side by side or alone. One slice yields
 * both a pie section and a legend entry, so the two agree in colour and wording. The makers are
 * handed to the gallery as lambdas that build a new widget at each call. The hover shot reuses the
 * pie maker and then sends the pie a synthetic mouse move.
 */
#include "Gallery.h"

#include "common/widgets/charts/ZuChartPie.h"
#include "common/widgets/charts/ZuLegend.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr QRgb blueAccent = 0xFF448AFF;
constexpr QRgb blueAccent60 = 0x99448AFF;
constexpr QRgb amber = 0xFFFFC107;
constexpr QRgb lightGreen = 0xFF8BC34A;
constexpr QRgb blueGrey = 0xFF607D8B;
constexpr QRgb red = 0xFFF44336;

struct Slice
{
    QRgb color;
    int count;
    // UTF-8 text put straight after the count, so it brings its own leading space: 3 and " payées"
    // give "3 payées".
    const char *suffix;
};

// A pie with its legend beside it, as the dashboard shows the request statuses.
QWidget *pieWithLegend(const QList<Slice> &slices, int columns, ZuLegend::Options options,
                       int legendWidth)
{
    auto serie = std::make_shared<seriePieCharts>();
    QList<ZuLegendItem> items;
    for (const Slice &s : slices) {
        const QString label = QString::number(s.count) + QString::fromUtf8(s.suffix);
        // A count of 0 is added like the others, so an empty status still has its entry in both
        // the series and the legend.
        serie->add(s.color, label, s.count);
        items << ZuLegendItem{s.color, label, true};
    }
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    // This stretch and the one after the legend share the spare width, which keeps the pair
    // centred in the row.
    line->addStretch(1);
    line->addWidget(new ZuChartPie(serie));
    auto *legend = new ZuLegend(columns, items, options);
    // A width of 0 leaves the legend's size to the layout.
    if (legendWidth > 0)
        legend->setFixedWidth(legendWidth);
    line->addWidget(legend);
    line->addStretch(1);
    return row;
}

QList<Slice> statuses(int prepared, int sent, int paid, int cancelled, int rejected)
{
    return {{blueAccent, prepared, " préparées"},
            {amber, sent, " envoyées"},
            {lightGreen, paid, " payées"},
            {blueGrey, cancelled, " annulées"},
            {red, rejected, " rejetées"}};
}

const ZuLegend::Options statusLegend{.columnsLayout = MainAxisAlignment::start,
                                     .padding = QMargins(0, 0, 5, 0)};

// Moves the pointer over the first section (right of the centre, inside the ring).
QWidget *hoverFirstSection(QWidget *control)
{
    // The pie is looked up by type because the control is the whole row; the control must contain
    // one.
    auto *pie = control->findChild<ZuChartPie *>();
    // In the pie's own coordinates: a centre of (80, 80) gives (125, 80).
    const QPointF at = QPointF(pie->rect().center()) + QPointF(45, 0);
    QMouseEvent move(QEvent::MouseMove, at, pie->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once, so the pie has handled the move before the control is returned,
    // and the event may live on the stack.
    QApplication::sendEvent(pie, &move);
    return control;
}

} // namespace

void addChartShots(Gallery &g)
{
    g.add({QStringLiteral("pie-statuses-legend"),
           [] { return pieWithLegend(statuses(3, 2, 4, 0, 1), 1, statusLegend, 100); }});
    g.add({QStringLiteral("pie-statuses-hover"),
           [] { return pieWithLegend(statuses(3, 2, 4, 0, 1), 1, statusLegend, 100); },
           Gallery::State::rest, QSize(), 0xFFFFFFFF, hoverFirstSection});
    g.add({QStringLiteral("pie-statuses-empty"),
           [] { return pieWithLegend(statuses(0, 0, 0, 0, 0), 1, statusLegend, 100); }});
    g.add({QStringLiteral("pie-customers-legend"), [] {
               return pieWithLegend({{blueAccent60, 1, " clients non incrits"},
                                     {blueAccent, 3, " clients inscrits"}},
                                    1, statusLegend, 0);
           }});

    // Legends alone: fixed columns spread evenly, and flowing rows at two widths.
    auto legend = [](int columns) {
        QList<ZuLegendItem> items;
        for (const Slice &s : statuses(3, 2, 4, 0, 1))
            items << ZuLegendItem{s.color, QString::number(s.count) + QString::fromUtf8(s.suffix),
                                  true};
        return new ZuLegend(columns, items);
    };
    // The lambda holds its own copy of legend, so it stays usable after addChartShots returns.
    g.add({QStringLiteral("legend-3-columns"), [legend] { return legend(3); }, Gallery::State::rest,
           QSize(420, 50)});
    g.add({QStringLiteral("legend-flow-wide"), [legend] { return legend(0); }, Gallery::State::rest,
           QSize(600, 50)});
    g.add({QStringLiteral("legend-flow-narrow"), [legend] { return legend(0); },
           Gallery::State::rest, QSize(260, 80)});
}
