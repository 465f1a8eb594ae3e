// Bytes of result lines, written in place with room made ahead of each line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

// Its storage only grows, so a buffer used again for each block is not
// cleared byte by byte each time.
class LineBuffer {
public:
    // Room for n more bytes; commit() says where the written ones end.
    char* room(std::size_t n) {
        if (storage_.size() - used_ < n) {
            storage_.resize(std::max(2 * storage_.size(), used_ + n));
        }
        return storage_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - storage_.data()); }
    void line(std::string_view text) {
        char* end =
            std::copy(text.begin(), text.end(), room(text.size() + 1));  // an empty view's data may be null
        *end++ = '\n';
        commit(end);
    }
    std::string_view view() const { return std::string_view(storage_.data(), used_); }
    std::size_t size() const { return used_; }
    void clear() { used_ = 0; }
    // Back to `size` bytes written, dropping those after.
    void truncate(std::size_t size) { used_ = std::min(used_, size); }

private:
    std::string storage_;
    std::size_t used_ = 0;
};

}  // namespace kelvane
