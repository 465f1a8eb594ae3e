// Message maps: static tables of {message, notification code, control id, handler}.
#pragma once

#include <windows.h>

class CCmdTarget;

// Handler signatures a map entry can carry.
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_vv,   // void ()
    AfxSig_hv,   // HCURSOR ()
    AfxSig_vwl,  // void (UINT, LPARAM)
};

// One member of the union per signature; nSig tells which one is set.
union AFX_PMSG {
    void (CCmdTarget::*vv)();
    HCURSOR (CCmdTarget::*hv)();
    void (CCmdTarget::*vwl)(UINT, LPARAM);
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and control notifications
    UINT nCode;     // notification code, for WM_COMMAND
    UINT nID;       // control or command id, for WM_COMMAND
    AfxSig nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an AfxSig_end entry
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;          \
                                                               \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                           \
        using ThisClass [[maybe_unused]] = theClass;                            \
        using TheBaseClass = baseClass;                                         \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                       \
            {0, 0, 0, AfxSig_end, {.vv = nullptr}}};                            \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &messageMap;                                                     \
    }

// A derived class's member stored as CCmdTarget's: a static_cast, which is
// exact for single, non-virtual inheritance.
#define AFX_VV(fn) {.vv = static_cast<void (CCmdTarget::*)()>(fn)}

#define ON_COMMAND(id, memberFn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), AfxSig_vv, AFX_VV(&memberFn)},
#define ON_BN_CLICKED(id, memberFn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AfxSig_vv, AFX_VV(&ThisClass::memberFn)},
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, AfxSig_vv, AFX_VV(&ThisClass::OnPaint)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, AfxSig_hv, {.hv = static_cast<HCURSOR (CCmdTarget::*)()>(&ThisClass::OnQueryDragIcon)}},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, AfxSig_vwl, {.vwl = static_cast<void (CCmdTarget::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand)}},
// clang-format on
