// CString: a wide string that loads from the string table and formats.
#include "String.h"

#include <cstdarg>
#include <cstdio>

#include "WinApp.h"

BOOL CString::LoadString(UINT id) {
    // With a zero buffer size LoadStringW hands out a pointer into the
    // resource itself, so no length limit applies.
    const wchar_t* resource = nullptr;
    const int length = ::LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || resource == nullptr) {
        text_.clear();
        return FALSE;
    }
    text_.assign(resource, static_cast<std::size_t>(length));
    return TRUE;
}

void CString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    va_list count;
    va_copy(count, args);
    const int length = _vscwprintf(format, count);
    va_end(count);
    if (length < 0) {
        text_.clear();
    } else {
        text_.assign(static_cast<std::size_t>(length) + 1, L'\0');
        _vsnwprintf(text_.data(), text_.size(), format, args);
        text_.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
}
