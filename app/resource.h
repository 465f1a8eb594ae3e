// Resource numbers and control identifiers.
#pragma once

// Ties dialogs, string, icon and controls to their numbers; bench/bare_dialog.cpp repeats 102 as a
// literal.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_SECONDS_EDIT 1000
#define IDC_RESULT_EDIT 1001
#define IDC_CONVERT_BUTTON 1002
#define IDC_CEIL_CHECK 1003
#define IDM_ABOUTBOX 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
