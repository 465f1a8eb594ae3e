// In-process test harness: scripted steps inside modal loops, the test
// application object and a help engine that records requests.
#include "harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvane::test {
namespace {

// Runs scripted steps from a thread timer, so a test can act while a modal loop holds its thread.
// State is shared by the whole file: one application object, one active script, and one list of
// help requests with the answer to give. Building a ModalScript starts the timer; the modal loop
// then dispatches the ticks, and each takes at most one step until the script finishes or gives
// up.
TestApp theApp;
// A timer callback gets no user pointer, so Tick finds its script here; only one may exist at a
// time.
ModalScript* activeScript = nullptr;
std::vector<HelpRequest> helpRequests;
BOOL helpAnswer = TRUE;

BOOL recordingHelpEngine(HWND owner, const wchar_t* file, UINT command, ULONG_PTR context) {
    // A null file is stored as an empty string, since a std::wstring cannot be built from null.
    helpRequests.push_back({owner, file != nullptr ? file : L"", command, context});
    return helpAnswer;
}

BOOL CALLBACK endDialog(HWND hwnd, LPARAM) {
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) == L"#32770") {
        ::EndDialog(hwnd, -2);
    }
    // Goes on to the next window, so nested dialogs are ended too.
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
        // Rethrowing gives the type back; bad_alloc must be caught before its base class
        // std::exception.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc& e) {
        // The framework's own report tells this kind apart.
        reportedExceptions.push_back(std::string("out of memory: ") + e.what());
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
        // Marks the script finished, so later ticks do nothing.
        script->next_ = script->steps_.size();
        ::EnumThreadWindows(::GetCurrentThreadId(), &endDialog, 0);
        return;
    }
    // Advance first: a step may open a nested loop whose ticks run the next.
    const std::size_t index = script->next_++;
    if (!script->steps_[index]()) {
        // Steps back so the next tick tries the same step again.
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

}  // namespace kelvane::test
