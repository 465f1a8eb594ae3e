// The standard library's error raisers, without its string-carrying types.
//
// libstdc++ raises its errors through these functions, all kept in one
// object together with std::logic_error and std::runtime_error, whose
// copy-on-write strings bring in both string implementations: more than
// half of the release's size for errors that in this program only ever
// end in the framework's "internal failure" report. Defined here, the
// linker takes these and leaves that object out. The framework tells only
// std::bad_alloc apart (its out-of-memory report), so that one (and
// bad_array_new_length, one of its kind) is thrown as before; the rest come
// as one small type of our own, and all of them stay defined so that no
// other part of the library can bring the original object back.
#include <bits/functexcept.h>

#include <exception>
#include <new>

namespace {

class LibraryError final : public std::exception {
public:
    explicit LibraryError(const char* what) noexcept : what_(what) {}
    const char* what() const noexcept override { return what_; }

private:
    const char* what_;  // the library passes string literals
};

}  // namespace

namespace std {

void __throw_bad_alloc() {
    throw bad_alloc();
}
void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}
void __throw_bad_cast() {
    throw LibraryError("std::bad_cast");
}
void __throw_bad_typeid() {
    throw LibraryError("std::bad_typeid");
}
void __throw_bad_exception() {
    throw LibraryError("std::bad_exception");
}
void __throw_logic_error(const char* what) {
    throw LibraryError(what);
}
void __throw_domain_error(const char* what) {
    throw LibraryError(what);
}
void __throw_invalid_argument(const char* what) {
    throw LibraryError(what);
}
void __throw_length_error(const char* what) {
    throw LibraryError(what);
}
void __throw_out_of_range(const char* what) {
    throw LibraryError(what);
}
void __throw_out_of_range_fmt(const char* format, ...) {
    throw LibraryError(format);
}
void __throw_runtime_error(const char* what) {
    throw LibraryError(what);
}
void __throw_range_error(const char* what) {
    throw LibraryError(what);
}
void __throw_overflow_error(const char* what) {
    throw LibraryError(what);
}
void __throw_underflow_error(const char* what) {
    throw LibraryError(what);
}

}  // namespace std
