// Reading texts of the main table: a constant through its typed accessor, the same key through
// the flat lookup, a text with parameters, and building the Chinese table on the first switch.
#include "nas_file_manager/i18n/strings.g.h"

#include <benchmark/benchmark.h>

namespace {

using nas_file_manager::AppLocale;

void typedConstant(benchmark::State& state)
{
    const auto table = nas_file_manager::buildSync(AppLocale::zhCn);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->file().sortName());
    }
}
BENCHMARK(typedConstant);

void flatLookup(benchmark::State& state)
{
    const auto table = nas_file_manager::buildSync(AppLocale::zhCn);
    const QString keyPath = QStringLiteral("task.downloadComplete");
    for (auto _ : state) {
        benchmark::DoNotOptimize((*table)[keyPath].text());
    }
}
BENCHMARK(flatLookup);

void textWithParameters(benchmark::State& state)
{
    const auto table = nas_file_manager::buildSync(AppLocale::zhCn);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->file().changeFileExtensionFromTo({ .before = "txt", .after = "md" }));
    }
}
BENCHMARK(textWithParameters);

void buildChineseTableAndReadEverySection(benchmark::State& state)
{
    for (auto _ : state) {
        const auto table = nas_file_manager::buildSync(AppLocale::zhCn);
        benchmark::DoNotOptimize(table->login().login());
        benchmark::DoNotOptimize(table->common().ok());
        benchmark::DoNotOptimize(table->file().open());
        benchmark::DoNotOptimize(table->cloud().allRetry());
    }
}
BENCHMARK(buildChineseTableAndReadEverySection);

} // namespace

BENCHMARK_MAIN();
