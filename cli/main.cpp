// kelvane-convert: the result line of each seconds text, for scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "converter.h"
#include "utf8.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

// Windows hands the arguments over as UTF-16 already; the streams stay
// binary so that LF is neither added to nor taken from CR: results and
// messages end in LF on every build.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Buffered even to NUL or the console, which the run-time leaves
    // unbuffered: it then writes what is left of a block a byte at a time
    // (860,000 writes for 1,000,000 lines). Each block is flushed whole.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    }
    return kelvane::runConverter(args, stdin, stdout, stderr);
}
#else
int main(int argc, char** argv) {
    // Results go out a block of lines at a time: unbuffered, each block is
    // one system call where the stream's buffer made three.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) {
        kelvane::appendUtf8AsUtf16(argv[i], args.emplace_back());
    }
    return kelvane::runConverter(args, stdin, stdout, stderr);
}
#endif
