// In-process test harness: scripted steps inside modal loops, the test
// application object and a help engine that records requests.
#include "harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvane::test {
namespace {

TestApp theApp;
ModalScript* activeScript = nullptr;
std::vector<HelpRequest> helpRequests;
BOOL helpAnswer = TRUE;

BOOL recordingHelpEngine(HWND owner, const wchar_t* file, UINT command, ULONG_PTR context) {
    helpRequests.push_back({owner, file != nullptr ? file : L"", command, context});
    return helpAnswer;
}

BOOL CALLBACK endDialog(HWND hwnd, LPARAM) {
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) == L"#32770") {
        ::EndDialog(hwnd, -2);
    }
    return TRUE;
}

struct Search {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK matchDialog(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(hwnd) && windowText(hwnd) == *search->caption) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TestApp& app() {
    return theApp;
}

void TestApp::ProcessWndProcException(std::exception_ptr error, const MSG*) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportedExceptions.push_back(e.what());
    } catch (...) {
        reportedExceptions.push_back("?");
    }
}

std::vector<HelpRequest>& recordHelpRequests(BOOL answer) {
    AfxSetHelpEngine(&recordingHelpEngine);
    helpRequests.clear();
    helpAnswer = answer;
    return helpRequests;
}

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    activeScript = this;
    timer_ = ::SetTimer(nullptr, 0, 25, &ModalScript::Tick);
}

ModalScript::~ModalScript() {
    ::KillTimer(nullptr, timer_);
    activeScript = nullptr;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalScript* script = activeScript;
    if (script == nullptr || script->finished()) {
        return;
    }
    if (++script->ticks_ > 600) {  // some 15 s without progress
        ADD_FAILURE() << "script stuck at step " << script->next_;
        script->next_ = script->steps_.size();
        ::EnumThreadWindows(::GetCurrentThreadId(), &endDialog, 0);
        return;
    }
    // Advance first: a step may open a nested loop whose ticks run the next.
    const std::size_t index = script->next_++;
    if (!script->steps_[index]()) {
        script->next_ = index;
    } else {
        script->ticks_ = 0;
    }
}

ModalScript::Step once(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

HWND findDialog(const std::wstring& caption) {
    Search search{&caption, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void pressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        inputs.push_back({.type = INPUT_KEYBOARD,
                          .ki = {.wVk = key, .wScan = 0, .dwFlags = 0, .time = 0, .dwExtraInfo = 0}});
    }
    for (auto it = keys.end(); it != keys.begin();) {
        --it;
        inputs.push_back(
            {.type = INPUT_KEYBOARD,
             .ki = {.wVk = *it, .wScan = 0, .dwFlags = KEYEVENTF_KEYUP, .time = 0, .dwExtraInfo = 0}});
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void clickWindow(HWND hwnd) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const LONG ax = static_cast<LONG>(x * 65535 / (width - 1));
    const LONG ay = static_cast<LONG>(y * 65535 / (height - 1));
    INPUT inputs[3] = {};
    inputs[0] = {.type = INPUT_MOUSE,
                 .mi = {.dx = ax,
                        .dy = ay,
                        .mouseData = 0,
                        .dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                        .time = 0,
                        .dwExtraInfo = 0}};
    inputs[1] = {.type = INPUT_MOUSE,
                 .mi = {.dx = ax,
                        .dy = ay,
                        .mouseData = 0,
                        .dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE,
                        .time = 0,
                        .dwExtraInfo = 0}};
    inputs[2] = {.type = INPUT_MOUSE,
                 .mi = {.dx = ax,
                        .dy = ay,
                        .mouseData = 0,
                        .dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE,
                        .time = 0,
                        .dwExtraInfo = 0}};
    ::SendInput(3, inputs, sizeof(INPUT));
}

}  // namespace kelvane::test
