// Waits until a top-level window with the given caption is shown and painted;
// the scripts use it to know when a screenshot shows the dialog.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: wait-window CAPTION MILLISECONDS\n", stderr);
        return 2;
    }
    const ULONGLONG end = ::GetTickCount64() + std::wcstoull(argv[2], nullptr, 10);
    for (;;) {
        HWND hwnd = ::FindWindowW(nullptr, argv[1]);
        if (hwnd != nullptr && ::IsWindowVisible(hwnd)) {
            // Sent, so it returns once the window and its controls have painted.
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            return 0;
        }
        if (::GetTickCount64() >= end) {
            std::fprintf(stderr, "wait-window: no window \"%ls\" within %ls ms\n", argv[1], argv[2]);
            return 1;
        }
        ::Sleep(50);
    }
}
