// CWinThread: the user-interface thread and its main window.
#pragma once

#include "CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
    // The framework sends the help command to it and owns its message boxes
    // by it; null once its window is destroyed.
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The application message loop, for applications that keep running.
    virtual int Run();
};
