// Kelvane.exe end to end: each test starts a fresh process, finds its dialog
// and acts on it through real input where a person would.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "common/process.h"
#include "common/win_input.h"
#include "convert/timestamp.h"

namespace {

using kelvane::test::clickWindow;
using kelvane::test::expectedLine;
using kelvane::test::pressKeys;
using kelvane::test::windowText;

// mainDialogOf compares the whole title with this, version included, so a change of the program's
// title must be made here too or no test finds its dialog.
constexpr const wchar_t* kCaption = L"Kelvane-Type-1 (ver.0.1.0)";
// The ids of the dialog's controls, by which Kelvane::item finds them; they must agree with the
// program's own dialog.
constexpr int kSecondsEdit = 1000, kResultEdit = 1001, kConvertButton = 1002, kCeilCheck = 1003;

// The result keeps its last backslash, so a file name can be added directly. Where the path holds
// no backslash, find_last_of gives npos, npos + 1 is 0, and the result is empty.
std::wstring directoryOfThisProgram() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    // A value that fits gives its length without the ending null, at most MAX_PATH - 1. One that
    // is too long gives the size it needs, and the buffer can't be relied on then, so it counts as
    // unset, as an empty one does.
    return length > 0 && length < MAX_PATH ? value : L"";
}

// The program under test: KELVANE_E2E_EXE (a host path is taken as one on
// Wine's drive Z:), or Kelvane.exe beside this program.
std::wstring programUnderTest() {
    std::wstring path = variable(L"KELVANE_E2E_EXE");
    if (path.empty()) {
        return directoryOfThisProgram() + L"Kelvane.exe";
    }
    // front() needs a path that is not empty, which the return above ensures. As an example,
    // /opt/k/Kelvane.exe becomes Z:\opt\k\Kelvane.exe.
    if (path.front() == L'/') {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        path = L"Z:" + path;
    }
    return path;
}

// The arguments follow the closing quote directly, so they must begin with a space. A failed start
// is recorded but does not stop the test; callers look for a null hProcess. The caller owns both
// handles and has to close them.
PROCESS_INFORMATION startProgram(const std::wstring& arguments) {
    const kelvane::test::Started started =
        kelvane::test::startProcess(L"\"" + programUnderTest() + L"\"" + arguments);
    if (!started) {
        ADD_FAILURE() << started.failure;
    }
    return started.process;
}

// Meant for messages and plain comparisons: each unit from 0x80 up becomes "?", so two texts that
// differ only there come out equal.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// Polls until the condition holds or about five seconds have passed.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 5000) {
    // Some callers ignore the result and read what their condition left in a captured variable, as
    // waitForAbout and clipboardTextAfter do.
    return kelvane::test::pollFor(condition, milliseconds);
}

