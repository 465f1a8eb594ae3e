// Inputs: a stream as the platform reads it, or a named file.
#include "input.h"

#include <cerrno>
#include <cstring>

#include "raw_io.h"
#include "utf8.h"

namespace kelvane {
namespace {

class StreamInput final : public Input {
public:
    StreamInput(std::FILE* in, bool owned) : in_(in), owned_(owned) {}
    ~StreamInput() override {
        if (owned_) {
            std::fclose(in_);
        }
    }
    long readSome(char* to, std::size_t size) override {
        errno = 0;
        const long got = kelvane::readSome(in_, to, size);
        if (got < 0) {
            failure_ = std::strerror(errno != 0 ? errno : EIO);
        }
        return got;
    }
    std::int64_t bytesLeft() const override { return kelvane::bytesLeft(in_); }
    bool moreWaiting() const override { return kelvane::moreWaiting(in_); }
    const std::string& failure() const override { return failure_; }
    bool compressed() const override { return false; }

private:
    std::FILE* in_;
    bool owned_;
    std::string failure_;
};

}  // namespace

std::unique_ptr<Input> Input::standardInput(std::FILE* in) {
    return std::make_unique<StreamInput>(in, false);
}

std::unique_ptr<Input> Input::open(const std::u16string& name, std::string& why) {
    errno = 0;
    std::FILE* f = std::fopen(utf16AsUtf8(name).c_str(), "rb");
    if (f == nullptr) {
        why = std::strerror(errno != 0 ? errno : ENOENT);
        return nullptr;
    }
    return std::make_unique<StreamInput>(f, true);
}

}  // namespace kelvane
