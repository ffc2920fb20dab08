#pragma once
// A web page of the full build: the WebBrowser control in a child window, with a controller that
// removes its border and scroll bars, gives right clicks to the program (or to the page menu),
// and passes the browser's events and window.external calls to the program's sink (or to the
// page itself). window.external works only for documents from the origin of the address the
// program opened, or for the local file it opened.
//
// Ownership: the page owns its browser window object and one reference to its controller;
// Uninit (and the destructor) disconnect and drop both. The page menu is borrowed. UI thread only.
#include <QxMfc.h>
#include "IDispatchEvent.h"
#include "IPage.h"
#include "LumarelExport.h"

class CWebBrowser2;
class CWebUIController;

class LUMAREL_API CWebPage : public IPage, public IDispatchEvent
{
public:
    CWebPage(const wchar_t* pszPageName, const wchar_t* pszUrl);
    ~CWebPage() override;

    const wchar_t* GetClassName() const override;
    BOOL Init(CWnd* pParent, const CRect& rect, int nID, IDispatchEvent* pSink) override;
    void Uninit() override;
    void Show(BOOL bShow) override;
    void OnDestroyWindow() override;

    // Null flags navigate with navNoReadFromCache | navNoWriteToCache.
    void Navigate(const wchar_t* url, VARIANT* pFlags = NULL, VARIANT* pTarget = NULL, VARIANT* pPostData = NULL,
                  VARIANT* pHeaders = NULL);
    void Refresh();
    void GoBack();
    void GoForward();
    void Stop();
    // Calls a function of the page's script with string arguments in the order given.
    BOOL ExecJsFun(const wchar_t* pszFunction, const wchar_t** ppArgs, int nCount);
    void SetWebPageMenu(CMenu* pMenu) { m_pPageMenu = pMenu; }
    void ShowDefaultMenu(BOOL bShow) { m_bShowDefaultMenu = bShow; }

    // The sink the page is when the program gives none: no script calls, its own context menu.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    HRESULT ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) override;

    static const int kNavigateFlags = 12;   // navNoReadFromCache | navNoWriteToCache
    static const int kBrowserIdBase = 9000;

private:
    CWebPage(const CWebPage&) = delete;
    CWebPage& operator=(const CWebPage&) = delete;

    void ReleaseController();
    IDispatch* GetScript() const;

    CWnd* m_pParent;
    CRect m_rect;
    CWebUIController* m_pController;
    CWebBrowser2* m_pBrowser;
    CString m_strUrl;
    BOOL m_bDetached;
    CMenu* m_pPageMenu;
    BOOL m_bShowDefaultMenu;
};
