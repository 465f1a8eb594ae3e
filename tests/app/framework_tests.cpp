// The framework layer: start-up names, modal dialogs, dispatch, help and
// exception reports, run in this process.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework.h"
#include "harness.h"
#include "resource.h"

namespace kelvane::test {
namespace {

// The main template with a handler that throws.
class ThrowingDialog : public CDialog {
public:
    ThrowingDialog() : CDialog(IDD_MAIN_DIALOG) {}
    // Lets the test see that the handler ran again after its first exception.
    int clicks = 0;

protected:
    void OnConvert() {
        // Counted before the throw, or the call would leave no trace here.
        ++clicks;
        throw std::runtime_error("handler failed");
    }
    DECLARE_MESSAGE_MAP()
};

// Messages without an entry here go on to CDialog's map, so the rest of the dialog behaves as
// usual.
BEGIN_MESSAGE_MAP(ThrowingDialog, CDialog)
ON_BN_CLICKED(IDC_CONVERT_BUTTON, OnConvert)
END_MESSAGE_MAP()

// Keeps m_pMainWnd as the test found it.
class Framework : public ::testing::Test {
protected:
    // The tests point the shared application object at local dialogs, which are gone once the test
    // body returns.
    void TearDown() override { app().m_pMainWnd = nullptr; }
};

TEST_F(Framework, NamesComeFromTheExecutablePath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* help;
    };
    // Only the last dot of the file name starts an extension: "two.dots.exe" gives "two.dots", and
    // the dot in the folder "a.b" is left alone when the file has none.
    const Case cases[] = {
        {L"C:\\Program Files\\Kelvane\\Kelvane.exe", L"Kelvane", L"C:\\Program Files\\Kelvane\\Kelvane.HLP"},
        {L"C:\\tools\\Renamed.exe", L"Renamed", L"C:\\tools\\Renamed.HLP"},
        {L"D:\\a.b\\Plain", L"Plain", L"D:\\a.b\\Plain.HLP"},
        {L"D:\\x\\two.dots.exe", L"two.dots", L"D:\\x\\two.dots.HLP"},
    };
    for (const auto& c : cases) {
        app().InitNamesFromModule(c.path);
        EXPECT_STREQ(app().m_pszAppName, c.name);
        EXPECT_STREQ(app().m_pszHelpFilePath, c.help);
    }
    // Puts back the names TestApp starts with; the help tests below expect the file
    // C:\tests\Kelvane.HLP and a message box titled "Kelvane".
    app().InitNamesFromModule(L"C:\\tests\\Kelvane.exe");
}

TEST_F(Framework, RegistryKeyIsKeptNotCreated) {
    const wchar_t* key = L"Software\\Local AppWizard-Generated Applications";
    HKEY opened = nullptr;
    // The key must be absent beforehand, or the same check after SetRegistryKey would prove
    // nothing. As both opens are expected to fail, there is no handle to close.
    ASSERT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
    app().SetRegistryKey(L"Local AppWizard-Generated Applications");
    EXPECT_STREQ(app().m_pszRegistryKey, L"Local AppWizard-Generated Applications");
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
}

TEST_F(Framework, FailedCreationLeavesNothingBehind) {
    {
        CDialog missing(999);
        app().m_pMainWnd = &missing;
        // No script is needed, because DoModal returns -1 at once when the dialog cannot be
        // created.
        EXPECT_EQ(missing.DoModal(), -1);
        EXPECT_EQ(missing.m_hWnd, nullptr);
    }
    // The object is gone, so the main window must be too.
    EXPECT_EQ(app().m_pMainWnd, nullptr);
}

TEST_F(Framework, OkAndCancelEndTheDialog) {
    struct Case {
        WPARAM command;
        INT_PTR result;
    };
    for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        CDialog dialog(IDD_MAIN_DIALOG);
        app().m_pMainWnd = &dialog;
        // Posted, so the step returns before the dialog's loop handles the command. The script is
        // local to the round, which ends it before the next one registers itself.
        ModalScript script({once([&] { ::PostMessageW(dialog.m_hWnd, WM_COMMAND, c.command, 0); })});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(app().m_pMainWnd, nullptr) << "cleared when the main window is destroyed";
    }
}

TEST_F(Framework, CloseFromTheSystemMenuIsCancel) {
    CDialog dialog(IDD_MAIN_DIALOG);
    // Default processing turns SC_CLOSE into WM_CLOSE, which a dialog answers as if Cancel were
    // pressed.
    ModalScript script({once([&] { ::PostMessageW(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); })});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(Framework, MainDialogIsCentredInTheWorkArea) {
    CDialog dialog(IDD_MAIN_DIALOG);
    // Declared outside the step because they are compared after the window is gone.
    RECT window{}, work{};
    ModalScript script({once([&] {
        ::GetWindowRect(dialog.m_hWnd, &window);
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        dialog.EndDialog(IDOK);
    })});
    dialog.DoModal();
    EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(Framework, ExceptionsFromHandlersAreReportedAndTheDialogGoesOn) {
    ThrowingDialog dialog;
    // The list belongs to the shared application object and may hold reports from earlier tests.
    app().reportedExceptions.clear();
    // Sends the dialog what the button would send: control id in the low word, notification code
    // in the high word, and the button's handle.
    const auto click = [&] {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CONVERT_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_CONVERT_BUTTON)));
    };
    // The second click shows that dispatch still works after an exception, and the last step that
    // the window survived both.
    ModalScript script({once(click), once(click), once([&] {
                            EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
                            dialog.EndDialog(IDOK);
                        })});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.clicks, 2);
    EXPECT_EQ(app().reportedExceptions, (std::vector<std::string>{"handler failed", "handler failed"}));
}

