// The main dialog and the About box, run in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AboutDlg.h"
#include "KelvaneDlg.h"
#include "convert/timestamp.h"
#include "harness.h"
#include "resource.h"

namespace kelvane::test {
namespace {

// Drives the real main dialog and its About box with window messages and checks what the controls
// then show. The fixture holds one dialog and makes it the application's main window for the
// length of a test. Its tests build a ModalScript first and then call DoModal, whose message loop
// delivers the timer ticks that run the steps; the last step ends the dialog so that DoModal
// returns. Steps capture locals by reference, which works because they run before DoModal returns.
// The two tests without the fixture call static functions of CKelvaneDlg directly.
class MainDialog : public ::testing::Test {
protected:
    // Stores only the object's address; the window itself does not exist until DoModal creates it.
    void SetUp() override { app().m_pMainWnd = &dialog; }
    // The application object outlives the fixture, so the pointer has to go before the dialog
    // member is destroyed.
    void TearDown() override { app().m_pMainWnd = nullptr; }

    // Looks the control up on each call, since m_hWnd is null until the dialog is open; use it and
    // the helpers below from script steps.
    HWND item(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
    std::wstring text(int id) const { return windowText(item(id)); }
    void setText(int id, const std::wstring& value) const { ::SetWindowTextW(item(id), value.c_str()); }
    // SendMessage returns after the button has notified the dialog and the handler has run, so the
    // result can be read on the next line.
    void click() const { ::SendMessageW(item(IDC_CONVERT_BUTTON), BM_CLICK, 0, 0); }

    CKelvaneDlg dialog;
};

TEST_F(MainDialog, OpensWithTheSampleAndFocusInTheInputBox) {
    ModalScript script({once([&] {
        const std::wstring sample = text(IDC_SECONDS_EDIT);
        const auto point = sample.find(L'.');
        ASSERT_NE(point, std::wstring::npos) << std::string(sample.begin(), sample.end());
        EXPECT_EQ(sample.find_first_not_of(L"0123456789."), std::wstring::npos);
        // The digits after the point are read as a whole number: a sample ending in ".123" gives
        // 123.
        EXPECT_LE(std::stoi(sample.substr(point + 1)), 998);
        EXPECT_EQ(text(IDC_RESULT_EDIT), L"");
        EXPECT_EQ(::SendMessageW(item(IDC_CEIL_CHECK), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(::GetFocus(), item(IDC_SECONDS_EDIT));
        EXPECT_EQ(::SendMessageW(dialog.m_hWnd, WM_GETICON, ICON_BIG, 0),
                  reinterpret_cast<LRESULT>(dialog.m_hIcon));
        EXPECT_EQ(::SendMessageW(dialog.m_hWnd, WM_GETICON, ICON_SMALL, 0),
                  reinterpret_cast<LRESULT>(dialog.m_hIcon));
        EXPECT_EQ(::SendMessageW(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0),
                  reinterpret_cast<LRESULT>(dialog.m_hIcon));
        dialog.EndDialog(IDOK);
    })});
    dialog.DoModal();
    // The checks sit in a step, so a dialog that failed to open or closed early would skip them;
    // this line catches that.
    EXPECT_TRUE(script.finished());
}

TEST_F(MainDialog, ConvertShowsTheLineForTextAndCeil) {
    // Covers a plain value, no text, a negative one, a larger fraction, full-width digits and 5000
    // digits in a row.
    const std::wstring texts[] = {
        L"1203990000.123", L"", L"-5.25", L"1203990000.7", L"\uFF11\uFF12\uFF13.5", std::wstring(5000, L'7')};
    ModalScript script({once([&] {
        for (const std::wstring& input : texts) {
            // BM_SETCHECK sets the box without notifying the dialog, so the click alone triggers
            // the conversion.
            for (bool ceil : {false, true}) {
                ::SendMessageW(item(IDC_CEIL_CHECK), BM_SETCHECK, ceil ? BST_CHECKED : BST_UNCHECKED, 0);
                setText(IDC_SECONDS_EDIT, input);
                click();
                EXPECT_EQ(text(IDC_RESULT_EDIT), expectedLine(input, ceil));
                // Converting must leave both inputs, the text and the tick, as they were.
                EXPECT_EQ(text(IDC_SECONDS_EDIT), input);
                EXPECT_EQ(::SendMessageW(item(IDC_CEIL_CHECK), BM_GETCHECK, 0, 0),
                          ceil ? BST_CHECKED : BST_UNCHECKED);
            }
        }
        // Ticking alone changes nothing until the next click.
        setText(IDC_SECONDS_EDIT, L"1203990000.7");
        ::SendMessageW(item(IDC_CEIL_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
        click();
        const std::wstring before = text(IDC_RESULT_EDIT);
        ::SendMessageW(item(IDC_CEIL_CHECK), BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_EQ(text(IDC_RESULT_EDIT), before);
        dialog.EndDialog(IDOK);
    })});
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
}

TEST_F(MainDialog, SystemMenuEndsWithTheAboutEntry) {
    ModalScript script({once([&] {
        // FALSE returns the window's current menu; TRUE would reset it and drop the added entries.
        HMENU menu = ::GetSystemMenu(dialog.m_hWnd, FALSE);
        const int count = ::GetMenuItemCount(menu);
        // Positions count from zero: with 9 items the separator is at 7 and the About entry at 8.
        ASSERT_GE(count, 2);
        MENUITEMINFOW separator{};
        separator.cbSize = sizeof(MENUITEMINFOW);
        separator.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator);
        EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
        wchar_t label[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(count - 1), label, 64, MF_BYPOSITION);
        EXPECT_STREQ(label, L"&About Kelvane...");
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        dialog.EndDialog(IDOK);
    })});
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
}

TEST(AboutEntry, NothingIsAppendedWithoutString101) {
    // A module without a string table stands in for the resources.
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring other(self);
    // Keeps the folder with its backslash and swaps the file name, so kelvane-convert.exe must lie
    // beside the test program.
    other = other.substr(0, other.find_last_of(L'\\') + 1) + L"kelvane-convert.exe";
    // Loading as a data file gives access to resources without running any code of the module.
    HMODULE bare = ::LoadLibraryExW(other.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(bare, nullptr);
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"first");
    // The resource handle is shared by the whole process, so it is set back to null before the
    // second append, which is expected to find its string.
    AfxSetResourceHandle(bare);
    CMenu wrapper(menu);
    CKelvaneDlg::AppendAboutEntry(&wrapper);
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(::GetMenuItemCount(menu), 1);
    // The same call now adds two items, a separator and the entry, so the count goes from 1 to 3.
    CKelvaneDlg::AppendAboutEntry(&wrapper);
    EXPECT_EQ(::GetMenuItemCount(menu), 3);
    CKelvaneDlg::AppendAboutEntry(nullptr);
    ::DestroyMenu(menu);
    ::FreeLibrary(bare);
}

TEST_F(MainDialog, AboutOpensForItsCommandRangeOnly) {
    struct Case {
        WPARAM command;
        bool opens;
    };
    // Masking with 0xFFF0 gives 0x0010 for exactly the cases that open: 0x001F and 0x10010 both
    // become 0x0010, while 0x000F becomes 0 and 0x0020 stays.
    const Case cases[] = {{0x0010, true},  {0x0011, true},  {0x001F, true},
                          {0x000F, false}, {0x0020, false}, {0x10010, true}};
    int opened = 0;
    std::vector<ModalScript::Step> steps;
    for (const Case c : cases) {
        // The case is captured by value because the loop variable is gone by the time the step
        // runs.
        steps.push_back(once([&, c] {
            // Opens a nested loop when it opens the box; the steps after it run there.
            ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, c.command, 0);
        }));
        if (c.opens) {
            // Returns false until the box is visible, so the script retries it on each tick.
            steps.push_back([&] { return findDialog(L"About Kelvane") != nullptr; });
            steps.push_back(once([&] {
                HWND about = findDialog(L"About Kelvane");
                ++opened;
                EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd));
                EXPECT_EQ(::GetWindow(about, GW_OWNER), dialog.m_hWnd);
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(about, IDOK));
                RECT outer{}, inner{};
                ::GetWindowRect(dialog.m_hWnd, &outer);
                ::GetWindowRect(about, &inner);
                // Compares midpoints; halving an odd sum drops half a pixel, hence the tolerance
                // of 1.
                EXPECT_NEAR((outer.left + outer.right) / 2, (inner.left + inner.right) / 2, 1);
                EXPECT_NEAR((outer.top + outer.bottom) / 2, (inner.top + inner.bottom) / 2, 1);
                ::PostMessageW(about, WM_COMMAND, IDOK, 0);
            }));
            // Waits for the owner to be enabled again as well, so the next case starts from the
            // same state.
            steps.push_back(
                [&] { return findDialog(L"About Kelvane") == nullptr && ::IsWindowEnabled(dialog.m_hWnd); });
        } else {
            steps.push_back(once([&] { EXPECT_EQ(findDialog(L"About Kelvane"), nullptr); }));
        }
    }
    steps.push_back(once([&] { dialog.EndDialog(IDOK); }));
    ModalScript script(std::move(steps));
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(opened, 4);
}

TEST_F(MainDialog, HelpInTheAboutBoxAsksForItsContext) {
    // The reference stays bound to the harness's list, so the polling step below sees requests as
    // they arrive.
    auto& requests = recordHelpRequests(TRUE);
    ModalScript script({once([&] { ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }),
                        [&] { return findDialog(L"About Kelvane") != nullptr; },
                        once([&] { pressKeys({VK_F1}); }), [&] { return !requests.empty(); },
                        once([&] { ::PostMessageW(findDialog(L"About Kelvane"), WM_COMMAND, IDCANCEL, 0); }),
                        [&] { return findDialog(L"About Kelvane") == nullptr; },
                        once([&] { dialog.EndDialog(IDOK); })});
    dialog.DoModal();
    ASSERT_EQ(requests.size(), 1u);
    // The main dialog's context is 0x20066, so this value shows that the box answered and not its
    // owner.
    EXPECT_EQ(requests[0].context, 0x20064u);
}

// Texts of static controls that do not fit are cut off without a sign.
std::vector<std::wstring> staticTextsThatDoNotFit(HWND dialogWindow) {
    // Walks the direct children and measures each label on one line against the control's client
    // area.
    std::vector<std::wstring> cut;
    for (HWND child = ::GetWindow(dialogWindow, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        const std::wstring label = windowText(child);
        if (std::wstring(className) != L"Static" || label.empty()) {
            continue;
        }
        RECT client{}, needed{};
        ::GetClientRect(child, &client);
        HDC dc = ::GetDC(child);
        // A fresh device context holds the system font, so the control's own font is selected
        // before measuring, and the old one is put back before release.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        ::DrawTextW(dc, label.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // Both rectangles start at 0,0, so right and bottom are width and height: a text 120 wide
        // in a control 118 wide is listed.
        if (needed.right > client.right || needed.bottom > client.bottom) {
            cut.push_back(label);
        }
    }
    return cut;
}

TEST_F(MainDialog, EveryStaticTextFitsItsControl) {
    ModalScript script({once([&] {
                            EXPECT_EQ(staticTextsThatDoNotFit(dialog.m_hWnd), std::vector<std::wstring>{});
                            ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
                        }),
                        [&] { return findDialog(L"About Kelvane") != nullptr; }, once([&] {
                            HWND about = findDialog(L"About Kelvane");
                            EXPECT_EQ(staticTextsThatDoNotFit(about), std::vector<std::wstring>{});
                            ::PostMessageW(about, WM_COMMAND, IDOK, 0);
                        }),
                        [&] { return findDialog(L"About Kelvane") == nullptr; },
                        once([&] { dialog.EndDialog(IDOK); })});
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
}

TEST(MinimisedIcon, OriginTruncatesTowardZero) {
    struct Case {
        int client;
        int expected;
    };
    // The values follow (client - 32 + 1) / 2 with C++ division: 37 gives 6 / 2 = 3, 30 gives -1 /
    // 2 = 0 and 0 gives -31 / 2 = -15. A right shift would round down instead, to -1 and -16 for
    // the last two.
    for (const Case c : {Case{36, 2}, Case{37, 3}, Case{30, 0}, Case{29, -1}, Case{32, 0}, Case{0, -15}}) {
        EXPECT_EQ(CKelvaneDlg::IconOrigin(c.client, 32), c.expected) << c.client;
    }
}

}  // namespace
}  // namespace kelvane::test