// Passed through the LPARAM of EnumWindows: the process id goes in as the filter, and the matching
// windows come out.
struct TopWindows {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopWindows(HWND hwnd, LPARAM lParam) {
    auto* windows = reinterpret_cast<TopWindows*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    // Hidden windows are left out, so tests may count what a person would see: one window is the
    // main dialog alone, two are the dialog and a box.
    if (owner == windows->process && ::IsWindowVisible(hwnd)) {
        windows->found.push_back(hwnd);
    }
    // FALSE would end the enumeration at this window.
    return TRUE;
}

// Visible top-level windows of a process.
std::vector<HWND> windowsOf(DWORD process) {
    // EnumWindows returns only after its last callback, so a local may be handed to it by address.
    TopWindows windows{process, {}};
    ::EnumWindows(&collectTopWindows, reinterpret_cast<LPARAM>(&windows));
    return windows.found;
}

// The main dialog of a process once it is shown, or null.
HWND mainDialogOf(DWORD process) {
    for (HWND hwnd : windowsOf(process)) {
        // The About and help boxes belong to the same process, but their titles differ, so neither
        // is taken for the main dialog.
        if (windowText(hwnd) == kCaption) {
            return hwnd;
        }
    }
    return nullptr;
}

// Copies started ahead: where a start takes a minute (the 32-bit release
// with its 32-bit half emulated), KELVANE_E2E_PRESTART=N starts N plain
// copies at once before the first test, and tests take them in turn; those
// left over are ended with this program.
class Prestarted {
public:
    static Prestarted& instance() {
        // Built on the first call, which comes from the first Kelvane made without arguments, and
        // destroyed as this program exits, which ends the copies nobody took.
        static Prestarted pool;
        return pool;
    }
    // A copy of the pool would end the same processes and close the same handles a second time.
    Prestarted(const Prestarted&) = delete;
    Prestarted& operator=(const Prestarted&) = delete;
    ~Prestarted() {
        for (const PROCESS_INFORMATION& process : ready_) {
            ::TerminateProcess(process.hProcess, 1);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }
    // Hands over the copy started first, together with its handles: once it is off the queue the
    // destructor no longer ends it. With none left, the argument stays as it was and the caller
    // starts its own.
    bool take(PROCESS_INFORMATION& process) {
        if (ready_.empty()) {
            return false;
        }
        process = ready_.front();
        ready_.pop_front();
        return true;
    }

private:
    Prestarted() {
        // An unset variable or one that is no number gives 0 through atoi, and a negative one is
        // raised to 0, so the pool is then empty.
        const int count = std::max(0, std::atoi(narrow(variable(L"KELVANE_E2E_PRESTART")).c_str()));
        for (int i = 0; i < count; ++i) {
            // A start that failed is already recorded by startProgram. Leaving it out keeps null
            // handles from the queue and the wait below from waiting for its dialog.
            if (PROCESS_INFORMATION process = startProgram(L""); process.hProcess != nullptr) {
                ready_.push_back(process);
            }
        }
        // All of them up before the first test, so that none comes up on
        // top of a dialog under test. A copy that ended will never show one.
        const ULONGLONG begun = ::GetTickCount64();
        std::string ended;
        // The wait ends in two ways: all dialogs are up, or one copy has ended. The second also
        // returns true, so that a dead copy costs no 15 minutes, and is told apart by the text in
        // ended.
        const bool up = waitFor(
            [&] {
                for (const PROCESS_INFORMATION& process : ready_) {
                    if (ended = kelvane::test::endOf(process); !ended.empty()) {
                        return true;
                    }
                }
                // True for an empty queue, so without copies started ahead the wait is over at the
                // first poll.
                return std::all_of(ready_.begin(), ready_.end(), [](const PROCESS_INFORMATION& process) {
                    return mainDialogOf(process.dwProcessId) != nullptr;
                });
            },
            900000);
        EXPECT_TRUE(up && ended.empty())
            << "not every copy started ahead showed its dialog" << (ended.empty() ? "" : ": " + ended)
            << ", after " << ::GetTickCount64() - begun << " ms";
    }

    // In the order of their start; the pool owns the handles of those still here.
    std::deque<PROCESS_INFORMATION> ready_;
};

// One running Kelvane.exe; ended when the test is done with it.
class Kelvane {
public:
    // Problems in here are recorded without leaving the test, so each test first asserts that
    // dialog is not null before it uses the object.
    explicit Kelvane(const std::wstring& arguments = L"") {
        // Copies started ahead were given no arguments, so a test with arguments needs a start of
        // its own; the order of the condition keeps it from touching the pool at all.
        if (!arguments.empty() || !Prestarted::instance().take(process_)) {
            process_ = startProgram(arguments);
        }
        if (process_.hProcess == nullptr) {
            return;
        }
        // A minute or more where the 32-bit half is emulated; at once where
        // the process ended.
        const ULONGLONG begun = ::GetTickCount64();
        std::string ended;
        waitFor(
            [&] {
                // Both are looked up at each poll. A process that ended stops the wait early, and
                // its text then explains the missing dialog in the message below.
                ended = kelvane::test::endOf(process_);
                return (dialog = mainDialogOf(process_.dwProcessId)) != nullptr || !ended.empty();
            },
            300000);
        EXPECT_NE(dialog, nullptr) << "no main dialog after " << ::GetTickCount64() - begun << " ms"
                                   << (ended.empty() ? "" : ": " + ended);
        if (dialog != nullptr) {
            // Ready for input: in front, and its own start-up done, which
            // leaves the focus in the input box.
            ::SetForegroundWindow(dialog);
            // pressKeys is given no window: keys go to whichever window is in front, so a test
            // that went on sooner could type into another program.
            EXPECT_TRUE(waitFor([&] { return ::GetForegroundWindow() == dialog; }, 30000)) << "not in front";
            EXPECT_TRUE(waitFor([&] { return focus() == item(kSecondsEdit); }, 30000)) << "no focus";
        }
    }
    // Two objects with the same process would end it and close its handles twice.
    Kelvane(const Kelvane&) = delete;
    Kelvane& operator=(const Kelvane&) = delete;
    ~Kelvane() {
        if (process_.hProcess != nullptr) {
            // A wait of 0 only asks: WAIT_TIMEOUT means still running. The second wait, after the
            // process is terminated, lets it be gone before the next test looks at windows or
            // files.
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 1);
                ::WaitForSingleObject(process_.hProcess, 5000);
            }
            ::CloseHandle(process_.hThread);
            ::CloseHandle(process_.hProcess);
        }
    }

