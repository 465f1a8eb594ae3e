// kelvane-convert's behaviour, apart from how the process gets its arguments.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kelvane {

// args excludes the program name. Returns the exit status: 0, or 2 for an
// unknown option (then nothing goes to out).
int runConverter(const std::vector<std::u16string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace kelvane
