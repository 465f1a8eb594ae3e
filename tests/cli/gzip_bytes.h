// Test helper: gzip bytes made by zlib's own deflate.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

namespace kelvane::test {

// gzip bytes made by zlib's deflate: one member of `text`, its header
// naming `name` where given.
inline std::string gzipped(std::string_view text, const char* name = nullptr) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    gz_header header{};
    if (name != nullptr) {
        header.name = reinterpret_cast<Bytef*>(const_cast<char*>(name));
        header.comment = reinterpret_cast<Bytef*>(const_cast<char*>("a comment"));
        header.hcrc = 1;
        EXPECT_EQ(deflateSetHeader(&z, &header), Z_OK);
    }
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace kelvane::test
