// CKelvaneDlg: the main dialog, seconds text in, local time line out.
#pragma once

#include "Framework.h"

class CKelvaneDlg : public CDialog {
public:
    CKelvaneDlg();

    // x or y of an icon of the given size centred in a client extent,
    // as the minimised window draws it.
    static int IconOrigin(int clientExtent, int iconExtent) { return (clientExtent - iconExtent + 1) / 2; }

protected:
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBnClickedConvertButton();

    DECLARE_MESSAGE_MAP()

public:
    // Appends the About entry to the system menu, when string 101 has a text.
    static void AppendAboutEntry(CMenu* systemMenu);

    HICON m_hIcon;
};
