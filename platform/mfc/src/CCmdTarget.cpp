/*
 * Routes a command to its handler by searching a chain of message maps, starting at the object's
 * own class and moving to its bases. OnCmdMsg splits the code into a message and a notification
 * word, FindMessageEntry returns the first entry that fits, and DispatchCmdMsg calls the handler
 * in the form its signature value names. A caller that passes a handler-info block gets the target
 * and function back, and the handler does not run.
 */
#include "CCmdTarget.h"
#include "CCmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    // The search stops only at an AfxSig_end entry, so each map must finish with one. Here it is
    // also the first entry, so the root map matches nothing.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    static const AFX_MSGMAP map = {NULL, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace
{
// Codes are compared as the 16-bit words the maps store: notification codes are negative
// numbers and CN_UPDATE_COMMAND_UI is -1.
bool EntryMatches(const AFX_MSGMAP_ENTRY& e, UINT nMessage, UINT nCode, UINT nID)
{
    if (e.nMessage != nMessage || (WORD)e.nCode != (WORD)nCode)
        return false;
    // Only these two signatures read nLastID: with nID 100 and nLastID 105, command 103 matches
    // and its handler learns which one it was.
    if (e.nSig == AfxSig_cmd_u || e.nSig == AfxSig_cmd_ui)
        return nID >= e.nID && nID <= e.nLastID;
    return e.nID == (WORD)nID;
}
} // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; p++)
            if (EntryMatches(*p, nMessage, nCode, nID))
                return p;
    }
    return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = WM_COMMAND;
    UINT nWordCode = (UINT)nCode;
    // -1 has a high word of 0xFFFF, so it must be excluded before the high word is read as a
    // message. A packed 0x004EFFFE gives message 0x004E (WM_NOTIFY) and code 0xFFFE, which is -2
    // as a word.
    if (nCode != (int)CN_UPDATE_COMMAND_UI && HIWORD(nCode) != 0)
    {
        nMsg = HIWORD(nCode);          // WM_NOTIFY, or a reflected message
        nWordCode = LOWORD(nCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nMsg, nWordCode, nID);
    if (pEntry == NULL)
        return FALSE;
    if (pHandlerInfo != NULL)
    {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = pEntry->pfn;
        return TRUE;
    }
    return DispatchCmdMsg(nID, pEntry, pExtra);
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nID, const AFX_MSGMAP_ENTRY* pEntry, void* pExtra)
{
    switch (pEntry->nSig)
    {
    case AfxSig_cmd_v:
        (this->*pEntry->pfn)();
        return TRUE;
    case AfxSig_cmd_u:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pEntry->pfn))(nID);
        return TRUE;
    case AfxSig_cmd_ui:
    {
        // A handler that calls ContinueRouting lets the next target in the route decide.
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        // Cleared for each handler, or a request left by an earlier target would make this one
        // look unhandled too.
        pCmdUI->m_bContinueRouting = FALSE;
        (this->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pEntry->pfn))(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSig_notify:
    {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pEntry->pfn))(pNotify->pNMHDR,
                                                                                      pNotify->pResult);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
