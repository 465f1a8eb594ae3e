// CMenu: a menu handle the window owns; this object never destroys it.
#pragma once

#include <windows.h>

class CMenu {
public:
    explicit CMenu(HMENU menu) : m_hMenu(menu) {}
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr) {
        return ::AppendMenuW(m_hMenu, flags, id, text);
    }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    HMENU m_hMenu;
};
