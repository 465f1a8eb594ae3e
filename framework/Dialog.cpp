// CDialog: a modal dialog from a template of the resource module.
#include "Dialog.h"

#include <exception>

#include "WinApp.h"

namespace {

// The start of an extended dialog template, as far as positioning needs it.
#pragma pack(push, 1)
struct DialogTemplateExHead {
    WORD dlgVer;
    // In a classic template these two bytes are the high half of the style, so reading them
    // through this struct works for both layouts; 0xFFFF marks the extended one.
    WORD signature;
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
    WORD cDlgItems;
    short x;
    short y;
};
#pragma pack(pop)

// Messages whose dialog-procedure result is the value itself, not a flag.
bool returnsValueDirectly(UINT message) {
    // For these messages the system takes the dialog procedure's return value as the answer and
    // ignores DWLP_MSGRESULT.
    return message == WM_QUERYDRAGICON || message == WM_INITDIALOG ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent) {}

// Empty: everything goes on to the base map.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
    HINSTANCE module = AfxGetResourceHandle();
    // The template is read here only to decide on centring; DialogBoxParamW loads it again by the
    // same id.
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(m_nIDTemplate), MAKEINTRESOURCEW(5));
    const HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const auto* head =
        static_cast<const DialogTemplateExHead*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    if (head == nullptr) {
        return -1;
    }
    // Placed by the framework when the template leaves it open.
    const DWORD placing = DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN;
    const bool extended = head->signature == 0xFFFF;
    const DWORD style = extended ? head->style : reinterpret_cast<const DLGTEMPLATE*>(head)->style;
    const short x = extended ? head->x : reinterpret_cast<const DLGTEMPLATE*>(head)->x;
    const short y = extended ? head->y : reinterpret_cast<const DLGTEMPLATE*>(head)->y;
    // A template at 0,0 with none of the placing styles gets centred; one at 10,0 stays where it
    // asks to be.
    m_center = x == 0 && y == 0 && (style & placing) == 0;

    // An explicit parent wins, then the application's main window. A dialog that is itself the
    // main window is excluded, as it cannot own itself.
    HWND owner = nullptr;
    if (m_pParentWnd != nullptr) {
        owner = m_pParentWnd->m_hWnd;
    } else if (CWinApp* app = AfxGetApp();
               app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this) {
        owner = app->m_pMainWnd->m_hWnd;
    }
    // Blocks until EndDialog. The object travels as the init parameter, which DialogProc picks up
    // in WM_INITDIALOG.
    return ::DialogBoxParamW(module, MAKEINTRESOURCEW(m_nIDTemplate), owner, &CDialog::DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

CDialog* CDialog::FromDialogHandle(HWND hwnd) {
    // DWLP_USER is read as a CDialog only when the window runs our procedure; in another dialog
    // that slot may hold anything.
    if (hwnd == nullptr ||
        ::GetWindowLongPtrW(hwnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&CDialog::DialogProc)) {
        return nullptr;
    }
    return reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    // A FALSE from UpdateData keeps the dialog open.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint() {
    // Default only sets a flag. HandleMessage sees it after the handler returns and answers FALSE,
    // and the system then does its own painting.
    Default();
}

void CDialog::OnSysCommand(UINT, LPARAM) {
    Default();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The one place where the object meets its window: the init parameter,
    // kept in DWLP_USER until WM_NCDESTROY.
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        // Set before HandleMessage runs, because OnInitDialog and CenterWindow work through
        // m_hWnd.
        self->m_hWnd = hwnd;
    } else {
        self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages such as WM_SETFONT come before WM_INITDIALOG, when no object is stored yet; they
    // get default processing.
    if (self == nullptr) {
        return FALSE;
    }
    INT_PTR result = FALSE;
    // No exception crosses into the system.
    try {
        result = self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        if (CWinApp* app = AfxGetApp(); app != nullptr) {
            const MSG msg{
                .hwnd = hwnd, .message = message, .wParam = wParam, .lParam = lParam, .time = 0, .pt = {}};
            // The report itself may fail (out of memory); that stays here too.
            try {
                app->ProcessWndProcException(std::current_exception(), &msg);
            } catch (...) {
            }
        }
        // After a failed WM_INITDIALOG, TRUE lets the system set the default focus; for other
        // messages FALSE leaves the work to DefDlgProc.
        result = message == WM_INITDIALOG ? TRUE : FALSE;
    }
    // Detach only after the handlers have run, so that they still have a valid handle during this
    // last message.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        // The object may outlive its window, so the application must stop using it as an owner for
        // boxes and dialogs.
        if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == self) {
            app->m_pMainWnd = nullptr;
        }
    }
    return result;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const BOOL focusDefault = OnInitDialog();
            // Centring follows OnInitDialog so that a size changed there is taken into account.
            if (m_center) {
                CenterWindow();
            }
            return focusDefault;
        }
        case WM_HELP:
            return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
        default:
            break;
    }

    // A handler can send messages that re-enter this function. Saving the flag keeps an inner
    // message's request for default processing from being taken for the outer one's.
    const bool savedDefault = m_defaultRequested;
    m_defaultRequested = false;
    LRESULT value = 0;
    // A wParam of 0x00000001 gives code 0 and id 1, which is BN_CLICKED for IDOK.
    const UINT code = message == WM_COMMAND ? HIWORD(wParam) : 0;
    const UINT id = message == WM_COMMAND ? LOWORD(wParam) : 0;
    bool handled = DispatchEntry(message, code, id, wParam, lParam, &value);
    // The dialog's own map comes first, so an entry for IDOK or IDCANCEL there replaces OnOK or
    // OnCancel. Other commands go on to the application's map, which is how the ID_HELP sent by
    // OnHelpInfo can reach it when this dialog is the main window.
    if (!handled && message == WM_COMMAND) {
        handled = true;
        if (id == IDOK && code == BN_CLICKED) {
            OnOK();
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            OnCancel();
        } else if (CWinApp* app = AfxGetApp(); app == nullptr || !app->OnCmdMsg(id, code)) {
            handled = false;
        }
    }
    const bool wantsDefault = m_defaultRequested;
    m_defaultRequested = savedDefault;
    // A handler that ran but called Default counts as unhandled here, and its value is dropped.
    if (!handled || wantsDefault) {
        return FALSE;  // DefDlgProc does the default processing
    }
    // Otherwise the value goes into DWLP_MSGRESULT, and TRUE tells the system to use it.
    if (returnsValueDirectly(message)) {
        return value;
    }
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, value);
    return TRUE;
}

void CDialog::CenterWindow() {
    // Over a visible owner, otherwise in the work area of the nearest monitor.
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A minimised owner has no useful rectangle to centre over.
    const bool overOwner = owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner);
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO), .rcMonitor = {}, .rcWork = {}, .dwFlags = 0};
    ::GetMonitorInfoW(::MonitorFromWindow(overOwner ? owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT area = monitor.rcWork;
    RECT around = area;
    if (overOwner) {
        ::GetWindowRect(owner, &around);
    }
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    // With an owner from 100 to 500 and a width of 200, x is 300 - 100 = 200.
    int x = (around.left + around.right) / 2 - width / 2;
    int y = (around.top + around.bottom) / 2 - height / 2;
    // Keep it inside the work area.
    if (x + width > area.right) x = area.right - width;
    // The left edge is checked after the right so that it wins when the dialog is too wide: in an
    // area from 0 to 800, a width of 1000 gives -200, then 0. Top and bottom follow the same
    // order.
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
