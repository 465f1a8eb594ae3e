// The sample text: format, range, seeding and the two clock readings.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "convert/sample.h"
#include "convert/timestamp.h"
#include "text.h"

namespace kelvane {
namespace {

using test::narrow;

// A scripted platform: the clock answers from a list, the generator from a
// fixed draw, and the seeds are recorded.
struct Script {
    // Taken in order through at(), so one reading more than listed throws instead of returning a
    // made-up time.
    std::vector<std::int64_t> clockReadings;
    std::size_t nextReading = 0;
    std::vector<std::uint32_t> seeds;
    int drawValue = 0;
};
// The lambdas in scriptedServices capture nothing and find their script here, so sample() sets it
// before any service is called.
Script* script = nullptr;

// Starts from the system's services and replaces these three.
PlatformServices scriptedServices() {
    PlatformServices services = systemServices();
    services.clock = [] { return script->clockReadings.at(script->nextReading++); };
    services.seed = [](std::uint32_t seed) { script->seeds.push_back(seed); };
    services.draw = [] { return script->drawValue; };
    return services;
}

std::string sample(Script& s) {
    script = &s;
    return narrow(formatSampleTimestamp(scriptedServices()));
}

std::string sampleWith(std::vector<std::int64_t> readings, int draw) {
    Script s{.clockReadings = std::move(readings), .seeds = {}, .drawValue = draw};
    return sample(s);
}

// The figure is the draw modulo 999, so it ends at 998: 32767 - 32 * 999 = 799. It is written
// without padding, so a draw of 7 gives ".7" and not ".007".
TEST(Sample, FormatAndRemainder) {
    struct Case {
        int draw;
        std::string_view expected;
    };
    const Case cases[] = {
        {0, "1203990000.0"},   {7, "1203990000.7"},      {45, "1203990000.45"},     {998, "1203990000.998"},
        {999, "1203990000.0"}, {1997, "1203990000.998"}, {32767, "1203990000.799"}, {5, "1203990000.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sampleWith({1203990000, 1203990000}, c.draw), c.expected) << c.draw;
    }
}

// The clock's 64 bits are cut to 32 and printed unsigned: 2^32 + 5 gives 5, and -1 gives
// 4294967295.
TEST(Sample, SecondsAreTheLow32BitsUnsigned) {
    EXPECT_EQ(sampleWith({4294967296LL + 5, 0}, 1), "5.1");
    EXPECT_EQ(sampleWith({4294967295LL, 0}, 1), "4294967295.1");
    EXPECT_EQ(sampleWith({-1, 0}, 1), "4294967295.1");
    EXPECT_EQ(sampleWith({0, 0}, 1), "0.1");
}

// The two readings differ so that a swap would show: 1000 is printed and 1001 seeds. The 7 << 32
// in the second must be cut off.
TEST(Sample, ClockIsReadTwiceAndTheSecondReadingSeeds) {
    Script s{.clockReadings = {1000, 1001 + (std::int64_t{7} << 32)}, .seeds = {}, .drawValue = 3};
    EXPECT_EQ(sample(s), "1000.3");
    EXPECT_EQ(s.nextReading, 2u);
    // Stops the test here if there is no seed, as the next line indexes the vector.
    ASSERT_EQ(s.seeds.size(), 1u);
    EXPECT_EQ(s.seeds[0], 1001u);
}

TEST(Sample, GeneratorFollowsTheRunTimeRecurrence) {
    // state = state * 214013 + 2531011, bits 16..30: 41, 18467, 6334 from seed 1.
    const PlatformServices& system = systemServices();
    // By hand: 1 * 214013 + 2531011 = 2745024, and shifted right by 16 bits that is 41.
    system.seed(1);
    EXPECT_EQ(system.draw(), 41);
    EXPECT_EQ(system.draw(), 18467);
    EXPECT_EQ(system.draw(), 6334);
    system.seed(1203990000);
    const int first = system.draw();
    system.seed(1203990000);
    EXPECT_EQ(system.draw(), first);
}

TEST(Sample, SameSecondGivesTheSameSample) {
    // A copy, so replacing the clock leaves the services of other tests alone.
    PlatformServices fixedClock = systemServices();
    fixedClock.clock = [] { return std::int64_t{1203990000}; };
    const std::u16string first = formatSampleTimestamp(fixedClock);
    EXPECT_EQ(formatSampleTimestamp(fixedClock), first);
    EXPECT_EQ(narrow(first).substr(0, 11), "1203990000.");
}

TEST(Sample, FromTheRealClock) {
    // The printed second must lie between two readings of the clock taken around the call; both
    // are cut to 32 bits as the sample is.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    const std::string sample = narrow(formatSampleTimestamp());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    const auto point = sample.find('.');
    ASSERT_NE(point, std::string::npos) << sample;
    const std::string seconds = sample.substr(0, point);
    const std::string figure = sample.substr(point + 1);
    ASSERT_FALSE(figure.empty());
    ASSERT_LE(figure.size(), 3u);
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << sample;
    EXPECT_LE(std::stoi(figure), 998);
    EXPECT_TRUE(figure == "0" || figure[0] != '0') << sample;
    const auto printed = static_cast<std::uint32_t>(std::stoul(seconds));
    EXPECT_GE(printed, before);
    EXPECT_LE(printed, after);
    // Ten digits of seconds, the point and up to three of the figure make 14.
    EXPECT_LE(sample.size(), 14u);
}

TEST(Sample, DrawsStayWithin15Bits) {
    const PlatformServices& system = systemServices();
    for (std::uint32_t seed = 0; seed < 200000; ++seed) {
        system.seed(seed);
        const int draw = system.draw();
        // ASSERT ends the loop at the first bad seed instead of reporting up to 200000 of them.
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

}  // namespace
}  // namespace kelvane
