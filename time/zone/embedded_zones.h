// The zone database built into the program (made by tools/embed-zones.py).
#pragma once

#include <cstddef>

namespace kelvane::zone::embedded {

struct Entry {
    const char* name;
    std::size_t offset, size;  // into kData
};

extern const char kVersion[];
extern const std::size_t kDataSize;
extern const unsigned char kData[];
extern const std::size_t kEntryCount;
extern const Entry kEntries[];  // sorted by name

}  // namespace kelvane::zone::embedded
