// Cost per call of the conversion and of its steps.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "convert/timestamp.h"

namespace {

// Sample texts, typed values, pasted values with space and junk, and the
// edges: a mix like a user's or a log's.
const std::vector<std::u16string>& mixedTexts() {
    // Built once, on the first call, and shared by reference, so the timed loops neither build nor
    // copy strings.
    static const std::vector<std::u16string> texts{
        u"1203990000.123",  u"1765432109.7", u"  1700000000",
        u"1203990000.9999", u"0.001",        u"-5.25",
        u"99999999999.5",   u"1e9",          u"\uFF11\uFF12\uFF13.5",
        u"2147483647.999",  u"abc",          u"1609459200.45",
        u"\t42\n",          u"1.5e3",        u"1434567890.123456789",
    };
    return texts;
}

void BM_ConvertTimestampText(benchmark::State& state) {
    const auto& texts = mixedTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The flag follows the index, not the pass: with 15 texts the index restarts at 0, so
        // texts at odd places are timed with true and the others with false on every pass.
        // DoNotOptimize keeps a result nobody reads from being dropped.
        benchmark::DoNotOptimize(kelvane::convertTimestampText(texts[i], (i & 1) != 0));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_ConvertTimestampText);

void BM_ParseRealSeconds(benchmark::State& state) {
    const auto& texts = mixedTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvane::parseRealSeconds(texts[i]));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_ParseRealSeconds);

void BM_BreakDownLocalTime(benchmark::State& state) {
    std::int32_t seconds = 1203990000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvane::breakDownLocalTime(seconds));
        seconds += 9973;
    }
}
BENCHMARK(BM_BreakDownLocalTime);

void BM_FormatConversionResult(benchmark::State& state) {
    // 1203990000 seconds are 01:40 UTC on 2008-02-26, so 10:40 is that time nine hours ahead. A
    // fixed result leaves zone lookups out of this figure.
    const kelvane::ConversionResult result{2008, 2, 26, 10, 40, 0, 122};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvane::formatConversionResult(result));
    }
}
BENCHMARK(BM_FormatConversionResult);

}  // namespace

BENCHMARK_MAIN();
