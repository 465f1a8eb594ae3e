// CKelvaneApp: runs the main dialog and ends with it.
#include "KelvaneApp.h"

#include <commctrl.h>

#include "KelvaneDlg.h"

BEGIN_MESSAGE_MAP(CKelvaneApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CKelvaneApp::InitInstance() {
    const INITCOMMONCONTROLSEX controls{.dwSize = sizeof(INITCOMMONCONTROLSEX), .dwICC = ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(L"Local AppWizard-Generated Applications");

    CKelvaneDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();

    // No application message loop: the program ends with the dialog.
    return FALSE;
}
