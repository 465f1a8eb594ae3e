// CWinApp: the application object, its start-up, help and error reports.
#include "WinApp.h"

#include <new>
#include <stdexcept>

#include "Dialog.h"
#include "String.h"

namespace {

// Set by the CWinApp constructor, so the application object must exist before AfxWinMain looks for
// it.
CWinApp* currentApp = nullptr;
// Null stands for the executable itself.
HINSTANCE resourceModule = nullptr;

BOOL systemHelpEngine(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data) {
    return ::WinHelpW(owner, file, command, data);
}
AfxHelpEngine helpEngine = &systemHelpEngine;

}  // namespace

AfxHelpEngine AfxSetHelpEngine(AfxHelpEngine engine) {
    const AfxHelpEngine previous = helpEngine;
    // Null brings the system engine back, so the pointer can be called without a check.
    helpEngine = engine != nullptr ? engine : &systemHelpEngine;
    return previous;
}

CWinApp* AfxGetApp() {
    return currentApp;
}

HINSTANCE AfxGetResourceHandle() {
    return resourceModule != nullptr ? resourceModule : ::GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE module) {
    resourceModule = module;
}

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName != nullptr) {
        m_appName = appName;
        // The m_psz pointers look into the strings this object owns, so each must be set again
        // whenever its string changes.
        m_pszAppName = m_appName.c_str();
        m_appNameGiven = true;
    }
    currentApp = this;
}

CWinApp::~CWinApp() {
    // If another application object was constructed later, it stays registered.
    if (currentApp == this) {
        currentApp = nullptr;
    }
}

// Empty: everything goes on to the base map.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

// Language satellite libraries are not supported: resources stay in the
// executable.
BOOL CWinApp::InitInstance() {
    return TRUE;
}

// No recent-file list and no print set-up: nothing to save.
int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetRegistryKey(const wchar_t* key) {
    m_registryKey = key != nullptr ? key : L"";
    m_pszRegistryKey = m_registryKey.c_str();
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

void CWinApp::InitNamesFromModule(const wchar_t* modulePath) {
    const std::wstring path = modulePath;
    // A name given to the constructor wins, then the title string, then the file name:
    // C:\Tools\conv.exe gives conv.
    if (!m_appNameGiven) {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE)) {
            m_appName = title.str();
        } else {
            // The file name without directory and extension.
            const std::size_t slash = path.find_last_of(L"\\/");
            std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
            const std::size_t dot = name.rfind(L'.');
            m_appName = dot == std::wstring::npos ? name : name.substr(0, dot);
        }
        m_pszAppName = m_appName.c_str();
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.rfind(L'.');
    // A dot in a directory name is no extension: C:\v1.2\conv becomes C:\v1.2\conv.HLP, while
    // C:\Tools\conv.exe becomes C:\Tools\conv.HLP.
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    m_helpFilePath = (hasExtension ? path.substr(0, dot) : path) + L".HLP";
    m_pszHelpFilePath = m_helpFilePath.c_str();
}

void CWinApp::OnHelp() {
    // F1 while the failure box shows asks for nothing more.
    if (m_helpFailureShown) {
        return;
    }
    HWND focus = ::GetFocus();
    // The focus is usually on a control, so climb to its top-level window, which is the one that
    // may be a dialog.
    HWND top = focus != nullptr ? ::GetAncestor(focus, GA_ROOT) : ::GetActiveWindow();
    if (top == nullptr && m_pMainWnd != nullptr) {
        top = m_pMainWnd->m_hWnd;
    }
    const CDialog* dialog = CDialog::FromDialogHandle(top);
    // Template 102 asks for context 0x20000 + 102 = 0x20066; a window that is no CDialog asks for
    // the bare base.
    const DWORD context = HID_BASE_RESOURCE + (dialog != nullptr ? dialog->m_nIDHelp : 0);
    if (!helpEngine(top, m_pszHelpFilePath, HELP_CONTEXT, context)) {
        CString text;
        text.LoadString(AFX_IDP_FAILED_TO_LAUNCH_HELP);
        // MessageBoxW runs its own message loop, so another help command can arrive before it
        // returns; the flag stops a second box.
        m_helpFailureShown = true;
        ::MessageBoxW(top, text, m_pszAppName, MB_OK | MB_ICONEXCLAMATION);
        m_helpFailureShown = false;
    }
}

void CWinApp::ProcessWndProcException(std::exception_ptr error, const MSG* msg) {
    UINT textId = AFX_IDP_INTERNAL_FAILURE;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. The bad_alloc branch
        // also takes bad_array_new_length, which derives from it.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        textId = AFX_IDP_OUT_OF_MEMORY;
    } catch (...) {
    }
    CString text;
    // If the string is missing, the text is empty and the box still appears.
    text.LoadString(textId);
    HWND owner = msg != nullptr ? msg->hwnd : nullptr;
    if (owner == nullptr && m_pMainWnd != nullptr) {
        owner = m_pMainWnd->m_hWnd;
    }
    ::MessageBoxW(owner, text, m_pszAppName, MB_OK | MB_ICONEXCLAMATION);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 characters and so on. A complete path is shorter, as its terminator is
        // not counted.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Names come first so that InitInstance can already use them.
    app->InitNamesFromModule(path.c_str());
    // FALSE means there is no loop to run, as when a modal dialog was the whole program; the exit
    // code then comes from ExitInstance.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr) {
            ::DestroyWindow(app->m_pMainWnd->m_hWnd);
        }
        return app->ExitInstance();
    }
    // Run calls ExitInstance itself and returns the quit message's code.
    return app->Run();
}
