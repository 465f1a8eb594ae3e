// In-process test harness: scripted steps inside modal loops, the test
// application object and a help engine that records requests.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "KelvaneApp.h"
#include "common/win_input.h"

namespace kelvane::test {

// The application object of the test program: records what would be
// reported instead of showing it.
class TestApp : public CKelvaneApp {
public:
    TestApp() { InitNamesFromModule(L"C:\\tests\\Kelvane.exe"); }
    void ProcessWndProcException(std::exception_ptr error, const MSG* msg) override;

    std::vector<std::string> reportedExceptions;
};
TestApp& app();

struct HelpRequest {
    HWND owner;
    std::wstring file;
    UINT command;
    ULONG_PTR context;
};
// Requests seen since the last call; later requests answer `answer`.
std::vector<HelpRequest>& recordHelpRequests(BOOL answer);

// Steps run one per timer tick inside whatever modal loop runs on this
// thread, nested ones included; a step returning false is tried again on
// the next tick. Stuck scripts end every dialog of the thread after a while.
class ModalScript {
public:
    using Step = std::function<bool()>;
    explicit ModalScript(std::vector<Step> steps);
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    ~ModalScript();

    bool finished() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    UINT_PTR timer_ = 0;
};

// A step that runs once and advances.
ModalScript::Step once(std::function<void()> action);

// This thread's visible dialog with the given caption, or null.
HWND findDialog(const std::wstring& caption);
}  // namespace kelvane::test
