// CWinApp: the application object, its start-up, help and error reports.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "WinThread.h"

// Framework command and string numbers.
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr UINT AFX_IDP_FAILED_TO_LAUNCH_HELP = 0xF107;
inline constexpr UINT AFX_IDP_OUT_OF_MEMORY = 0xF110;
inline constexpr UINT AFX_IDP_INTERNAL_FAILURE = 0xF111;
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;

// The system help engine, behind a seam so tests see the request.
using AfxHelpEngine = BOOL (*)(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data);
AfxHelpEngine AfxSetHelpEngine(AfxHelpEngine engine);  // returns the previous one

class CWinApp : public CWinThread {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Keeps the key for profile settings; creates nothing.
    void SetRegistryKey(const wchar_t* key);
    HICON LoadIcon(UINT id) const;

    // Reports an exception that left a message handler; the window goes on.
    virtual void ProcessWndProcException(std::exception_ptr error, const MSG* msg);

    // The help context of the dialog that has the focus, from the help engine.
    void OnHelp();

    // Name, help path and registry key, as the framework's start-up sets them.
    void InitNamesFromModule(const wchar_t* modulePath);

    const wchar_t* m_pszAppName = nullptr;
    const wchar_t* m_pszHelpFilePath = nullptr;
    const wchar_t* m_pszRegistryKey = nullptr;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    std::wstring m_appName;
    std::wstring m_helpFilePath;
    std::wstring m_registryKey;
    bool m_appNameGiven = false;
    bool m_helpFailureShown = false;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
// No ActiveX control sits in any template; there is nothing to install.
inline void AfxEnableControlContainer() {}

// The start-up: names from the module, InitInstance, then the loop or the end.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
