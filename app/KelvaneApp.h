// CKelvaneApp: runs the main dialog and ends with it.
#pragma once

#include "Framework.h"

class CKelvaneApp : public CWinApp {
public:
    CKelvaneApp() = default;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
