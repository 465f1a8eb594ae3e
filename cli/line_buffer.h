// Bytes of result lines, written in place with room made ahead of each line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace kelvane {

// Its storage only grows, and is never cleared: a page is first touched when
// a line is written to it. A buffer used again for each block so costs its
// page faults once, which on a virtual machine cost more than the lines.
class LineBuffer {
public:
    LineBuffer() = default;
    // Room for `capacity` bytes ahead, not touched until written.
    explicit LineBuffer(std::size_t capacity)
        : owned_(new char[capacity]), data_(owned_.get()), capacity_(capacity) {}
    // Over memory that is not its own (shared with another process): the
    // lines move to storage of its own only if they outgrow it.
    LineBuffer(char* memory, std::size_t capacity) : data_(memory), capacity_(capacity) {}
    // Moved from, it is empty: it holds no pointer into what it gave away.
    LineBuffer(LineBuffer&& other) noexcept
        : owned_(std::move(other.owned_)),
          data_(std::exchange(other.data_, nullptr)),
          capacity_(std::exchange(other.capacity_, 0)),
          used_(std::exchange(other.used_, 0)) {}
    LineBuffer& operator=(LineBuffer&& other) noexcept {
        owned_ = std::move(other.owned_);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        used_ = std::exchange(other.used_, 0);
        return *this;
    }

    // Whether the lines still lie in the memory it was given.
    bool inPlace() const { return owned_ == nullptr; }

    // Room for n more bytes; commit() says where the written ones end.
    char* room(std::size_t n) {
        if (capacity_ - used_ < n) {
            grow(used_ + n);
        }
        return data_ + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - data_); }
    void line(std::string_view text) {
        char* end =
            std::copy(text.begin(), text.end(), room(text.size() + 1));  // an empty view's data may be null
        *end++ = '\n';
        commit(end);
    }
    std::string_view view() const { return std::string_view(data_, used_); }
    std::size_t size() const { return used_; }
    void clear() { used_ = 0; }
    // Back to `size` bytes written, dropping those after.
    void truncate(std::size_t size) { used_ = std::min(used_, size); }

private:
    void grow(std::size_t least) {
        const std::size_t capacity = std::max({2 * capacity_, least, std::size_t{256}});
        std::unique_ptr<char[]> bigger(new char[capacity]);  // uninitialized: no page touched
        if (used_ != 0) {
            std::memcpy(bigger.get(), data_, used_);
        }
        owned_ = std::move(bigger);
        data_ = owned_.get();
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> owned_;  // none while over given memory
    char* data_ = nullptr;
    std::size_t capacity_ = 0, used_ = 0;
};

}  // namespace kelvane
