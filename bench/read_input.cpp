// Reads each file named (or standard input for none) through Input, in the
// stream's block size, and prints how many bytes it gave: zcat's yardstick.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/input.h"
#include "cli/utf8.h"

int main(int argc, char** argv) {
    std::vector<char> block(std::size_t{1} << 16);
    int status = 0;
    for (int k = 1; k < argc || k == 1; ++k) {
        std::unique_ptr<kelvane::Input> input;
        std::string why;
        if (k < argc) {
            std::u16string name;
            kelvane::appendUtf8AsUtf16(argv[k], name);
            input = kelvane::Input::open(name, why);
        } else {
            input = kelvane::Input::standardInput(stdin);
        }
        if (input == nullptr) {
            std::fprintf(stderr, "read_input: %s: %s\n", argv[k], why.c_str());
            status = 1;
            continue;
        }
        long long total = 0;
        long got;
        while ((got = input->readSome(block.data(), block.size())) > 0) {
            total += got;
        }
        if (got < 0) {
            std::fprintf(stderr, "read_input: %s: %s\n", k < argc ? argv[k] : "-", input->failure().c_str());
            status = 1;
        }
        std::printf("%lld%s\n", total, input->compressed() ? " decompressed" : "");
    }
    return status;
}
