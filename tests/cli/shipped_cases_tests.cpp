// The input and expected lines that the shipped 32-bit kelvane-convert.exe is
// run on (tests/shipped/) hold the same cases as the tables here.
// KELVANE_UPDATE_SHIPPED_CASES=1 writes them anew from the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "convert/edge_table.h"
#include "convert/two_way_table.h"

namespace kelvane {
namespace {

std::string utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        // The tables hold BMP characters only.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Standard input is read line by line, so a text with LF cannot be one.
bool fitsOnALine(std::u16string_view text) {
    return text.find(u'\n') == std::u16string_view::npos;
}

template <typename Line>
std::string edgeLines(Line line) {
    std::string all;
    for (const auto& c : test::kEdgeCases) {
        if (fitsOnALine(c.text)) {
            all += std::string(line(c)) + "\n";
        }
    }
    return all;
}

std::string daylightLines(bool input) {
    std::string all;
    for (const auto& c : test::kDaylightSavingCases) {
        all += (input ? utf8(c.text) : std::string(c.line)) + "\n";
    }
    return all;
}

// Rows of a zone that have a result on Windows, with the options the shipped
// run uses.
std::string isoLines(bool input) {
    std::string all;
    for (const auto& c : test::kIsoCases) {
        if (c.zone == "JST-9" && !c.ceil && c.unit == Unit::seconds && !c.iso.empty() && !c.beyondWindows &&
            c.precision == Precision::milliseconds) {
            all += (input ? utf8(c.text) : std::string(c.iso)) + "\n";
        }
    }
    return all;
}

std::string toSecondsLines(bool input) {
    std::string all;
    for (const auto& c : test::kToSecondsCases) {
        if (c.zone == "EST5EDT" && c.disambiguation == Disambiguation::compatible && !c.seconds.empty() &&
            c.onWindows == WallTimeFailure::none) {
            all += (input ? utf8(c.text) : std::string(c.seconds)) + "\n";
        }
    }
    return all;
}

void expectFile(const std::string& name, const std::string& expected) {
    const std::string path = std::string(KELVANE_SOURCE_DIR) + "/tests/shipped/" + name;
    if (const char* update = std::getenv("KELVANE_UPDATE_SHIPPED_CASES"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << expected;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::ostringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), expected) << path << " differs from the tables";
}

TEST(ShippedCases, FilesHoldTheTables) {
    expectFile("edge.in", edgeLines([](const test::EdgeCase& c) { return utf8(c.text); }));
    expectFile("edge.jst-9.out", edgeLines([](const test::EdgeCase& c) { return c.utc9; }));
    expectFile("edge.jst-9.ceil.out", edgeLines([](const test::EdgeCase& c) { return c.utc9Ceil; }));
    expectFile("daylight.in", daylightLines(true));
    expectFile("daylight.est5edt.out", daylightLines(false));
    expectFile("iso.in", isoLines(true));
    expectFile("iso.jst-9.out", isoLines(false));
    expectFile("to-seconds.in", toSecondsLines(true));
    expectFile("to-seconds.est5edt.out", toSecondsLines(false));
}

}  // namespace
}  // namespace kelvane