// The main template with a handler that makes the standard library fail.
class FailingDialog : public CDialog {
public:
    // Takes a plain function pointer, so the lambdas in the test's table must not capture
    // anything.
    explicit FailingDialog(void (*fail)()) : CDialog(IDD_MAIN_DIALOG), fail_(fail) {}

protected:
    void OnConvert() { fail_(); }
    DECLARE_MESSAGE_MAP()

private:
    void (*fail_)();
};

BEGIN_MESSAGE_MAP(FailingDialog, CDialog)
ON_BN_CLICKED(IDC_CONVERT_BUTTON, OnConvert)
END_MESSAGE_MAP()

// Where an allocation goes, so that the compiler cannot leave it out.
void* volatile keep = nullptr;

TEST_F(Framework, LibraryFailuresInHandlersAreReportedByKind) {
    struct Case {
        const char* name;
        void (*fail)();
        // Whether the report must carry the prefix that TestApp adds for std::bad_alloc and
        // classes derived from it.
        bool outOfMemory;
    };
    // The first two throw std::out_of_range and std::length_error, which are not memory errors.
    // SIZE_MAX / 4 doubles of 8 bytes overflow the byte count, while SIZE_MAX / 2 chars do not and
    // fail in the allocation itself; both end in std::bad_alloc or a class derived from it.
    const Case cases[] = {
        {"substr past the end", [] { (void)std::wstring(L"ab").substr(3); }, false},
        {"vector longer than it can be",
         [] {
             std::vector<int> v;
             v.reserve(v.max_size() + 1);
         },
         false},
        {"array larger than memory", [] { keep = std::allocator<double>().allocate(SIZE_MAX / 4); }, true},
        {"allocation that fails", [] { keep = std::allocator<char>().allocate(SIZE_MAX / 2); }, true},
    };
    for (const Case& c : cases) {
        FailingDialog dialog(c.fail);
        app().reportedExceptions.clear();
        ModalScript script(
            {once([&] {
                 ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CONVERT_BUTTON, BN_CLICKED),
                                reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_CONVERT_BUTTON)));
             }),
             once([&] { dialog.EndDialog(IDOK); })});
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        ASSERT_EQ(app().reportedExceptions.size(), 1u) << c.name;
        const std::string& report = app().reportedExceptions[0];
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(report.rfind("out of memory: ", 0) == 0, c.outOfMemory) << c.name << ": " << report;
    }
}

TEST_F(Framework, HelpAsksForTheFocusedDialogsContext) {
    auto& requests = recordHelpRequests(TRUE);
    CDialog dialog(IDD_MAIN_DIALOG);
    app().m_pMainWnd = &dialog;
    // The polling step waits for the plain F1 request before the combinations are pressed, so none
    // of those can be taken for it.
    ModalScript script({once([&] { ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_SECONDS_EDIT)); }),
                        once([&] { pressKeys({VK_F1}); }), [&] { return !requests.empty(); }, once([&] {
                            pressKeys({VK_SHIFT, VK_F1});
                        }),
                        once([&] {
                            pressKeys({VK_CONTROL, VK_F1});
                        }),
                        once([&] {
                            // The pause in the next step leaves time for an unwanted request to
                            // arrive before the dialog ends and the count is checked.
                            pressKeys({VK_MENU, VK_F1});
                        }),
                        once([] { ::Sleep(200); }), once([&] { dialog.EndDialog(IDOK); })});
    dialog.DoModal();
    ASSERT_EQ(requests.size(), 1u) << "F1 with Shift, Ctrl or Alt asks for nothing";
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[0].context, 0x20066u);
    EXPECT_EQ(requests[0].file, L"C:\\tests\\Kelvane.HLP");
}

TEST_F(Framework, FailedHelpShowsOneMessageBox) {
    // FALSE makes the recording engine report failure for each request.
    auto& requests = recordHelpRequests(FALSE);
    CDialog dialog(IDD_MAIN_DIALOG);
    app().m_pMainWnd = &dialog;
    // Found by one step and used by later ones, so it lives outside them.
    HWND box = nullptr;
    // This send does not return until the box is closed; the steps after it run in the box's own
    // message loop.
    ModalScript script({once([&] { ::SendMessageW(dialog.m_hWnd, WM_HELP, 0, 0); }),  // opens the box
                        [&] { return (box = findDialog(L"Kelvane")) != nullptr; }, once([&] {
                            EXPECT_EQ(windowText(::GetDlgItem(box, 0xFFFF)), L"Failed to launch help.");
                            EXPECT_EQ(::GetWindow(box, GW_OWNER), dialog.m_hWnd);
                            // The owner is disabled while the box shows, but a sent message still
                            // reaches it, which the second WM_HELP relies on.
                            EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd));
                            ::SendMessageW(dialog.m_hWnd, WM_HELP, 0, 0);  // while it shows
                        }),
                        once([&] {
                            // Still one: the second WM_HELP must neither ask the engine again nor
                            // open another box.
                            EXPECT_EQ(requests.size(), 1u);
                            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                        }),
                        [&] { return !::IsWindow(box); }, once([&] { dialog.EndDialog(IDOK); })});
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
}  // namespace kelvane::test
