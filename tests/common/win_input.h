// Test helpers for Win32 programs: window texts, the expected result line,
// and keyboard and mouse input through the system's input queue.
#pragma once

#include <windows.h>

#include <cstdio>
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

// Polls until the condition holds or the time is up; true when it held.
template <typename Condition>
bool pollFor(Condition condition, int milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (!condition()) {
        if (::GetTickCount64() >= end) {
            return condition();
        }
        ::Sleep(10);
    }
    return true;
}

inline HWND captureOf(HWND hwnd) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hwnd, nullptr), &info);
    return info.hwndCapture;
}

// Wine's own way out to the host: runs a host program and waits for it.
// Null when not under Wine.
using HostSpawn = LONG(__cdecl*)(char* const argv[], int wait);
inline HostSpawn hostSpawn() {
    static const auto spawn = reinterpret_cast<HostSpawn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    return spawn;
}

// Pointer input. Under Wine it goes in through the X server (xdotool), as a
// person's does. The system's own pointer moves would also move the X
// pointer, and the desktop process, running late under load, then reports
// that earlier X position back as a move of its own: the pointer jumps to
// where the last click was, between this click's press and release.
enum class Pointer { move, press, release };
inline void sendPointer(Pointer what, POINT at) {
    if (HostSpawn spawn = hostSpawn()) {
        std::string x = std::to_string(at.x), y = std::to_string(at.y);
        std::string xdotool = "/usr/bin/xdotool", verb = "mousemove", button = "1";
        std::vector<char*> argv{xdotool.data(), verb.data()};
        if (what == Pointer::move) {
            argv.insert(argv.end(), {x.data(), y.data()});
        } else {
            verb = what == Pointer::press ? "mousedown" : "mouseup";
            argv.push_back(button.data());
        }
        argv.push_back(nullptr);
        if (spawn(argv.data(), 1) == 0) {
            return;
        }
        std::fprintf(stderr, "xdotool failed; using the system's own input\n");
    }
    const DWORD flags = what == Pointer::move    ? MOUSEEVENTF_MOVE
                        : what == Pointer::press ? MOUSEEVENTF_LEFTDOWN
                                                 : MOUSEEVENTF_LEFTUP;
    INPUT input{.type = INPUT_MOUSE,
                .mi = {.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1),
                       .dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1),
                       .mouseData = 0,
                       .dwFlags = flags | MOUSEEVENTF_ABSOLUTE,
                       .time = 0,
                       .dwExtraInfo = 0}};
    ::SendInput(1, &input, sizeof(INPUT));
}

// A left click at the centre of a window, as a person makes it: the pointer
// is over the window before the button goes down, and the button is up again
// before the next step. Under load the system queue runs late, so each event
// waits for its effect (pointer there, window took the capture, capture
// released) instead of a fixed time; a press that never reached the window
// (its window was still coming up) is made again. Clicks closer together
// than the double-click time would make a double click (Wine counts one even
// across windows), so a click waits that long after the one before. Returns
// false, after saying why, when the window never took the click. A window
// that is to refuse the click (`expectTaken` false) gets one press and
// release once the pointer is over it.
inline bool clickWindow(HWND hwnd, bool expectTaken = true) {
    static ULONGLONG lastClick = 0;
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const char* failed = "the window is not visible and enabled";
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!pollFor([&] { return ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd); }, 5000)) {
            break;
        }
        const ULONGLONG spacing = ::GetDoubleClickTime() + 50;
        const ULONGLONG since = ::GetTickCount64() - lastClick;
        if (since < spacing) {
            ::Sleep(static_cast<DWORD>(spacing - since));
        }
        sendPointer(Pointer::move, centre);
        if (!pollFor(
                [&] {
                    POINT at{};
                    ::GetCursorPos(&at);
                    return at.x == centre.x && at.y == centre.y &&
                           (!expectTaken || ::WindowFromPoint(at) == hwnd);
                },
                5000)) {
            failed = "the pointer did not come over the window";
            continue;
        }
        sendPointer(Pointer::press, centre);
        if (!expectTaken) {
            sendPointer(Pointer::release, centre);
            lastClick = ::GetTickCount64();
            return true;
        }
        const bool pressed = pollFor([&] { return captureOf(hwnd) == hwnd; }, 5000);
        sendPointer(Pointer::release, centre);
        lastClick = ::GetTickCount64();
        if (!pressed) {
            failed = "the window did not take the press";
            continue;
        }
        if (pollFor([&] { return captureOf(hwnd) != hwnd; }, 5000)) {
            return true;
        }
        failed = "the window kept the capture after the release";
        break;
    }
    std::fprintf(stderr, "click on %p failed: %s\n", static_cast<void*>(hwnd), failed);
    return false;
}

}  // namespace kelvane::test
