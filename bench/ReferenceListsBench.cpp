// The commune list: loading the shipped asset and searching it.

#include "common/address/AddressCity.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>

namespace {

const AddressCity &loadedCities()
{
    static const AddressCity cities = [] {
        AddressCity list;
        if (!list.load())
            std::abort();
        return list;
    }();
    return cities;
}

void loadCities(benchmark::State &state)
{
    for (auto _ : state) {
        AddressCity cities;
        benchmark::DoNotOptimize(cities.load());
        state.counters["rows"] = static_cast<double>(cities.length());
    }
}
BENCHMARK(loadCities)->Unit(benchmark::kMillisecond);

// One search as typed in the postcode-and-city picker: by postcode or by name.
void findCities(benchmark::State &state, const char *text)
{
    const AddressCity &cities = loadedCities();
    const QString query = QString::fromUtf8(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(cities.find(query));
}
BENCHMARK_CAPTURE(findCities, postcode_75, "75")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(findCities, title_par, "par")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(findCities, title_saint, "saint")->Unit(benchmark::kMicrosecond);

// 1 000 searches as a user types, by postcode and by name.
void thousandFinds(benchmark::State &state)
{
    const AddressCity &cities = loadedCities();
    const QString typed[] = {
        QStringLiteral("7"), QStringLiteral("75"), QStringLiteral("750"), QStringLiteral("7501"),
        QStringLiteral("l"), QStringLiteral("ly"), QStringLiteral("lyo"), QStringLiteral("lyon"),
        QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("sai"), QStringLiteral("sain")};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(cities.find(typed[i % std::size(typed)]));
    }
}
BENCHMARK(thousandFinds)->Unit(benchmark::kMillisecond);

void postcodeOfTitle(benchmark::State &state)
{
    const AddressCity &cities = loadedCities();
    const QString title = QStringLiteral("Paris");
    for (auto _ : state)
        benchmark::DoNotOptimize(cities.postcodeOfTitle(title));
}
BENCHMARK(postcodeOfTitle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