    HWND item(int id) const { return ::GetDlgItem(dialog, id); }
    std::wstring text(int id) const { return windowText(item(id)); }
    // WM_SETTEXT is a system message, so Windows carries the text over to the other process. The
    // send returns after the control has handled it, so the new text is in place for the next
    // step.
    void setText(int id, const std::wstring& value) const {
        ::SendMessageW(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    }
    bool ceilTicked() const { return ::SendMessageW(item(kCeilCheck), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // GetFocus sees only the caller's own thread, so the state of the program's first thread is
    // asked for. The call needs cbSize set; if it fails, the zeroed info gives null.
    HWND focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(process_.dwThreadId, &info);
        return info.hwndFocus;
    }
    // With TRUE as the last argument the message takes a control's handle, and the dialog moves
    // its default button along with the focus, which matters for what Enter does next.
    void focusOn(int id) const {
        ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
        waitFor([&] { return focus() == item(id); }, 2000);
    }
    // With 0 it asks without waiting. The process handle is signaled once the process has ended.
    bool ended(int milliseconds = 5000) const {
        return ::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    }
    DWORD id() const { return process_.dwProcessId; }
    // When the process was made, in seconds since 1970.
    unsigned long long startedAt() const {
        FILETIME created{}, exited{}, kernel{}, user{};
        ::GetProcessTimes(process_.hProcess, &created, &exited, &kernel, &user);
        // The high half is widened before the shift, since a 32-bit value can't be shifted by 32.
        const ULONGLONG ticks =
            (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        // The division drops the part of a second: 116444736019000000 ticks give 11644473601
        // seconds from 1601, which is 1 second after the start of 1970.
        return ticks / 10000000ull - 11644473600ull;  // FILETIME counts 100 ns from 1601
    }

    // Null until the main dialog has been seen, and for good if it never was.
    HWND dialog = nullptr;

private:
    PROCESS_INFORMATION process_{};
};

// The clipboard's text once it has changed since `before`, or empty after
// about five seconds. The clipboard is opened only after a change: under
// Wine a copy made while a poll opens and closes it can come to nothing
// (3 copies in 1,000 were lost so with the machine overloaded, none with
// this wait).
std::wstring clipboardTextAfter(DWORD before) {
    std::wstring text;
    // The number of the last change looked at. It moves on only after the clipboard was opened, so
    // a failed open is tried again at the next poll, while a change that brought no text is not
    // opened twice.
    DWORD seen = before;
    waitFor([&] {
        if (const DWORD now = ::GetClipboardSequenceNumber(); now == seen || !::OpenClipboard(nullptr)) {
            return false;
        } else {
            seen = now;
        }
        // The handle stays the clipboard's and is not freed here; the text has to be copied before
        // the clipboard is closed.
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            text = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return !text.empty();
    });
    return text;
}

TEST(EndToEnd, OpensWithTheSampleAndFocusInTheInputBox) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    const std::wstring sample = k.text(kSecondsEdit);
    const auto point = sample.find(L'.');
    ASSERT_NE(point, std::wstring::npos);
    const auto seconds = std::stoull(sample.substr(0, point));
    // Taken from the clock while the dialog opened (which may be long
    // before this test when the copy was started ahead).
    const auto now = static_cast<unsigned long long>(::time(nullptr)) & 0xFFFFFFFFull;
    EXPECT_LE(seconds, now);
    // One second of slack between the creation time, cut to whole seconds, and the clock as the
    // program read it.
    EXPECT_GE(seconds + 1, k.startedAt() & 0xFFFFFFFFull);
    EXPECT_LE(std::stoi(sample.substr(point + 1)), 998);
    EXPECT_EQ(k.text(kResultEdit), L"");
    EXPECT_FALSE(k.ceilTicked());
    EXPECT_TRUE(waitFor([&] { return k.focus() == k.item(kSecondsEdit); }));
}

TEST(EndToEnd, ConvertByMouseMnemonicSpaceAndEnter) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    struct Way {
        const char* name;
        void (*act)(const Kelvane&);
    };
    const Way ways[] = {
        {"mouse", [](const Kelvane& k) { EXPECT_TRUE(clickWindow(k.item(kConvertButton))); }},
        {"Alt+C",
         [](const Kelvane&) {
             pressKeys({VK_MENU, 'C'});
         }},
        {"Space on the button",
         [](const Kelvane& k) {
             k.focusOn(kConvertButton);
             pressKeys({VK_SPACE});
         }},
        {"Enter on the button",
         [](const Kelvane& k) {
             k.focusOn(kConvertButton);
             pressKeys({VK_RETURN});
         }},
    };
    const std::wstring texts[] = {L"1203990000.7", L"1203990000.123"};
    for (const Way& way : ways) {
        for (bool ceil : {false, true}) {
            for (const std::wstring& input : texts) {
                // Emptied first, because the ways repeat the same inputs: a line left from the way
                // before would otherwise pass for a new conversion.
                k.setText(kResultEdit, L"");
                k.setText(kSecondsEdit, input);
                // A click toggles the box, so it is made only where the state differs. Each way
                // ends with the box ticked, and the next begins by clearing it.
                if (k.ceilTicked() != ceil) {
                    EXPECT_TRUE(clickWindow(k.item(kCeilCheck)));
                    ASSERT_TRUE(waitFor([&] { return k.ceilTicked() == ceil; })) << way.name;
                }
                // Every way starts from the input box, so Alt+C has to reach the button from
                // there; the two key ways on the button move the focus themselves.
                k.focusOn(kSecondsEdit);
                way.act(k);
                const std::wstring expected = expectedLine(input, ceil);
                EXPECT_TRUE(waitFor([&] { return k.text(kResultEdit) == expected; }))
                    << way.name << ", ceil " << ceil << ", " << narrow(input) << ": got \""
                    << narrow(k.text(kResultEdit)) << "\", expected \"" << narrow(expected) << "\"";
            }
        }
    }
    EXPECT_FALSE(k.ended(0)) << "Enter on the button converts and does not end";
}

TEST(EndToEnd, TabOrder) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return k.focus() == k.item(kSecondsEdit); }));
    // The four stops form a ring: the last Tab comes back to the input box. Each Tab waits for the
    // focus before the next is sent.
    for (int id : {kResultEdit, kConvertButton, kCeilCheck, kSecondsEdit}) {
        pressKeys({VK_TAB});
        EXPECT_TRUE(waitFor([&] { return k.focus() == k.item(id); })) << "Tab to " << id;
    }
}

