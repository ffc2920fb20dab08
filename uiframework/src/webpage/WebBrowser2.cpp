/*
 * Wraps the WebBrowser control in an MFC window. Create makes the control from its class id, and
 * the commands are then sent by dispatch id, so no generated wrapper class is needed. Two methods
 * hand out COM pointers that carry a reference for the caller.
 */
#include "WebBrowser2.h"

#include <exdisp.h>

const CLSID CWebBrowser2::kClassId = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

BOOL CWebBrowser2::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(kClassId, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CWebBrowser2::Navigate(LPCTSTR lpszURL, VARIANT* pFlags, VARIANT* pTargetFrameName, VARIANT* pPostData,
                            VARIANT* pHeaders)
{
    // One entry per argument after kParams, in order: InvokeHelper reads its variable arguments by
    // this table, so both must change together.
    static const BYTE kParams[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
    InvokeHelper(DISPID_NAVIGATE, DISPATCH_METHOD, VT_EMPTY, NULL, kParams, lpszURL, pFlags, pTargetFrameName,
                 pPostData, pHeaders);
}

void CWebBrowser2::GoBack()
{
    InvokeHelper(DISPID_GOBACK, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser2::GoForward()
{
    InvokeHelper(DISPID_GOFORWARD, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser2::Stop()
{
    InvokeHelper(DISPID_STOP, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser2::Refresh()
{
    InvokeHelper(DISPID_REFRESH_CMD, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser2::SetSilent(BOOL bSilent)
{
    SetProperty(DISPID_SILENT, VT_BOOL, bSilent);
}

LPDISPATCH CWebBrowser2::GetDocument() const
{
    LPDISPATCH pDocument = NULL;
    GetProperty(DISPID_DOCUMENT, VT_DISPATCH, &pDocument);
    return pDocument;
}

IUnknown* CWebBrowser2::QueryWebBrowser2()
{
    // GetControlUnknown adds no reference, so pControl is not released here; the reference the
    // caller gets comes from QueryInterface.
    IUnknown* pControl = GetControlUnknown();
    IWebBrowser2* pBrowser = NULL;
    if (pControl == NULL || FAILED(pControl->QueryInterface(IID_IWebBrowser2, (void**)&pBrowser)))
        return NULL;
    return pBrowser;
}
