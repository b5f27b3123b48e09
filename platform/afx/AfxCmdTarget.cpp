/*
 * Finds and runs the handlers of commands and notifications through static message maps. OnCmdMsg
 * unpacks the code, takes the table that GetMessageMap gives for the object's own class, and lets
 * FindMessageEntry walk the chain up to this class's map, which is empty and has no base, so the
 * walk ends there. The signature in the entry then decides how the stored pointer is cast back and
 * called.
 */
#include "AfxCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    static const AFX_MSGMAP messageMap = {nullptr, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    // The derived table is searched before its base, so its entry hides a base entry for the same
    // command; within one table the first match wins.
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->nSig != AfxSig_end; pEntry++) {
            if (pEntry->nMessage == nMessage && pEntry->nCode == nCode && nID >= pEntry->nID && nID <= pEntry->nLastID)
                return pEntry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    UINT nMsg = WM_COMMAND;
    UINT nEntryCode = (UINT)nCode;
    // Undoes AFX_NOTIFY_CODE: code -2 arrives as 0x004EFFFE and is looked up as 0xFFFE, so the
    // entry must hold the 16-bit form.
    if (HIWORD((UINT)nCode) == WM_NOTIFY) {
        nMsg = WM_NOTIFY;
        nEntryCode = LOWORD((UINT)nCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMsg, nEntryCode, nID);
    if (!pEntry)
        return FALSE;
    if (pHandlerInfo)
        return TRUE;  // only asked whether a handler exists

    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
    // A void handler counts as having handled the command. A BOOL handler gives its own answer, so
    // its FALSE looks to the caller like no handler.
    switch (pEntry->nSig) {
    case AfxSig_vv:
        (this->*pEntry->pfn)();
        return TRUE;
    case AfxSig_bv:
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(pEntry->pfn))();
    case AfxSig_vw:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pEntry->pfn))(nID);
        return TRUE;
    case AfxSig_bw:
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pEntry->pfn))(nID);
    case AfxSig_vNMHDRpl:
        // The handler's arguments come out of the AFX_NOTIFY, so without one it is not called.
        if (!pNotify)
            return FALSE;
        (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pEntry->pfn))(pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSig_vwNMHDRpl:
        if (!pNotify)
            return FALSE;
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pEntry->pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSig_bNMHDRpl:
        if (!pNotify)
            return FALSE;
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pEntry->pfn))(pNotify->pNMHDR, pNotify->pResult);
    case AfxSig_bwNMHDRpl:
        if (!pNotify)
            return FALSE;
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pEntry->pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
    default:
        AfxLog("[CCmdTarget::OnCmdMsg] entry for id %u has signature %u, not a command", nID, (UINT)pEntry->nSig);
        return FALSE;
    }
}
