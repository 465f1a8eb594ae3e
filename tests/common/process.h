// Starting Win32 programs so that a failure always says why: the system's
// error code and message, the command line and how long it took.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace kelvane::test {

inline std::string utf8Of(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                          nullptr);
    return out;
}

// "error 2 (The system cannot find the file specified.)"; NTSTATUS values
// such as an exit code of 0xC0000135 are looked up in ntdll's table.
inline std::string systemError(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE from = nullptr;
    if ((code & 0xC0000000u) == 0xC0000000u) {
        flags |= FORMAT_MESSAGE_FROM_HMODULE;
        from = ::GetModuleHandleW(L"ntdll.dll");
    }
    const DWORD length =
        ::FormatMessageW(flags, from, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(buffer, length) : L"no message for it";
    ::LocalFree(buffer);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    char number[16];
    std::snprintf(number, sizeof number, code >= 0x10000 ? "0x%08lX" : "%lu",
                  static_cast<unsigned long>(code));
    return std::string("error ") + number + " (" + utf8Of(message) + ")";
}

struct Started {
    PROCESS_INFORMATION process{};  // hProcess null on failure
    std::string failure;            // why, on failure
    explicit operator bool() const { return process.hProcess != nullptr; }
};

inline Started startProcess(std::wstring command) {
    Started started;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const ULONGLONG begun = ::GetTickCount64();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started.process)) {
        const DWORD code = ::GetLastError();
        started.process = {};
        started.failure = "cannot start " + utf8Of(command) + ": CreateProcessW failed with " +
                          systemError(code) + " after " + std::to_string(::GetTickCount64() - begun) + " ms";
    }
    return started;
}

// Empty while the process runs; otherwise how it ended.
inline std::string endOf(const PROCESS_INFORMATION& process) {
    if (::WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        return {};
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    return "process " + std::to_string(process.dwProcessId) + " ended with " + systemError(code);
}

}  // namespace kelvane::test
