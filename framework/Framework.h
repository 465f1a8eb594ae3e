// The whole framework in one include.
#pragma once

#include "CmdTarget.h"
#include "Dialog.h"
#include "Menu.h"
#include "MessageMap.h"
#include "PaintDC.h"
#include "String.h"
#include "WinApp.h"
#include "WinThread.h"
#include "Wnd.h"
