#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int itemCount = 1000;
constexpr int columns = 10;

// A page of `itemCount` controls laid out in a grid, painted offscreen into an image.
std::unique_ptr<QWidget> page(const std::function<QWidget *(int)> &make, QSize cell)
{
    auto root = std::make_unique<QWidget>();
    root->resize(cell.width() * columns, cell.height() * (itemCount / columns));
    for (int i = 0; i < itemCount; ++i) {
        QWidget *w = make(i);
        w->setParent(root.get());
        w->setGeometry((i % columns) * cell.width(), (i / columns) * cell.height(), cell.width(),
                       cell.height());
    }
    root->ensurePolished();
    return root;
}

void paint(benchmark::State &state, QWidget *root)
{
    QImage image(root->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        root->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}

void BM_PaintZuTextCaptions(benchmark::State &state)
{
    const auto root = page(
        [](int i) {
            return new ZuText(QStringLiteral("Facture F-2024-%1").arg(i, 4, 10, QLatin1Char('0')),
                              {.textColor = 0xFF646464, .textFontSize = 12});
        },
        QSize(120, 20));
    paint(state, root.get());
}
BENCHMARK(BM_PaintZuTextCaptions)->Unit(benchmark::kMillisecond);

void BM_PaintZuCardContainers(benchmark::State &state)
{
    const auto root =
        page([](int) { return new ZuCardContainer({.borderRadius = 6}); }, QSize(120, 40));
    paint(state, root.get());
}
BENCHMARK(BM_PaintZuCardContainers)->Unit(benchmark::kMillisecond);

void BM_CreateZuTextCaptions(benchmark::State &state)
{
    for (auto _ : state) {
        auto root = page([](int i) { return new ZuText(QString::number(i)); }, QSize(120, 20));
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
}
BENCHMARK(BM_CreateZuTextCaptions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
