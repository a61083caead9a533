// Sorting 100,000 file names (Latin, digits, Chinese) in the file lists' order, against a plain
// code-unit sort and Qt's Chinese collator; and the one-off costs that wait for first use: ICU's
// pinyin transliterator and the phone-number library's metadata.
#include "nas_core/phone/phone_regions.h"
#include "nas_core/shell/file_sort_util.h"
#include "nas_core/shell/pinyin.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

// The fixed seed gives the same names on every run and machine, so results can be compared between
// builds.
QStringList names(int count)
{
    std::mt19937 random(7);
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        // 4 to 15 characters before the extension.
        const int length = 4 + static_cast<int>(random() % 12);
        for (int c = 0; c < length; ++c) {
            // A quarter of the characters are Chinese, a quarter digits and half Latin letters, so
            // most names mix scripts and a comparison often has to cross from one to another.
            switch (random() % 4) {
            case 0:
                // Runs from U+4E00 to U+9FA5, as the largest remainder is 0x51A5.
                name += QChar(static_cast<char16_t>(0x4E00 + random() % 0x51A6));
                break;
            case 1:
                name += QChar(static_cast<char16_t>(u'0' + random() % 10));
                break;
            default:
                name += latin.at(static_cast<qsizetype>(random() % static_cast<unsigned>(latin.size())));
            }
        }
        list.append(name + QStringLiteral(".jpg"));
    }
    return list;
}

// Built on the first call and shared by the three benchmarks, so they sort the same input.
const QStringList& sample()
{
    static const QStringList list = names(100'000);
    return list;
}

// With the readings looked up beforehand, the loop measures comparing names and not ICU.
void fileNameOrder(benchmark::State& state)
{
    for (QChar c : sample().join(QString())) {
        benchmark::DoNotOptimize(Pinyin::of(c.unicode())); // every reading known before timing
    }
    for (auto _ : state) {
        // The sort works in place, so each pass needs a fresh unsorted copy. All three benchmarks
        // pay for it alike, which keeps them comparable.
        QStringList list = sample();
        std::sort(list.begin(), list.end(), FileSortUtil::lessThan);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(fileNameOrder)->Unit(benchmark::kMillisecond);

void codeUnitOrder(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList list = sample();
        std::sort(list.begin(), list.end());
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(codeUnitOrder)->Unit(benchmark::kMillisecond);

// The collator is made once outside the loop, so its set-up is not in the figure.
void chineseCollatorOrder(benchmark::State& state)
{
    const QCollator collator {QLocale(QStringLiteral("zh_CN"))};
    for (auto _ : state) {
        QStringList list = sample();
        std::sort(list.begin(), list.end(), collator);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(chineseCollatorOrder)->Unit(benchmark::kMillisecond);

// Runs the work a single time, because a first use cannot be repeated within one process; a
// benchmark loop would average it away.
template <class F>
double millisecondsOf(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // First uses, before anything else touched ICU or the phone library.
    const double pinyinFirst = millisecondsOf([] { benchmark::DoNotOptimize(Pinyin::of(U'中')); });
    // A different character from the first, so its reading is new while the transliterator already
    // exists. The gap between the two times is the cost of making it.
    const double pinyinNext = millisecondsOf([] { benchmark::DoNotOptimize(Pinyin::of(U'文')); });
    const double phoneFirst = millisecondsOf([] { benchmark::DoNotOptimize(PhoneRegions::find(QStringLiteral("CN"))); });
    std::printf("first pinyin reading (makes the transliterator): %.1f ms; next new reading: %.3f ms\n", pinyinFirst, pinyinNext);
    std::printf("first phone region look-up (reads the metadata, probes every region's lengths): %.1f ms\n", phoneFirst);
    // Comes after the first-use timings, since the benchmarks themselves call Pinyin::of.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
