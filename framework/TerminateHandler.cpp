// std::terminate without the run-time library's verbose handler.
#include <cstdlib>

// The default handler prints the exception's type through a C++ name
// demangler of some 45 KB; a windowed program has nowhere to print it.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
