// Long use of the real dialogs in one process: results stay right and the
// process's private memory stays flat.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "KelvaneDlg.h"
#include "convert/timestamp.h"
#include "harness.h"
#include "resource.h"

namespace kelvane::test {
namespace {

// Runs the real dialogs for a long time and checks results, memory and speed. Two tests read the
// process's private memory once after a short warm-up and once at the end, and allow 64 KB of
// growth between the readings. Their steps are all built before the dialog opens, so building them
// does not count as growth. The third converts one very long text and limits the time it takes. As
// in the other dialog tests, the script must exist before DoModal, whose loop runs its steps.
SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// GDI and USER objects where the system counts them (Wine does not).
std::string guiObjects() {
    const DWORD gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    if (gdi == 0 && user == 0) {
        return "GDI/USER objects: not counted by this system";
    }
    return "GDI objects " + std::to_string(gdi) + ", USER objects " + std::to_string(user);
}

class Soak : public ::testing::Test {
protected:
    // Registers the object before its window exists; DoModal creates the window later.
    void SetUp() override { app().m_pMainWnd = &dialog; }
    // Clears the shared pointer while the dialog member still exists.
    void TearDown() override { app().m_pMainWnd = nullptr; }
    HWND item(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }

    CKelvaneDlg dialog;
};

TEST_F(Soak, TenThousandConversions) {
    constexpr int kBatches = 100, kPerBatch = 100;
    SIZE_T first = 0, last = 0;
    int wrong = 0, done = 0;
    std::vector<ModalScript::Step> steps;
    for (int batch = 0; batch < kBatches; ++batch) {
        // One step does a whole batch of 100; between batches the dialog's loop can handle its
        // other messages.
        steps.push_back(once([&, batch] {
            for (int i = batch * kPerBatch; i < (batch + 1) * kPerBatch; ++i) {
                // Each round has its own text: i = 1 gives "1203997919.1" and i = 9999 gives
                // "1283172081.999". The whole part stays within int, and the fraction has no
                // leading zeros.
                const std::wstring text =
                    std::to_wstring(1203990000 + i * 7919) + L"." + std::to_wstring(i % 1000);
                ::SetWindowTextW(item(IDC_SECONDS_EDIT), text.c_str());
                ::SendMessageW(item(IDC_CONVERT_BUTTON), BM_CLICK, 0, 0);
                // Reads the box instead of tracking it; the toggle at the end of each round makes
                // conversions alternate between the two settings.
                const bool ceil = ::SendMessageW(item(IDC_CEIL_CHECK), BM_GETCHECK, 0, 0) == BST_CHECKED;
                if (windowText(item(IDC_RESULT_EDIT)) != expectedLine(text, ceil)) {
                    ++wrong;
                }
                ::SendMessageW(item(IDC_CEIL_CHECK), BM_CLICK, 0, 0);  // toggles, as a click does
                ++done;
            }
            // Read after the first batch, so what the process allocates once on first use does not
            // count as growth.
            if (batch == 0) {
                first = privateBytes();
            }
            if (batch == kBatches - 1) {
                last = privateBytes();
            }
        }));
    }
    steps.push_back(once([&] { dialog.EndDialog(IDOK); }));
    ModalScript script(std::move(steps));
    dialog.DoModal();
    EXPECT_EQ(done, kBatches * kPerBatch);
    EXPECT_EQ(wrong, 0);
    std::cout << "private bytes after 100 conversions " << first << ", after 10000 " << last << "; "
              << guiObjects() << "\n";
    RecordProperty("private_bytes_first", std::to_string(first));
    RecordProperty("private_bytes_last", std::to_string(last));
    // 65,536 bytes over the remaining 9,900 conversions is less than 7 bytes each; losing 16 bytes
    // per conversion would add 158,400 and fail.
    EXPECT_LE(last, first + 64 * 1024) << "memory grows with use";
}

TEST_F(Soak, TwoHundredAboutBoxes) {
    constexpr int kOpenings = 200;
    SIZE_T first = 0, last = 0;
    int opened = 0;
    std::vector<ModalScript::Step> steps;
    for (int n = 0; n < kOpenings; ++n) {
        // Does not return until the box closes, so the next steps run inside the box's loop.
        steps.push_back(once([&] { ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }));
        steps.push_back([&] {
            HWND about = findDialog(L"About Kelvane");
            if (about == nullptr) {
                return false;
            }
            // Reached once per box, because the script moves on as soon as this step returns true.
            ++opened;
            ::PostMessageW(about, WM_COMMAND, IDOK, 0);
            return true;
        });
        steps.push_back([&, n] {
            // Waits until the box is gone, so it is neither measured nor found again by the next
            // round.
            if (findDialog(L"About Kelvane") != nullptr) {
                return false;
            }
            // The tenth box is the warm-up; the other 190 may add 64 KB together, about 344 bytes
            // each.
            if (n == 9) {
                first = privateBytes();
            }
            if (n == kOpenings - 1) {
                last = privateBytes();
            }
            return true;
        });
    }
    steps.push_back(once([&] { dialog.EndDialog(IDOK); }));
    ModalScript script(std::move(steps));
    dialog.DoModal();
    EXPECT_EQ(opened, kOpenings);
    std::cout << "private bytes after 10 About boxes " << first << ", after 200 " << last << "; "
              << guiObjects() << "\n";
    EXPECT_LE(last, first + 64 * 1024) << "memory grows with use";
}

// Wine's edit control takes time quadratic in the length to take a text
// (0.35 s for 20,000 characters, 6.6 s for 80,000 here), so under Wine the
// default is 40,000 characters; KELVANE_SOAK_TEXT=1000000 asks for 1 MB.
TEST_F(Soak, LongTextConvertsAndTheDialogStaysResponsive) {
    const char* asked = std::getenv("KELVANE_SOAK_TEXT");
    const std::size_t size = asked != nullptr ? std::stoul(asked) : 40'000;
    // The leading number has 14 characters and nines fill the rest, so the text is exactly size
    // long. The subtraction is unsigned, so size must be at least 14.
    const std::wstring text = L"1203990000.123" + std::wstring(size - 14, L'9');
    ModalScript script(
        {once([&] {
             const auto set = std::chrono::steady_clock::now();
             ::SetWindowTextW(item(IDC_SECONDS_EDIT), text.c_str());
             std::cout << "setting took "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - set)
                              .count()
                       << " ms\n";
             // Shows that the edit control took the whole text, without which the timing below
             // would mean little.
             EXPECT_EQ(::GetWindowTextLengthW(item(IDC_SECONDS_EDIT)), static_cast<int>(size));
             const auto start = std::chrono::steady_clock::now();
             ::SendMessageW(item(IDC_CONVERT_BUTTON), BM_CLICK, 0, 0);
             // Taken before the result is read and compared, so only the click is timed.
             const auto took = std::chrono::steady_clock::now() - start;
             // False because the box starts unticked and no step ticks it.
             EXPECT_EQ(windowText(item(IDC_RESULT_EDIT)), expectedLine(text, false));
             EXPECT_LT(took, std::chrono::milliseconds(500));
             std::cout << size << " characters converted in "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
         }),
         once([&] { ::PostMessageW(dialog.m_hWnd, WM_NULL, 0, 0); }), once([&] { dialog.EndDialog(IDOK); })});
    const auto start = std::chrono::steady_clock::now();
    dialog.DoModal();
    EXPECT_TRUE(script.finished());
    // Covers the whole run: opening the dialog, setting the text, converting it and closing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace kelvane::test
