// CAboutDlg: the program's name, version and notice, from the system menu.
#pragma once

#include "Framework.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    DECLARE_MESSAGE_MAP()
};
