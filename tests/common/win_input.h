// Test helpers for Win32 programs: window texts, the expected result line,
// and keyboard and mouse input through the system's input queue.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "convert/timestamp.h"

namespace kelvane::test {

// Works across processes too (WM_GETTEXT is marshalled).
inline std::wstring windowText(HWND hwnd) {
    const auto length = static_cast<std::size_t>(::SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    const auto copied = ::SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

inline std::wstring expectedLine(const std::wstring& text, bool ceil) {
    const std::u16string line = convertTimestampText(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), ceil);
    return std::wstring(line.begin(), line.end());
}

// VK codes pressed in order, modifiers first, released in reverse order.
inline void pressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    auto key = [](WORD vk, DWORD flags) {
        return INPUT{.type = INPUT_KEYBOARD,
                     .ki = {.wVk = vk, .wScan = 0, .dwFlags = flags, .time = 0, .dwExtraInfo = 0}};
    };
    for (WORD vk : keys) {
        inputs.push_back(key(vk, 0));
    }
    for (auto it = keys.end(); it != keys.begin();) {
        inputs.push_back(key(*--it, KEYEVENTF_KEYUP));
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left click at the centre of a window. Clicks closer together than the
// double-click time would make a double click (Wine counts one even across
// windows), so a click waits that long after the one before.
inline void clickWindow(HWND hwnd) {
    static ULONGLONG lastClick = 0;
    const ULONGLONG spacing = ::GetDoubleClickTime() + 50;
    const ULONGLONG since = ::GetTickCount64() - lastClick;
    if (since < spacing) {
        ::Sleep(static_cast<DWORD>(spacing - since));
    }
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    const LONG x = ((rect.left + rect.right) / 2) * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    const LONG y = ((rect.top + rect.bottom) / 2) * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    INPUT inputs[3];
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        inputs[i] = {.type = INPUT_MOUSE,
                     .mi = {.dx = x,
                            .dy = y,
                            .mouseData = 0,
                            .dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE,
                            .time = 0,
                            .dwExtraInfo = 0}};
    }
    ::SendInput(3, inputs, sizeof(INPUT));
    lastClick = ::GetTickCount64();
}

}  // namespace kelvane::test
