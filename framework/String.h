// CString: a wide string that loads from the string table and formats.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : text_(text != nullptr ? text : L"") {}  // NOLINT: implicit like a literal
    CString(std::wstring text) : text_(std::move(text)) {}                 // NOLINT

    // The string resource id of the resource module; empty when missing.
    BOOL LoadString(UINT id);
    void Format(const wchar_t* format, ...);

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    operator const wchar_t*() const { return text_.c_str(); }  // NOLINT
    const std::wstring& str() const { return text_; }
    std::wstring& str() { return text_; }

    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }

private:
    std::wstring text_;
};
