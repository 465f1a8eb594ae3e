// Both readings of the seconds text, the milliseconds and the line format.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "convert/timestamp.h"
#include "edge_table.h"
#include "text.h"

namespace kelvane {
namespace {

using test::shown;
using test::widen;

// Compares seconds texts with the 32-bit whole number and the double they are read as, then checks
// the milliseconds taken from a double and the line built from a result. The tests walk rows of
// input and expected value and print the failing input with the message. Doubles go through
// sameDouble, whole numbers and lines through plain equality. The two readings differ by design of
// the rows: "1E2" style exponents and fractions count for the real one, while digits of other
// scripts count for the whole one. No test leaves state behind, so their order is free.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Same double, bit for bit: the sign of zero and infinities count.
::testing::AssertionResult sameDouble(double expected, double actual) {
    // With == the value 0.0 would pass for -0.0, and the signed-zero rows would prove nothing.
    if (std::memcmp(&expected, &actual, sizeof expected) == 0) {
        return ::testing::AssertionSuccess();
    }
    // Hexfloat shows the exact value; the default six digits would print two neighbouring doubles
    // alike.
    return ::testing::AssertionFailure() << std::hexfloat << "expected " << expected << ", got " << actual;
}

TEST(EdgeTable, BothReadings) {
    for (const auto& c : test::kEdgeCases) {
        EXPECT_EQ(parseWholeSeconds(c.text), c.whole) << shown(c.text);
        EXPECT_TRUE(sameDouble(c.real, parseRealSeconds(c.text))) << shown(c.text);
    }
}

struct WholeCase {
    std::u16string text;
    std::int32_t expected;
};

// `first` and then `count` times `rest` (GCC 12 warns falsely of overlap on
// a literal plus a string).
std::u16string startingWith(char16_t first, std::size_t count, char16_t rest) {
    // The string is one longer than count, so text[0] exists even for a count of 0;
    // startingWith(u'1', 399, u'0') is 10^399 in 400 digits.
    std::u16string text(count + 1, rest);
    text[0] = first;
    return text;
}

// Values out of range stop at the nearer limit and must not wrap: 4294967296 is 2^32 and would
// wrap to 0, 4294967295 to -1. A limit as result therefore doesn't tell an exact reading from a
// saturated one.
TEST(WholeSeconds, LimitsAndSaturation) {
    const WholeCase cases[] = {
        {u"2147483646", kMax - 1},
        {u"2147483647", kMax},
        {u"2147483648", kMax},
        {u"4294967295", kMax},
        {u"4294967296", kMax},
        {u"42949672950", kMax},
        {std::u16string(400, u'9'), kMax},
        {startingWith(u'1', 399, u'0'), kMax},
        {u"-2147483647", -2147483647},
        {u"-2147483648", kMin},
        {u"-2147483649", kMin},
        {u"-4294967296", kMin},
        {startingWith(u'-', 400, u'7'), kMin},
        {u"0000000000000000000000042", 42},
        {u"-0", 0},
        {u"+0", 0},
        {u"0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseWholeSeconds(c.text), c.expected) << shown(c.text);
    }
}

// Leading space, then at most one sign, then digits up to the first unit that is none; without a
// digit right there the result is 0. So "- 5" gives 0 and "1e9" gives 1. U+00A0 and U+3000 are
// skipped as space, but U+0085, U+200B and U+FEFF are not.
TEST(WholeSeconds, SignsSpaceAndTrailingText) {
    const WholeCase cases[] = {
        {u"+", 0},
        {u"-", 0},
        {u"- 5", 0},
        {u"+-5", 0},
        {u"--5", 0},
        {u"++5", 0},
        {u" \t\r\n\v\f5", 5},
        {u"5 6", 5},
        {u"12abc", 12},
        {u"1.9", 1},
        {u"1e9", 1},
        {u"1,000", 1},
        {u"0x1A", 0},
        {u"12\u000034", 12},
        {u"\u000012", 0},
        {u"\u008542", 0},
        {u"\u001C42", 0},
        {u"\u001F42", 0},
        {u"\u3000-42", -42},
        {u"\u2003\u205F42", 42},
        {u"\u1680\u202F42", 42},
        {u"\u2028\u202942", 42},
        {u"\u200B42", 0},
        {u"\uFEFF42", 0},
        {u"\u180E42", 0},
        {u"\u00A0\u00A0+42", 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseWholeSeconds(c.text), c.expected) << shown(c.text);
    }
}

// Each entry is the zero of a run of ten consecutive digits, so first + d is the digit d. The
// number built, 1234567890, still fits below kMax and can't be hidden by saturation.
TEST(WholeSeconds, EveryDigitBlockAndItsNeighbours) {
    const char16_t blocks[] = {0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66,
                               0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};
    for (char16_t first : blocks) {
        std::u16string all;
        for (int d = 1; d <= 9; ++d) {
            all.push_back(static_cast<char16_t>(first + d));
        }
        // The zero goes last, where it must multiply by ten; if it weren't taken as a digit, the
        // result would be 123456789.
        all.push_back(first);
        EXPECT_EQ(parseWholeSeconds(all), 1234567890) << shown(all);
        const std::u16string before{static_cast<char16_t>(first - 1)};
        const std::u16string after{static_cast<char16_t>(first + 10)};
        // The 7 in front exposes a neighbour wrongly read as zero: that would give 70, whereas the
        // neighbour alone would give 0 either way.
        EXPECT_EQ(parseWholeSeconds(u"7" + before), 7) << shown(before);
        EXPECT_EQ(parseWholeSeconds(u"7" + after), 7) << shown(after);
    }
    // Blocks mix within one number; other scripts' digits are no digits.
    EXPECT_EQ(parseWholeSeconds(u"1\u0662\uFF13\u0E54"), 1234);
    // The reader doesn't search for a later digit: the 5 is not reached, because the text starts
    // with a unit that is no digit.
    EXPECT_EQ(parseWholeSeconds(u"\u19D15"), 0);  // New Tai Lue one
    EXPECT_EQ(parseWholeSeconds(u"\u07C15"), 0);  // NKo one
    EXPECT_EQ(parseWholeSeconds(u"-\u0967\u0968"), -12);
}

struct RealCase {
    std::u16string text;
    double expected;
};

TEST(RealSeconds, Grammar) {
    const RealCase cases[] = {
        {u"5.", 5.0},
        {u"+.5", 0.5},
        {u"-.25", -0.25},
        {u".", 0.0},
        {u"-.", 0.0},
        {u"-", 0.0},
        {u"+", 0.0},
        {u".e5", 0.0},
        {u"-abc", 0.0},
        {u"1.2.3", 1.2},
        {u"1,5", 1.0},
        {u"1e+2", 100.0},
        {u"1E2", 100.0},
        {u"1D-2", 0.01},
        {u"1d", 1.0},
        {u"1e+", 1.0},
        {u"1e-", 1.0},
        {u"1ex", 1.0},
        {u"1e+-2", 1.0},
        {u"1e2.5", 100.0},
        {u"inf", 0.0},
        {u"infinity", 0.0},
        {u"nan", 0.0},
        {u"-nan", 0.0},
        {u"0x1p3", 0.0},
        {u"1_000", 1.0},
        {u"\u0661\u0662", 0.0},
        {u"1\u0662", 1.0},
        {u"- 5", 0.0},
        {u"+-5", 0.0},
        {u"--5", 0.0},
        {u"\u3000 2.5", 2.5},
        {u"\u0085 2.5", 0.0},
        {u"1.5\u00002", 1.5},
        {u"00000.5e0001", 5.0},
        {u"-0.5e1", -5.0},
        {u"1e0000000000000000000000000002", 100.0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameDouble(c.expected, parseRealSeconds(c.text))) << shown(c.text);
    }
}

// The sign survives both a zero and an underflow, and a zero stays zero under a huge exponent.
// Exponents of twenty digits must not overflow the counter. The last two rows lie on either side
// of the midpoint between the largest subnormal and the smallest normal double.
TEST(RealSeconds, SignedZerosAndRangeEnds) {
    const RealCase cases[] = {
        {u"-0", -0.0},
        {u"-0.0", -0.0},
        {u"-0e999999", -0.0},
        {u"0e-999999", 0.0},
        {u"1e-400", 0.0},
        {u"-1e-400", -0.0},
        {u"1e400", HUGE_VAL},
        {u"-1e400", -HUGE_VAL},
        {u"1e99999999999999999999", HUGE_VAL},
        {u"1e-99999999999999999999", 0.0},
        {u"1.7976931348623157e308", 1.7976931348623157e308},
        {u"1.7976931348623158e308", 1.7976931348623157e308},  // below the midpoint to 2^1024
        {u"1.7976931348623159e308", HUGE_VAL},
        {u"4.9406564584124654e-324", 4.9406564584124654e-324},
        {u"2.4703282292062327e-324", 0.0},  // below half the least subnormal
        {u"2.4703282292062328e-324", 4.9406564584124654e-324},
        {u"2.2250738585072011e-308", 2.2250738585072011e-308},
        {u"2.2250738585072012e-308", 2.2250738585072012e-308},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameDouble(c.expected, parseRealSeconds(c.text))) << shown(c.text);
    }
}

// 9007199254740993 is 2^53 + 1, halfway between two doubles, so the even one wins; a single 1 in
// the 26th decimal place lifts it to the next. Digits far beyond the seventeenth therefore can't
// be thrown away unseen.
TEST(RealSeconds, NearestDoubleTiesToEven) {
    const RealCase cases[] = {
        {u"0.1", 0.1},
        {u"1e23", 1e23},
        {u"9007199254740993", 9007199254740992.0},  // tie, to even
        {u"9007199254740995", 9007199254740996.0},  // tie, to even
        {u"9007199254740993.00000000000000000000000001", 9007199254740994.0},
        // 1 + 2^-53 exactly, a tie, and just above it.
        {u"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {u"1.000000000000000111022302462515654042363166809082031250000000001", 1.0000000000000002},
        // x87 arithmetic rounds these twice and lands one unit off.
        {u"1352971350.213606", 1352971350.213606},
        {u"62633358.70344292", 62633358.70344292},
        {u"4933864898614807e-20", 4.933864898614807e-05},
        {u"1842678103304960e21", 1.84267810330496e+36},
        {u"1048852126632184e22", 1.048852126632184e+37},
        {u"1203990000.1229999065399169921875", 1203990000.123},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameDouble(c.expected, parseRealSeconds(c.text))) << shown(c.text);
    }
}

// The exponent has to be joined with the place of the point before the range is judged: 400 zeros
// after the point and a 1 make 10^-401, and e401 brings that back to 1. Clamping the exponent
// early would break the row with e100003.
TEST(RealSeconds, ManyDigitsAndLargeExponents) {
    const std::u16string zeros(400, u'0');
    const RealCase cases[] = {
        {u"0." + zeros + u"1e401", 1.0},
        {u"1" + zeros + u"e-400", 1.0},
        {u"1" + zeros + u".5e-400", 1.0},
        {u"1203990000.123" + std::u16string(5000, u'0'), 1203990000.123},
        {u"0." + std::u16string(100000, u'0') + u"7e100003", 700.0},
        {std::u16string(309, u'9'), HUGE_VAL},
        {std::u16string(308, u'9'), 1e308},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameDouble(c.expected, parseRealSeconds(c.text))) << shown(c.text);
    }
}

// Long runs of digits are scanned several code units at a time: a run must
// end exactly where it ends, wherever that falls, after any digit.
TEST(RealSeconds, LongDigitRunsEndWhereTheyEnd) {
    // U+0130, U+0139 and U+8039 have the low byte of an ASCII digit, so a scan that drops the high
    // byte would run on through them.
    const std::u16string ends[] = {u"", u"/", u":", u"x", u"\u0130", u"\u0139", u"\uFF10", u"\u8039"};
    for (std::size_t run = 19; run <= 30; ++run) {
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            std::string ascii(run + 1, static_cast<char>(digit));
            // A leading 1 gives the run of zeros a value too: 1 and 19 zeros is 10^19, so a
            // miscounted length shows.
            ascii[0] = '1';
            double expected = 0;
            // The reference value comes from the standard library, fed the digits alone, without
            // the end mark.
            std::from_chars(ascii.data(), ascii.data() + ascii.size(), expected);
            for (const std::u16string& end : ends) {
                // The 99 shows up a scan that runs past the mark, since extra digits would change
                // the value. Without a mark it is left out, as it would only lengthen the run.
                const std::u16string text = widen(ascii) + (end.empty() ? u"" : end + u"99");
                EXPECT_TRUE(sameDouble(expected, parseRealSeconds(text))) << shown(text);
            }
        }
    }
}

