// CWnd: a C++ object over a window handle, with message-map dispatch.
#include "Wnd.h"

#include <memory>
#include <vector>

#include "WinApp.h"

CWnd::~CWnd() {
    // A main window object that goes before its window (one never created)
    // must not stay reachable.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    // Wrappers of other windows (controls), one per handle; dead ones are
    // dropped now and then. Windows are used from the one user-interface
    // thread only, and a dialog has a handful, so one short list searched
    // in order is enough.
    static std::vector<std::unique_ptr<CWnd>> wrappers;
    for (const auto& wrapper : wrappers) {
        if (wrapper->m_hWnd == hwnd) {
            return wrapper.get();
        }
    }
    if (wrappers.size() >= 64) {
        std::erase_if(wrappers, [](const auto& wrapper) { return !::IsWindow(wrapper->m_hWnd); });
    }
    auto& wrapper = wrappers.emplace_back(std::make_unique<CWnd>());
    wrapper->m_hWnd = hwnd;
    return wrapper.get();
}

void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    std::wstring& buffer = text.str();
    buffer.assign(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    buffer.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    HMENU menu = ::GetSystemMenu(m_hWnd, revert);
    if (menu == nullptr) {
        return nullptr;
    }
    m_systemMenu.emplace(menu);
    return &*m_systemMenu;
}

BOOL CWnd::UpdateData(BOOL) {
    DoDataExchange();
    return TRUE;
}

LRESULT CWnd::Default() {
    m_defaultRequested = true;
    return 0;
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    if ((GetStyle() & WS_CHILD) != 0) {
        return FALSE;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->m_hWnd == nullptr) {
        return FALSE;
    }
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) {
        return TRUE;  // F1 with a modifier does nothing
    }
    ::SendMessageW(app->m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
    return TRUE;
}
