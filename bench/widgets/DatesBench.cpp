#include "common/widgets/calendar/DateCalendarPickerCustomForm.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QDateTime day(QDate(2024, 11, 15), QTime(10, 0));

// The calendar body in year view: twelve month grids of 49 cells (a click on a day, or a step
// of the period selector, builds it again).
void BM_BuildYearCalendar(benchmark::State &state)
{
    FixedToday today(day);
    for (auto _ : state) {
        auto form = std::make_unique<DateCalendarPickerCustomForm>(day, YearPeriods::year, nullptr,
                                                                   nullptr, nullptr);
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_BuildYearCalendar)->Unit(benchmark::kMillisecond);

void BM_PaintYearCalendar(benchmark::State &state)
{
    FixedToday today(day);
    DateCalendarPickerCustomForm form(day, YearPeriods::year, nullptr, nullptr, nullptr);
    form.resize(680, form.sizeHint().height());
    form.ensurePolished();
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        form.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintYearCalendar)->Unit(benchmark::kMillisecond);

// One frame of the thumb's slide: the control repaints (thumb, shadows, contents) without
// laying itself out again.
void BM_PaintSlidingControlFrame(benchmark::State &state)
{
    const auto children = [] {
        ZuSlidingSegmentedControl::Children list;
        for (int i = 0; i < 4; ++i)
            list.push_back({i, new ZuText(QStringLiteral("Segment %1").arg(i),
                                          {.textAlign = ZuTextAlign::center})});
        return list;
    };
    ZuSlidingSegmentedControl control(0xFFE6E6E6, children(), 0, {}, {}, 0xFFFFFFFF);
    control.resize(control.sizeHint());
    // Select the last segment: the thumb slides across the row; each frame is one point of it.
    control.setOptions(0xFFE6E6E6, children(), 3, {}, {}, 0xFFFFFFFF);
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    int tick = 0;
    for (auto _ : state) {
        control.thumbController()->setCurrentTime(tick++ % 400);
        image.fill(Qt::white);
        QPainter painter(&image);
        control.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintSlidingControlFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
