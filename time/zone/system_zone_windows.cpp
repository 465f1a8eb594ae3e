// The system's zone on Windows: its zone key, the user's territory and the
// key's rule this year, mapped through CLDR's table and checked against it;
// else Windows' own rule, year by year.
#include <windows.h>

#include "system_zone.h"
#include "windows_zone.h"

namespace kelvane::zone {
namespace {

// Of at most `size` wide characters, which need not end in a NUL.
std::string utf8Of(const wchar_t* text, std::size_t size) {
    int n = 0;
    while (static_cast<std::size_t>(n) < size && text[n] != L'\0') {
        ++n;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), bytes, nullptr, nullptr);
    }
    return out;
}

WindowsDate dateOf(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

class RunningWindows final : public WindowsSystem {
public:
    RunningWindows() { valid_ = GetDynamicTimeZoneInformation(&dynamic_) != TIME_ZONE_ID_INVALID; }

    std::string zoneKey() override {
        return valid_ ? utf8Of(dynamic_.TimeZoneKeyName, std::size(dynamic_.TimeZoneKeyName)) : std::string{};
    }

    std::string territory() override {
        const GEOID id = GetUserGeoID(GEOCLASS_NATION);
        wchar_t code[16] = {};
        if (id == GEOID_NOT_AVAILABLE ||
            GetGeoInfoW(id, GEO_ISO2, code, static_cast<int>(std::size(code)), 0) <= 1) {
            return {};
        }
        return utf8Of(code, std::size(code));
    }

    bool daylightSavingDisabled() override { return valid_ && dynamic_.DynamicDaylightTimeDisabled != 0; }

    bool ruleOf(const std::string& key, int year, WindowsRule& rule) override {
        // The system's own key as Windows gave it, another by its name alone.
        const bool own = valid_ && key == zoneKey();
        DYNAMIC_TIME_ZONE_INFORMATION named{};
        const int n = own ? 1
                          : MultiByteToWideChar(CP_UTF8, 0, key.data(), static_cast<int>(key.size()),
                                                named.TimeZoneKeyName,
                                                static_cast<int>(std::size(named.TimeZoneKeyName)) - 1);
        TIME_ZONE_INFORMATION info{};
        bool found =
            n > 0 && year >= 1601 && year <= 30827 &&
            GetTimeZoneInformationForYear(static_cast<USHORT>(year), own ? &dynamic_ : &named, &info) != 0;
        if (!found && own) {
            found = GetTimeZoneInformation(&info) != TIME_ZONE_ID_INVALID;
        }
        if (!found) {
            return false;
        }
        rule.bias = info.Bias;
        rule.standardBias = info.StandardBias;
        rule.daylightBias = info.DaylightBias;
        rule.standardDate = dateOf(info.StandardDate);
        rule.daylightDate = dateOf(info.DaylightDate);
        return true;
    }

    int currentYear() override {
        SYSTEMTIME now{};
        GetSystemTime(&now);
        return now.wYear;
    }

private:
    DYNAMIC_TIME_ZONE_INFORMATION dynamic_{};
    bool valid_ = false;
};

}  // namespace

WindowsSystem* windowsSystem() {
    // Made on first use, once: the dialog's line never asks.
    static WindowsSystem* running = nullptr;
    if (running == nullptr) {
        running = new RunningWindows();
    }
    return running;
}

SystemZoneFound loadSystemZone(TimeZone& zone, std::unique_ptr<ZoneSource>& other, std::string& described,
                               std::string& message) {
    switch (zoneOfWindowsSystem(*windowsSystem(), zone, other, described, message)) {
        case WindowsZoneFound::engine:
            return SystemZoneFound::engine;
        case WindowsZoneFound::windowsRule:
            return SystemZoneFound::other;
        case WindowsZoneFound::none:
            break;
    }
    return SystemZoneFound::platform;
}

}  // namespace kelvane::zone
