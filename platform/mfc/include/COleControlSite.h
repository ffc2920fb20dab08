// The container side of one ActiveX control hosted in a CWnd (CWnd::CreateControl): the client
// site, in-place site and in-place frame that the control talks to, and the control's dispatch
// interface for InvokeHelper, SetProperty and GetProperty.
//
// Ownership: the hosting CWnd creates the site and deletes it when its window is destroyed or
// the CWnd is deleted. The site holds the control's IOleObject and IDispatch; DestroyControl
// deactivates and closes the control and takes the site away from it before the site goes, so
// the control never calls a freed site. The control's AddRef and Release on the site are
// counted for its bookkeeping only: the site's life is its owner's. UI thread only.
#pragma once
#include "QxMfcBase.h"
#include <ole2.h>
#include <oleidl.h>
#include <ocidl.h>
#include <stdarg.h>

class QXMFC_API COleControlSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame
{
public:
    // hWndContainer: the CWnd's own window; the control's window is placed inside it.
    explicit COleControlSite(HWND hWndContainer);
    virtual ~COleControlSite();

    // Creates the control by class id and activates it in place over rcClient (client
    // coordinates of the container). S_OK only when the control is running.
    HRESULT CreateControl(REFCLSID clsid, const RECT& rcClient);
    // Deactivates and closes the control and releases it; safe to call again.
    void DestroyControl();
    // Gives the control a new place inside the container.
    void MoveControl(const RECT& rcClient);

    IUnknown* GetControlUnknown() const { return m_pObject; }
    IDispatch* GetDispatch() const { return m_pDispatch; }

    // The dispatch call behind CWnd::InvokeHelper: pbParamInfo lists the VTS_ types of the
    // arguments in argList, pvRet receives a vtRet value (see AfxDisp.h).
    HRESULT InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                          va_list argList);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
    // IOleWindow (both the in-place site and the frame answer with the container window)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE scrollExtant) override;
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) override;
    // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or status line to share.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT lprectBorder) override;
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU hmenuShared) override;
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR pszStatusText) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg, WORD wID) override;

private:
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    HWND m_hWndContainer;
    RECT m_rcControl;
    IOleObject* m_pObject;
    IDispatch* m_pDispatch;
    IOleInPlaceObject* m_pInPlace;   // while the control is active in place
    LONG m_nRefs;
};