TEST(EndToEnd, LongInputIsReadInFull) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    // Six spaces, "-0." and 4990 digits make 4999 characters; the "1" added below is the 5000th.
    const std::wstring input = L"      -0." + std::wstring(4990, L'5');
    ASSERT_EQ(input.size(), 4999u);
    k.setText(kSecondsEdit, input + L"1");
    // The limit of an edit control applies to typing and not to WM_SETTEXT, so the whole text has
    // to be there before the conversion is judged.
    ASSERT_EQ(k.text(kSecondsEdit).size(), 5000u);
    EXPECT_TRUE(clickWindow(k.item(kConvertButton)));
    EXPECT_TRUE(waitFor([&] { return k.text(kResultEdit) == expectedLine(input + L"1", false); }));
}

TEST(EndToEnd, ResultBoxIsReadOnlyFocusableAndCopyable) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    k.setText(kSecondsEdit, L"1203990000.123");
    EXPECT_TRUE(clickWindow(k.item(kConvertButton)));
    const std::wstring line = expectedLine(L"1203990000.123", false);
    ASSERT_TRUE(waitFor([&] { return k.text(kResultEdit) == line; }));
    k.focusOn(kSecondsEdit);
    pressKeys({VK_TAB});
    ASSERT_TRUE(waitFor([&] { return k.focus() == k.item(kResultEdit); }));
    pressKeys({'X'});
    pressKeys({VK_BACK});
    ::Sleep(200);
    // Nothing should change, so there is no condition to poll for; the pause above gives the two
    // keys time to arrive.
    EXPECT_EQ(k.text(kResultEdit), line);
    pressKeys({VK_CONTROL, 'A'});
    ::SendMessageW(k.item(kResultEdit), EM_SETSEL, 0, -1);
    // Taken before the copy: read afterwards, the number could already include it, and
    // clipboardTextAfter would wait for a change that never comes.
    const DWORD before = ::GetClipboardSequenceNumber();
    pressKeys({VK_CONTROL, 'C'});
    EXPECT_EQ(narrow(clipboardTextAfter(before)), narrow(line));
}

