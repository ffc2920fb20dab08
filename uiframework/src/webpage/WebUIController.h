#pragma once
// The browser's partner: its DWebBrowserEvents2 sink, the document host UI handler of every
// document it loads (no border or scroll bars when asked, the program decides about context
// menus, window.external), and the forwarder of the browser's events to the program's sink.
//
// Lifetime: a reference-counted COM object. The page creates it (one reference) and, before it
// lets go, disconnects it from the browser and clears its sink, so a document that still holds it
// as UI handler reaches a live object that passes nothing on. UI thread only.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <QxMfc.h>

#include "WebExternal.h"

class IDispatchEvent;

class CWebUIController final : public DWebBrowserEvents2, public IDocHostUIHandler
{
public:
    CWebUIController(BOOL b3DBorder, BOOL bScroll);

    // Connects as the browser's event sink (a previous browser is disconnected first).
    HRESULT Connect(IUnknown* pBrowser);
    void Disconnect();
    void SetFlags(BOOL b3DBorder, BOOL bScroll);
    void SetSink(IDispatchEvent* pSink) { m_pSink = pSink; }
    IDispatchEvent* GetSink() const { return m_pSink; }
    // The address the program navigated to, which decides who may use window.external.
    void SetOpenedAddress(const wchar_t* pszAddress) { m_strOpened = pszAddress ? pszAddress : L""; }
    BOOL ExternalAllowed() const;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: the browser's events
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override;
    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                              IDispatch* pdispReserved) override;
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                     IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                                     IOleInPlaceUIWindow* pDoc) override;
    HRESULT STDMETHODCALLTYPE HideUI() override;
    HRESULT STDMETHODCALLTYPE UpdateUI() override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                           BOOL fRameWindow) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** ppDispatch) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn, LPWSTR* ppchURLOut) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

    static const DISPID kNavigateComplete2 = 252;

private:
    ~CWebUIController();
    CWebUIController(const CWebUIController&) = delete;
    CWebUIController& operator=(const CWebUIController&) = delete;

    HRESULT OnNavigateComplete2(DISPPARAMS* pDispParams);
    void BecomeUIHandlerOf(IDispatch* pBrowser);
    BOOL IsTopLevel(IDispatch* pBrowser) const;

    LONG m_nRefs;
    IUnknown* m_pBrowser;   // held while connected
    DWORD m_dwCookie;
    BOOL m_b3DBorder;
    BOOL m_bScroll;
    IDispatchEvent* m_pSink;
    CWebExternal m_external;
    CString m_strOpened;
    CString m_strDocument;   // the address of the top-level document loaded last
};
