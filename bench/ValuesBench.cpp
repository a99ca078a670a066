#include "common/core/values/DataUtils.h"
#include "common/core/values/DecimalText.h"
#include "common/core/values/Guid.h"

#include <benchmark/benchmark.h>

// The lenient readers run for every column of every row a data set loads, so their cost adds
// directly to `fill`.

namespace {

void bench_checkDate_storedText(benchmark::State &state)
{
    const QVariant stored(QStringLiteral("2024-03-12 10:20:30.123"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkDate(stored));
}
BENCHMARK(bench_checkDate_storedText);

void bench_checkDate_sqliteNow(benchmark::State &state)
{
    const QVariant stored(QStringLiteral("2024-03-12 10:20:30"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkDate(stored));
}
BENCHMARK(bench_checkDate_sqliteNow);

void bench_checkDate_dayFirst(benchmark::State &state)
{
    const QVariant typed(QStringLiteral("12/03/2024"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkDate(typed));
}
BENCHMARK(bench_checkDate_dayFirst);

void bench_checkInt_integer(benchmark::State &state)
{
    const QVariant value(qint64(123456));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkInt(value));
}
BENCHMARK(bench_checkInt_integer);

void bench_checkDouble_real(benchmark::State &state)
{
    const QVariant value(1234.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkDouble(value));
}
BENCHMARK(bench_checkDouble_real);

void bench_checkString_text(benchmark::State &state)
{
    const QVariant value(QStringLiteral("Dupont"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataUtils::checkString(value));
}
BENCHMARK(bench_checkString_text);

void bench_fixed_amount(benchmark::State &state)
{
    double value = 1234.565;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecimalText::fixed(value, 2));
        value += 0.01;
    }
}
BENCHMARK(bench_fixed_amount);

void bench_guid_get(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Guid::get());
}
BENCHMARK(bench_guid_get);

} // namespace

BENCHMARK_MAIN();
