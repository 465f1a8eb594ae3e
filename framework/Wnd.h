// CWnd: a C++ object over a window handle, with message-map dispatch.
#pragma once

#include <windows.h>

#include <optional>

#include "CmdTarget.h"
#include "Menu.h"
#include "String.h"

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    // A wrapper for a window this framework did not create, valid for as
    // long as that window exists.
    static CWnd* FromHandle(HWND hwnd);

    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    void GetWindowText(CString& text) const;
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    CMenu* GetSystemMenu(BOOL revert);
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }

    // Moves no data: no control is bound to a member.
    virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);

    HWND m_hWnd = nullptr;

protected:
    virtual void DoDataExchange() {}

    // Hands the message being dispatched to the default processing when
    // the handler returns.
    LRESULT Default();

    // F1 without Shift, Ctrl or Alt: the help command to the main window.
    virtual BOOL OnHelpInfo(HELPINFO* info);

    bool m_defaultRequested = false;

private:
    std::optional<CMenu> m_systemMenu;
};