struct MillisecondsCase {
    double real;
    std::int32_t cut;
    std::int32_t ceiled;
};

// The figure is the fraction in thousandths with its sign, cut toward zero or rounded up. The
// double nearest 1203990000.123 is about 1203990000.1229999, hence 122 and 123; the one nearest
// 1203990000.7 lies just above, hence 701. Rounding up can give 1000, which isn't carried into the
// seconds. Infinities and NaN give kMin.
TEST(Milliseconds, CutAndCeil) {
    const MillisecondsCase cases[] = {
        {1203990000.123, 122, 123},
        {1203990000.7, 700, 701},
        {1203990000.5, 500, 500},
        {0.25, 250, 250},
        {0.125, 125, 125},
        {0.9999, 999, 1000},
        {2147483647.999, 999, 1000},
        {1e-10, 0, 1},
        {-1e-10, 0, 0},
        {-0.5, -500, -500},
        {-0.0001, 0, 0},
        {-0.9999, -999, -999},
        {-5.25, -250, -250},
        {-0.0, 0, 0},
        {4503599627370495.5, 500, 500},  // just below 2^52
        {4503599627370496.0, 0, 0},      // 2^52: no fraction left
        {1.7976931348623157e308, 0, 0},
        {HUGE_VAL, kMin, kMin},
        {-HUGE_VAL, kMin, kMin},
        {std::numeric_limits<double>::quiet_NaN(), kMin, kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(millisecondsFromReal(c.real, false), c.cut) << std::hexfloat << c.real;
        EXPECT_EQ(millisecondsFromReal(c.real, true), c.ceiled) << std::hexfloat << c.real;
    }
}

// Widths are minimums filled with spaces: four for the year, three for the milliseconds, two for
// the rest. Longer values are printed whole, so seven times kMin makes 84 characters, 77 for the
// numbers and 7 between them.
TEST(ResultLine, PaddingSignsAndWidths) {
    struct Case {
        ConversionResult result;
        std::string_view line;
    };
    const Case cases[] = {
        {{2008, 2, 26, 10, 40, 0, 122}, "2008- 2-26, 10:40: 0.122"},
        {{2008, 2, 26, 10, 40, 0, 5}, "2008- 2-26, 10:40: 0.  5"},
        {{2008, 2, 26, 10, 40, 0, 1000}, "2008- 2-26, 10:40: 0.1000"},
        {{0, 0, 0, -1, -1, -1, -250}, "   0- 0- 0, -1:-1:-1.-250"},
        {{5, 1, 1, 0, 0, 0, 0}, "   5- 1- 1,  0: 0: 0.  0"},
        {{12345, 123, 456, 789, 100, 61, -5}, "12345-123-456, 789:100:61. -5"},
        {{kMin, kMin, kMin, kMin, kMin, kMin, kMin},
         "-2147483648--2147483648--2147483648, -2147483648:-2147483648:-2147483648.-2147483648"},
        {{kMax, 0, 0, 0, 0, 0, kMax}, "2147483647- 0- 0,  0: 0: 0.2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::narrow(formatConversionResult(c.result)), c.line);
    }
}

TEST(ResultLine, LongTextsAreReadInFull) {
    // 10 MB of digits after the point still give the one line.
    const std::u16string text = u"-0.5" + std::u16string(10'000'000, u'0');
    EXPECT_TRUE(sameDouble(-0.5, parseRealSeconds(text)));
    // The whole reading stops at the point, and its "-0" is plain 0.
    EXPECT_EQ(parseWholeSeconds(text), 0);
    // Negative seconds give zeros for the date and -1 for the time, while the milliseconds still
    // come from the fraction: -0.25 is -250.
    const std::u16string spaces = std::u16string(1'000'000, u' ') + u"-5.25";
    EXPECT_EQ(test::narrow(convertTimestampText(spaces, false)), "   0- 0- 0, -1:-1:-1.-250");
}

// The text is cut at its first U+0000, wherever that falls.
TEST(ResultLine, TextEndsAtTheFirstNulWhereverItIs) {
    const std::u16string whole = u"1203990000.123456789";
    // Both ends count: at 0 the text is empty before the NUL, at size() the whole number stands
    // before it.
    for (std::size_t at = 0; at <= whole.size(); ++at) {
        const std::u16string text = whole.substr(0, at) + std::u16string(1, u'\0') + whole.substr(at) + u"99";
        // Comparing two conversions rather than a fixed line keeps the test independent of the
        // local zone.
        EXPECT_EQ(convertTimestampText(text, true), convertTimestampText(whole.substr(0, at), true)) << at;
    }
}

}  // namespace
}  // namespace kelvane
