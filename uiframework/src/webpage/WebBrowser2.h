#pragma once
// The window that hosts the WebBrowser ActiveX control; its commands go through the control's
// dispatch interface.
#include <QxMfc.h>

class CWebBrowser2 : public CWnd
{
public:
    BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void Navigate(LPCTSTR lpszURL, VARIANT* pFlags, VARIANT* pTargetFrameName, VARIANT* pPostData,
                  VARIANT* pHeaders);
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    void SetSilent(BOOL bSilent);
    // The document's dispatch interface (the caller releases it), or null.
    LPDISPATCH GetDocument() const;
    // The control's IWebBrowser2 (the caller releases it), or null.
    IUnknown* QueryWebBrowser2();

    static const CLSID kClassId;   // {8856F961-340A-11D0-A96B-00C04FD705A2}

    enum DispId
    {
        DISPID_GOBACK = 100,
        DISPID_GOFORWARD = 101,
        DISPID_NAVIGATE = 104,
        DISPID_STOP = 106,
        DISPID_DOCUMENT = 203,
        DISPID_SILENT = 551,
        DISPID_REFRESH_CMD = -550,
    };
};
