// The system's zone files: TZDIR when set, else Debian's tzdata in
// /usr/share/zoneinfo, so that a system update updates them.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "zone_files.h"

namespace kelvane::zone {
namespace {

std::string directory() {
    const char* dir = std::getenv("TZDIR");
    return dir != nullptr && dir[0] != '\0' ? dir : "/usr/share/zoneinfo";
}

// A regular file's bytes, up to a size no zone file comes near.
bool readFile(const std::string& path, std::string& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > (1 << 22)) {
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return true;
}

// UTC as a zone file of its own: one type, no transitions, its rule.
std::string utcZone() {
    std::string header("TZif2", 5);
    header.append(15 + 16, '\0');  // reserved; no UT or standard flags, leap seconds or transitions
    header.append("\0\0\0\1\0\0\0\4", 8);  // one type, four bytes of abbreviations
    const std::string types("\0\0\0\0\0\0UTC\0", 10);
    return header + types + header + types + "\nUTC0\n";
}

}  // namespace

bool readZone(std::string_view name, std::string& bytes) {
    if (!isListedName(name)) {
        return false;
    }
    if (readFile(directory() + "/" + std::string(name), bytes) && bytes.starts_with("TZif")) {
        return true;
    }
    // UTC is there without tzdata too.
    if (name == "UTC") {
        bytes = utcZone();
        return true;
    }
    return false;
}

std::vector<std::string> zoneNames() {
    namespace fs = std::filesystem;
    const fs::path root = directory();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(root).generic_string();
        // The same zones again, kept for old systems.
        if (it->is_directory(ec) && (name == "posix" || name == "right")) {
            it.disable_recursion_pending();
            continue;
        }
        std::string bytes;
        if (isListedName(name) && readFile((root / name).string(), bytes) && bytes.starts_with("TZif")) {
            names.push_back(name);
        }
    }
    if (std::find(names.begin(), names.end(), "UTC") == names.end()) {
        names.emplace_back("UTC");
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string databaseVersion() {
    std::string text;
    if (!readFile(directory() + "/tzdata.zi", text)) {
        return {};
    }
    constexpr std::string_view kLine = "# version ";
    const std::string first = text.substr(0, text.find('\n'));
    return first.starts_with(kLine) ? first.substr(kLine.size()) : std::string{};
}

SystemZone readSystemZone(std::string& bytes) {
    return readFile("/etc/localtime", bytes) && bytes.starts_with("TZif") ? SystemZone::tzif : SystemZone::utc;
}

}  // namespace kelvane::zone
