// CKelvaneDlg: the main dialog, seconds text in, local time line out.
#include "KelvaneDlg.h"

#include "AboutDlg.h"
#include "convert/sample.h"
#include "convert/timestamp.h"
#include "resource.h"

namespace {

// Shows the main dialog and passes text between its controls and the conversion functions.
// OnInitDialog fills the input box with a sample, and each press of the button reads the box and
// the check box afresh, so no result or input is kept between presses. The two helpers at the top
// cross between the dialog's wide strings and the converter's UTF-16 by reinterpreting the units,
// which holds only while both have the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

// The view owns nothing, so the CString must outlive it; in the button handler the local text
// lasts through the whole conversion call.
std::u16string_view asUtf16(const CString& text) {
    return {reinterpret_cast<const char16_t*>(text.str().data()), text.str().size()};
}

CString asWide(const std::u16string& text) {
    return CString(std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CKelvaneDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_CONVERT_BUTTON, OnBnClickedConvertButton)
END_MESSAGE_MAP()

CKelvaneDlg::CKelvaneDlg() : CDialog(IDD_MAIN_DIALOG), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {}

void CKelvaneDlg::AppendAboutEntry(CMenu* systemMenu) {
    if (systemMenu == nullptr) {
        return;
    }
    CString text;
    text.LoadString(IDS_ABOUTBOX);
    if (!text.IsEmpty()) {
        systemMenu->AppendMenu(MF_SEPARATOR);
        systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, text);
    }
}

BOOL CKelvaneDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // FALSE asks for this window's own copy of the system menu, which may be changed; TRUE would
    // reset it.
    AppendAboutEntry(GetSystemMenu(FALSE));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    GetDlgItem(IDC_SECONDS_EDIT)->SetWindowText(asWide(kelvane::formatSampleTimestamp()));
    return TRUE;  // focus to the first tab stop, the input box
}

void CKelvaneDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x0012
    // still compares equal to 0x0010.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CKelvaneDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cx = ::GetSystemMetrics(SM_CXICON);
        const int cy = ::GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        dc.DrawIcon(IconOrigin(rect.right - rect.left, cx), IconOrigin(rect.bottom - rect.top, cy), m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CKelvaneDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

void CKelvaneDlg::OnBnClickedConvertButton() {
    CString text;
    GetDlgItem(IDC_SECONDS_EDIT)->GetWindowText(text);
    const bool ceil = GetDlgItem(IDC_CEIL_CHECK)->SendMessage(BM_GETCHECK) == BST_CHECKED;
    GetDlgItem(IDC_RESULT_EDIT)->SetWindowText(asWide(kelvane::convertTimestampText(asUtf16(text), ceil)));
}
