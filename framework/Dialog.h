// CDialog: a modal dialog from a template of the resource module.
#pragma once

#include "Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // IDOK, IDCANCEL or another EndDialog code; -1 when the dialog could
    // not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

    // The CDialog of a dialog window this framework runs, or null.
    static CDialog* FromDialogHandle(HWND hwnd);

    UINT m_nIDHelp;  // the template number: help context 0x20000 + it

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void OnPaint();
    void OnSysCommand(UINT id, LPARAM lParam);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CenterWindow();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool m_center = false;
};
