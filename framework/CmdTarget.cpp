// CCmdTarget: the root of everything that has a message map.
#include "CmdTarget.h"

// This root table ends every chain: its base getter is null and its one entry is the end mark, so
// a search that finds nothing stops here. Both tables are function-local statics, so the returned
// pointer stays valid.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, {.vv = nullptr}}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchEntry(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                               LRESULT* result) {
    // GetMessageMap is virtual, so the walk starts at the object's real class; each step up then
    // calls the static getter stored in the map.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // Code and id count only for WM_COMMAND. Other messages match by number alone.
            if (e->nMessage != message || (message == WM_COMMAND && (e->nCode != code || e->nID != id))) {
                continue;
            }
            switch (e->nSig) {
                case AfxSig_vv:
                    (this->*e->pfn.vv)();
                    *result = 0;
                    break;
                case AfxSig_hv:
                    *result = reinterpret_cast<LRESULT>((this->*e->pfn.hv)());
                    break;
                case AfxSig_vwl:
                    (this->*e->pfn.vwl)(static_cast<UINT>(wParam), lParam);
                    *result = 0;
                    break;
                case AfxSig_end:
                    break;
            }
            // The first match ends the search, so a derived class's entry hides its base's.
            return true;
        }
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    LRESULT ignored = 0;
    return DispatchEntry(WM_COMMAND, code, id, MAKEWPARAM(id, code), 0, &ignored);
}
