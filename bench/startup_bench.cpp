// Time from process start to the visible main dialog: Kelvane.exe against
// bare_dialog.exe, alternately, median of each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/process.h"

namespace {

// Starts a program, polls the top-level windows until a visible one belongs to the new process,
// and takes the time between as the cost of that start. The poll loop and the enumeration callback
// share one Search: the process id goes in, the window comes out. The main function discards one
// start of each program, then alternates the two so that a change in the machine's load falls on
// both, and compares medians.
struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findVisibleDialog(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->process && ::IsWindowVisible(hwnd)) {
        search->found = hwnd;
        // FALSE ends the enumeration at the first match, and the filled-in handle also ends the
        // poll loop.
        return FALSE;
    }
    return TRUE;
}

// Milliseconds until the program's first window is visible; the program is
// closed again afterwards.
double timeToDialog(const std::wstring& exe) {
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const kelvane::test::Started started = kelvane::test::startProcess(L"\"" + exe + L"\"");
    if (!started) {
        std::fprintf(stderr, "%s\n", started.failure.c_str());
        std::exit(2);
    }
    const PROCESS_INFORMATION& process = started.process;
    Search search{process.dwProcessId, nullptr};
    // The limit counts polls, not milliseconds: each miss also costs an enumeration and a sleep
    // that may last longer than asked.
    for (int i = 0; i < 20000 && search.found == nullptr; ++i) {
        ::EnumWindows(&findVisibleDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            ::Sleep(1);
        }
    }
    ::QueryPerformanceCounter(&now);
    if (search.found == nullptr) {
        const std::string ended = kelvane::test::endOf(process);
        std::fprintf(stderr, "no window of %ls within 20000 polls%s%s\n", exe.c_str(),
                     ended.empty() ? "" : ": ", ended.c_str());
    }
    // The message a Cancel button sends; posted, so a busy program cannot block the benchmark
    // here.
    if (search.found != nullptr) {
        ::PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
    }
    if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // A start without a window counts as 1e9 ms and sorts last: of 11 starts, up to five such
    // values leave the median a real time.
    return search.found != nullptr ? 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                                         static_cast<double>(frequency.QuadPart)
                                   : 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Eleven values give the sixth; four give the mean of the second and third.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// startup_bench [ROUNDS]: prints the medians and their ratio; exits 2 when a
// program cannot be started.
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir(self);
    // Keeps the last backslash, so a file name can be appended directly: C:\b\x.exe gives C:\b\.
    dir = dir.substr(0, dir.find_last_of(L'\\') + 1);
    std::vector<double> kelvane, bare;
    timeToDialog(dir + L"Kelvane.exe");  // warms the caches; not counted
    timeToDialog(dir + L"bare_dialog.exe");
    for (int i = 0; i < rounds; ++i) {
        kelvane.push_back(timeToDialog(dir + L"Kelvane.exe"));
        bare.push_back(timeToDialog(dir + L"bare_dialog.exe"));
    }
    const double ratio = median(kelvane) / median(bare);
    std::printf("Kelvane.exe     median %.1f ms over %d starts\n", median(kelvane), rounds);
    std::printf("bare_dialog.exe median %.1f ms over %d starts\n", median(bare), rounds);
    std::printf("ratio %.3f\n", ratio);
    return 0;
}
