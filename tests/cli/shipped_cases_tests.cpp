// The input and expected lines that the shipped 32-bit kelvane-convert.exe is
// run on (tests/shipped/) hold the same cases as the tables here.
// KELVANE_UPDATE_SHIPPED_CASES=1 writes them anew from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "run_converter.h"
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

// Zones of every kind of change, each converting the same instants of the
// years 0001 to 9999: every build gives these bytes (zones.out, written by
// the native build), the shipped 32-bit converter too.
constexpr const char* kCaseZones[] = {
    "America/New_York", "Europe/Paris",     "Asia/Tokyo",         "Australia/Lord_Howe", "Pacific/Apia",
    "America/Sao_Paulo", "Europe/Dublin",   "Africa/Monrovia",    "America/Nuuk",        "Asia/Jerusalem",
    "Pacific/Chatham",  "Asia/Manila",      "America/St_Johns",   "Asia/Kolkata",        "Asia/Kathmandu",
    "Europe/London",    "America/Los_Angeles", "Africa/Casablanca", "Antarctica/Troll",  "UTC"};

std::string readCaseFile(const std::string& name) {
    std::ifstream file(std::string(KELVANE_SOURCE_DIR) + "/tests/shipped/" + name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string convertedWith(const std::vector<std::u16string>& args, const std::string& input) {
    const test::Outcome run = test::runWith(args, input);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

std::string convertedInZone(const char* zone, const std::string& input) {
    std::u16string zoneName(zone, zone + std::strlen(zone));
    return convertedWith({u"--zone", zoneName, u"--iso", u"--precision=s"}, input);
}

TEST(ShippedCases, EveryBuildGivesTheSameBytesInEachZone) {
    const std::string input = readCaseFile("zones.in");
    ASSERT_FALSE(input.empty());
    std::string all;
    for (const char* zone : kCaseZones) {
        all += convertedInZone(zone, input);
    }
    expectFile("zones.out", all);
    // The files the shipped converter is run on, a zone each.
    for (const char* zone : {"America/New_York", "Australia/Lord_Howe"}) {
        std::string name(zone);
        std::replace(name.begin(), name.end(), '/', '_');
        expectFile("zones." + name + ".out", convertedInZone(zone, input));
    }
}

// Lines of text for --in-text with a format, and a UTF-16 input with its
// mark for --to-seconds: what the shipped converter is run on.
TEST(ShippedCases, TextAndUtf16FilesHoldWhatTheNativeBuildGives) {
    const std::string text = readCaseFile("text.in");
    ASSERT_FALSE(text.empty());
    expectFile("text.out", convertedWith({u"--in-text", u"--zone", u"America/New_York", u"--format=%a %F %T.%3N %Z"}, text));
    // Dates written for people: a log through New York's repeated hour and a new year.
    const test::Outcome dates = test::runWith({u"--in-text", u"--dates", u"--from-zone", u"America/New_York", u"--zone",
                                               u"Europe/Paris", u"--year", u"2008", u"--date-format", u"%y%m%d %H%M%S",
                                               u"--date-format", u"%Y-%m-%d-%H.%M.%S.%N"},
                                              readCaseFile("dates.in"));
    EXPECT_EQ(dates.status, 0) << dates.err;
    expectFile("dates.out", dates.out);
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("2008-02-26T10:40:00.7\r\n1969-12-31T23:59:59.25Z\r\n2008-11-02 01:30\r\n")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    expectFile("utf16.in", utf16);
    expectFile("utf16.out", convertedWith({u"--to-seconds", u"--zone", u"America/New_York"}, utf16));
}

// Each epoch and identifier, runs of a few lines each under the options of
// the "$ " line before them: every build gives these bytes, its messages
// included (epochs.out, written by the native build).
TEST(ShippedCases, EpochsAndIdentifiersGiveTheSameBytesOnEveryBuild) {
    const std::string cases = readCaseFile("epochs.in");
    ASSERT_FALSE(cases.empty());
    std::string all;
    std::size_t at = 0;
    while (at < cases.size()) {
        std::size_t end = cases.find('\n', at);
        ASSERT_EQ(cases.compare(at, 2, "$ "), 0) << cases.substr(at, end - at);
        const std::string options = cases.substr(at + 2, end - at - 2);
        at = end + 1;
        std::string input;
        while (at < cases.size() && cases.compare(at, 2, "$ ") != 0) {
            end = cases.find('\n', at);
            input += cases.substr(at, end + 1 - at);
            at = end + 1;
        }
        // Options are split at spaces, but a format's spaces are its own.
        std::vector<std::u16string> args;
        for (std::size_t from = 0; from < options.size();) {
            std::size_t space = options.starts_with("--format=") && from == 0 ? options.find(" --", from)
                                                                              : options.find(' ', from);
            space = space == std::string::npos ? options.size() : space;
            args.emplace_back(options.begin() + static_cast<std::ptrdiff_t>(from),
                              options.begin() + static_cast<std::ptrdiff_t>(space));
            from = space + 1;
        }
        const test::Outcome run = test::runWith(args, input);
        // The leap-second list's expiry warning comes by the date and the
        // installed list, not by the case: it has a test of its own.
        std::string err = run.err;
        if (const std::size_t w = err.find("kelvane-convert: warning: the leap-second list expired");
            w != std::string::npos) {
            err.erase(w, err.find('\n', w) + 1 - w);
        }
        all += "$ " + options + " (status " + std::to_string(run.status) + ")\n" + run.out + err;
    }
    expectFile("epochs.out", all);
    // What the shipped converter is run on: counts of FILETIME that all convert.
    const std::string filetimes =
        "116444736000000000\n116444735999999999\n1\n2650467743999999999\n133485408000000000.5\n"
        " 133485408001234567\r\n";
    expectFile("epochs.filetime.in", filetimes);
    expectFile("epochs.filetime.out",
               convertedWith({u"--iso", u"--precision=ns", u"--zone", u"America/New_York", u"--epoch=filetime"},
                             filetimes));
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
