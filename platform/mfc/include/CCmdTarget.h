// Base of every class that receives commands through a message map: windows, dialogs, the
// application object.
//
// OnCmdMsg looks a command, a command-UI update or a notification up in the class's map and
// its base classes' maps and calls the handler. Windows extend the routing (CWnd::OnCmdMsg):
// a frame that holds views offers a command to its view before itself by overriding OnCmdMsg,
// and a top-level window offers what it did not handle to the application object.
#pragma once
#include "CObject.h"
#include "AfxMsgMap.h"

class QXMFC_API CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // nCode: CN_COMMAND (or a control's notification code) with pExtra NULL;
    // CN_UPDATE_COMMAND_UI with pExtra the CCmdUI*; MAKELONG(code, WM_NOTIFY) with pExtra an
    // AFX_NOTIFY*. With pHandlerInfo the handler is only looked for, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The map entry for the message (and code and id, for commands and notifications) in this
    // class's map chain, or NULL.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls a command, command-UI or notification handler found in the map.
    BOOL DispatchCmdMsg(UINT nID, const AFX_MSGMAP_ENTRY* pEntry, void* pExtra);
};
