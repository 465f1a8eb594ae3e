// Waits until a top-level window with the given caption is shown and painted,
// and, if a text is given, until one of its controls shows that text; the
// scripts use it to know when a screenshot shows what it is to show.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring textOf(HWND hwnd) {
    // WM_GETTEXT, unlike GetWindowText, reads another process's controls.
    const auto length = static_cast<std::size_t>(::SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

struct Search {
    const wchar_t* text;
    bool found;
};

BOOL CALLBACK findText(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    search->found = search->found || textOf(hwnd) == search->text;
    return !search->found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: wait-window CAPTION|#CLASS MILLISECONDS [TEXT]\n", stderr);
        return 2;
    }
    const ULONGLONG end = ::GetTickCount64() + std::wcstoull(argv[2], nullptr, 10);
    for (;;) {
        // "#32768", say, names a class: the one of menus.
        HWND hwnd = argv[1][0] == L'#' ? ::FindWindowW(argv[1], nullptr) : ::FindWindowW(nullptr, argv[1]);
        Search search{argc == 4 ? argv[3] : nullptr, argc == 3};
        if (hwnd != nullptr && ::IsWindowVisible(hwnd) && !search.found) {
            ::EnumChildWindows(hwnd, &findText, reinterpret_cast<LPARAM>(&search));
        }
        if (hwnd != nullptr && ::IsWindowVisible(hwnd) && search.found) {
            // Sent, so it returns once the window and its controls have painted.
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            return 0;
        }
        if (::GetTickCount64() >= end) {
            std::fprintf(stderr, "wait-window: no window \"%ls\"%s%ls%s within %ls ms\n", argv[1],
                         argc == 4 ? " showing \"" : "", argc == 4 ? argv[3] : L"", argc == 4 ? "\"" : "",
                         argv[2]);
            return 1;
        }
        ::Sleep(50);
    }
}
