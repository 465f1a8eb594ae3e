// What every build's zone database shares.
#include <cstdio>

#include "zone_files.h"

namespace kelvane::zone {

// On a failed open `bytes` keeps what it held; on any later refusal it holds whatever was read, so
// callers go by the result alone.
bool readZoneFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // Up to a size no zone file comes near.
    bytes.assign(1 << 22, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    // A full buffer cannot be told from a longer file, so exactly 4194304 bytes is refused as
    // well.
    const bool whole = got < bytes.size() && std::ferror(f) == 0;
    std::fclose(f);
    bytes.resize(got);
    return whole && bytes.starts_with("TZif");
}

bool isZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255) {
        return false;
    }
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is checked like the others: "a/" ends in an
    // empty part at i = 2 and is refused.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string_view part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") {
                return false;
            }
            partStart = i + 1;
            continue;
        }
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
              c == '-' || c == '.')) {
            return false;
        }
    }
    return true;
}

bool isListedName(std::string_view name) {
    return isZoneName(name) && name != "posixrules" && name != "localtime" && !name.starts_with("posix/") &&
           !name.starts_with("right/");
}

bool isLeapSecondZone(std::string_view name) {
    std::string bytes;
    // The prefix's six characters come off first, since readZone refuses names that start with
    // "right/".
    return name.starts_with("right/") && readZone(name.substr(6), bytes);
}

}  // namespace kelvane::zone