TEST(EndToEnd, EachWayOfClosingEndsTheProcess) {
    struct Way {
        const char* name;
        void (*act)(const Kelvane&);
    };
    // The close button's message is posted, not sent, so the test does not wait inside a call to a
    // dialog that is going away.
    const Way ways[] = {
        {"Enter in the input box",
         [](const Kelvane& k) {
             k.focusOn(kSecondsEdit);
             pressKeys({VK_RETURN});
         }},
        {"Enter on the check box",
         [](const Kelvane& k) {
             k.focusOn(kCeilCheck);
             pressKeys({VK_RETURN});
         }},
        {"Esc", [](const Kelvane&) { pressKeys({VK_ESCAPE}); }},
        {"Alt+F4",
         [](const Kelvane&) {
             pressKeys({VK_MENU, VK_F4});
         }},
        {"close button", [](const Kelvane& k) { ::PostMessageW(k.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        // Each way ends its process, so each needs a new one.
        Kelvane k;
        ASSERT_NE(k.dialog, nullptr) << way.name;
        way.act(k);
        EXPECT_TRUE(k.ended()) << way.name;
        // k still holds the process handle, so the id can't have passed to another process whose
        // windows would be found here.
        EXPECT_TRUE(windowsOf(k.id()).empty()) << way.name;
    }
}

// Visible top-level windows of every process.
std::vector<HWND> allWindows() {
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) {
            if (::IsWindowVisible(hwnd)) {
                // Only a lambda without captures converts to the callback's type, so the vector
                // travels through the LPARAM.
                reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(EndToEnd, HelpLeadsToTheHelpEngineOrOneMessageBox) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    // Whatever is visible later and not in this list counts as the answer to F1, whichever process
    // owns it.
    const std::vector<HWND> before = allWindows();
    pressKeys({VK_F1});
    // No help file ships: the help engine's own window (another process under
    // Wine), or the framework's "Failed to launch help." box.
    HWND shown = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            for (HWND hwnd : allWindows()) {
                if (std::find(before.begin(), before.end(), hwnd) == before.end()) {
                    shown = hwnd;
                }
            }
            return shown != nullptr;
        },
        10000));
    DWORD owner = 0;
    ::GetWindowThreadProcessId(shown, &owner);
    if (owner == k.id()) {
        EXPECT_EQ(windowText(shown), L"Kelvane");
        // 0xFFFF is the id of the text in a standard message box.
        EXPECT_EQ(windowText(::GetDlgItem(shown, 0xFFFF)), L"Failed to launch help.");
        ::SetForegroundWindow(shown);
        pressKeys({VK_F1});
        ::Sleep(500);
        // Two are the main dialog and the box itself.
        EXPECT_EQ(windowsOf(k.id()).size(), 2u) << "F1 on the box opens nothing more";
        ::PostMessageW(shown, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(waitFor([&] { return windowsOf(k.id()).size() == 1; }));
    } else {
        // This window belongs to another process and would outlive k, so it is asked to go in two
        // ways: IDNO answers a box that has a No button, WM_CLOSE closes an ordinary window.
        EXPECT_NE(windowText(shown).size(), 0u);
        ::PostMessageW(shown, WM_COMMAND, IDNO, 0);
        ::PostMessageW(shown, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(windowsOf(k.id()).size(), 1u);
}

TEST(EndToEnd, ArgumentsHaveNoEffectAndCopiesRunSideBySide) {
    // The leading space separates the arguments from the quoted path in startProgram.
    Kelvane first(L" --ceil 1203990000 /x");
    Kelvane second;
    ASSERT_NE(first.dialog, nullptr);
    ASSERT_NE(second.dialog, nullptr);
    for (const Kelvane* k : {&first, &second}) {
        EXPECT_NE(k->text(kSecondsEdit).find(L'.'), std::wstring::npos);
        EXPECT_EQ(k->text(kResultEdit), L"");
        EXPECT_FALSE(k->ceilTicked());
    }
}

TEST(EndToEnd, NothingIsWritten) {
    const std::wstring program = programUnderTest();
    // The directory of the program under test, which KELVANE_E2E_EXE may place away from this one.
    const std::wstring exe = program.substr(0, program.find_last_of(L'\\') + 1);
    // Names only, in the order the system gives them: a file added, removed or renamed shows, a
    // change inside one does not. A directory that can't be searched gives an empty list.
    auto listing = [&] {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = ::FindFirstFileW((exe + L"*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                names.push_back(data.cFileName);
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
        }
        return names;
    };
    const auto before = listing();
    {
        // The inner block has the program ended and its handles closed before the second listing.
        Kelvane k;
        ASSERT_NE(k.dialog, nullptr);
        EXPECT_TRUE(clickWindow(k.item(kConvertButton)));
        pressKeys({VK_ESCAPE});
        EXPECT_TRUE(k.ended());
    }
    EXPECT_EQ(listing(), before);
    HKEY key = nullptr;
    // The key must be absent altogether, so one left by an earlier program fails this as well.
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Local AppWizard-Generated Applications", 0,
                              KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(::GetFileAttributesW(L"C:\\windows\\Kelvane.ini"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

// The About box of a running Kelvane, or null.
HWND aboutOf(const Kelvane& k) {
    for (HWND hwnd : windowsOf(k.id())) {
        if (windowText(hwnd) == L"About Kelvane") {
            return hwnd;
        }
    }
    return nullptr;
}

HWND waitForAbout(const Kelvane& k) {
    HWND about = nullptr;
    // The assignment keeps the handle found by the last poll; after about five seconds without a
    // box it is still null.
    waitFor([&] { return (about = aboutOf(k)) != nullptr; });
    return about;
}

TEST(EndToEndAbout, OpensFromTheSystemMenuByKeyboard) {
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    // Wine's system menu carries its own "About Wine" before our entry, so
    // A would reach that one; ours is the last item.
    pressKeys({VK_MENU, VK_SPACE});
    ::Sleep(300);
    // In a menu just opened, Up goes round to the last item.
    pressKeys({VK_UP});
    pressKeys({VK_RETURN});
    HWND about = waitForAbout(k);
    ASSERT_NE(about, nullptr);
    RECT outer{}, inner{};
    ::GetWindowRect(k.dialog, &outer);
    ::GetWindowRect(about, &inner);
    // Halving whole pixels can drop half of one, so the centres may differ by 1: edges 100 and 500
    // give 300, while 199 and 400 give 299.
    EXPECT_NEAR((outer.left + outer.right) / 2, (inner.left + inner.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (inner.top + inner.bottom) / 2, 1);
    EXPECT_TRUE(waitFor([&] { return k.focus() == ::GetDlgItem(about, IDOK); }));
    // A modal box: its owner takes no input while it is open and is enabled again once it closes.
    EXPECT_FALSE(::IsWindowEnabled(k.dialog));
    EXPECT_EQ(::GetWindow(about, GW_OWNER), k.dialog);
    pressKeys({VK_RETURN});
    EXPECT_TRUE(waitFor([&] { return aboutOf(k) == nullptr && ::IsWindowEnabled(k.dialog); }));
}

TEST(EndToEndAbout, OpensForCommandsWhoseHighBitsAre0x0010) {
    struct Case {
        WPARAM command;
        bool opens;
    };
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    // Windows uses the low four bits of a system command itself, so they must not count: 0x001F
    // without them is 0x0010 and opens the box, while 0x000F gives 0 and 0x0020 stays as it is.
    for (const Case c : {Case{0x0010, true}, Case{0x0011, true}, Case{0x001F, true}, Case{0x000F, false},
                         Case{0x0020, false}}) {
        ::PostMessageW(k.dialog, WM_SYSCOMMAND, c.command, 0);
        if (c.opens) {
            HWND about = waitForAbout(k);
            EXPECT_NE(about, nullptr) << c.command;
            ::PostMessageW(about, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(waitFor([&] { return aboutOf(k) == nullptr; })) << c.command;
        } else {
            ::Sleep(500);
            // A box that should not come can't be polled for, so this looks once after a fixed
            // pause.
            EXPECT_EQ(aboutOf(k), nullptr) << c.command;
        }
    }
    EXPECT_FALSE(k.ended(0));
}

TEST(EndToEndAbout, EveryCloserClosesItAndTheMainDialogIsUnchanged) {
    struct Way {
        const char* name;
        void (*act)(HWND about);
    };
    // The keyboard ways ignore the handle, since keys go to whatever has the focus.
    const Way ways[] = {
        {"OK by mouse", [](HWND about) { EXPECT_TRUE(clickWindow(::GetDlgItem(about, IDOK))); }},
        {"Enter", [](HWND) { pressKeys({VK_RETURN}); }},
        {"Esc", [](HWND) { pressKeys({VK_ESCAPE}); }},
        {"Alt+F4",
         [](HWND) {
             pressKeys({VK_MENU, VK_F4});
         }},
        {"close button", [](HWND about) { ::PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    Kelvane k;
    ASSERT_NE(k.dialog, nullptr);
    k.setText(kSecondsEdit, L"1203990000.7");
    EXPECT_TRUE(clickWindow(k.item(kCeilCheck)));
    // The conversion below must see the box ticked, so the click has to have taken effect first.
    ASSERT_TRUE(waitFor([&] { return k.ceilTicked(); }));
    EXPECT_TRUE(clickWindow(k.item(kConvertButton)));
    const std::wstring line = expectedLine(L"1203990000.7", true);
    ASSERT_TRUE(waitFor([&] { return k.text(kResultEdit) == line; }));
    HWND previous = nullptr;
    for (const Way& way : ways) {
        ::PostMessageW(k.dialog, WM_SYSCOMMAND, 0x0010, 0);
        HWND about = waitForAbout(k);
        ASSERT_NE(about, nullptr) << way.name;
        EXPECT_NE(about, previous) << "a fresh box each time";
        previous = about;
        // Without this wait a key could still reach the main dialog, where Esc ends the program.
        ASSERT_TRUE(waitFor([&] { return k.focus() == ::GetDlgItem(about, IDOK); })) << way.name;
        // The disabled main dialog takes no click.
        k.setText(kResultEdit, L"unchanged");
        // Had the button taken the click, the conversion would have replaced "unchanged" in the
        // result box.
        EXPECT_TRUE(clickWindow(k.item(kConvertButton), false));
        ::Sleep(300);
        EXPECT_EQ(k.text(kResultEdit), L"unchanged") << way.name;
        // Messages reach a disabled window's controls although input does not, so the line can be
        // put back for the comparison after the box has closed.
        k.setText(kResultEdit, line.c_str());
        way.act(about);
        EXPECT_TRUE(waitFor([&] { return aboutOf(k) == nullptr && ::IsWindowEnabled(k.dialog); }))
            << way.name;
        EXPECT_EQ(k.text(kSecondsEdit), L"1203990000.7") << way.name;
        EXPECT_EQ(k.text(kResultEdit), line) << way.name;
        EXPECT_TRUE(k.ceilTicked()) << way.name;
        // The same keys end the program when the main dialog gets them; here they may close only
        // the box.
        EXPECT_FALSE(k.ended(0)) << way.name;
    }
    ::PostMessageW(k.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(k.ended()) << "SC_CLOSE still ends the program";
}

}  // namespace
