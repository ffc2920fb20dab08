// CWnd as the container of one ActiveX control (see COleControlSite).
#include "CWnd.h"
#include "COleControlSite.h"

#include <stdarg.h>

// Hosts one ActiveX control in this window through a site object kept in m_pCtrlSite. Creation
// goes in a fixed order: the window, then the site on its handle, then the control inside the
// site. Size changes and destruction reach the site through OnControlContainerMessage, while
// method and property calls are passed to its InvokeHelperV as a va_list. While m_pCtrlSite is
// NULL there is no control: the calls do nothing and GetControlUnknown returns NULL.
BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    if (m_hWnd != NULL || m_pCtrlSite != NULL)
        return FALSE;
    // The container clips the control's window, which covers its whole client area.
    if (!CreateEx(0, NULL, pszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID))
        return FALSE;
    m_pCtrlSite = new COleControlSite(m_hWnd);
    // Same size moved to a zero origin: rect {10, 20, 110, 70} gives {0, 0, 100, 50}.
    const RECT rcClient = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (FAILED(m_pCtrlSite->CreateControl(clsid, rcClient)))
    {
        DestroyWindow();   // deletes the site on the way
        return FALSE;
    }
    return TRUE;
}

void CWnd::OnControlContainerMessage(UINT message, LPARAM lParam)
{
    if (message == WM_SIZE)
    {
        // WM_SIZE packs the width in the low word and the height in the high word: 0x00320064 is
        // 100 by 50.
        const RECT rc = {0, 0, (short)LOWORD(lParam), (short)HIWORD(lParam)};
        m_pCtrlSite->MoveControl(rc);
    }
    else if (message == WM_DESTROY)
    {
        COleControlSite* pSite = m_pCtrlSite;
        // Cleared before the delete, so a call that arrives while the control closes finds NULL
        // and returns.
        m_pCtrlSite = NULL;
        delete pSite;   // closes the control while its window still exists
    }
}

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                  const BYTE* pbParamInfo, ...)
{
    if (m_pCtrlSite == NULL)
        return;
    va_list argList;
    va_start(argList, pbParamInfo);
    m_pCtrlSite->InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    va_end(argList);
}

void AFX_CDECL CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
    if (m_pCtrlSite == NULL)
        return;
    // A type list ended by 0, here describing the single value being put.
    const BYTE paramInfo[2] = {(BYTE)vtProp, 0};
    va_list argList;
    va_start(argList, vtProp);
    m_pCtrlSite->InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, paramInfo, argList);
    va_end(argList);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    if (m_pCtrlSite != NULL)
        const_cast<CWnd*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, NULL);
}

IUnknown* CWnd::GetControlUnknown()
{
    return m_pCtrlSite != NULL ? m_pCtrlSite->GetControlUnknown() : NULL;
}
