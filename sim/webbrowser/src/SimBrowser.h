// The simulated WebBrowser control: an in-place ActiveX object with IWebBrowser2's dispatch
// calls, the DWebBrowserEvents2 connection point and one document. Reference counted; the
// simulation remembers the browser created last (Current) for the test functions.
#pragma once
#include <ocidl.h>
#include <oleidl.h>
#include <mshtmhst.h>

#include <string>

#include "BrowserRefusals.h"
#include "SimEventPoint.h"

// The pointer member below needs no more than this declaration; code that calls into the document
// has to include SimDocument.h.
class CSimDocument;

// IOleObject, IOleInPlaceObject and IConnectionPointContainer each bring their own IUnknown, so
// one set of QueryInterface, AddRef and Release serves every base, and a cast to IUnknown has to
// name the base it goes through. The destructor is private: outside code can neither delete a
// browser nor put one on the stack.
class CSimBrowser final : public CWebBrowser2Refusals, public IOleObject, public IOleInPlaceObject,
                          public IConnectionPointContainer
{
public:
    CSimBrowser();
    // Null when there is no browser, which SimBrowserExists and DllCanUnloadNow rely on. The
    // caller gets no reference: the test functions use the pointer at once and don't release it.
    static CSimBrowser* Current();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: the host's commands by DISPID
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argErr) override;
    // IWebBrowser2, the calls the dispatch interface maps to
    HRESULT STDMETHODCALLTYPE GoBack() override;
    HRESULT STDMETHODCALLTYPE GoForward() override;
    HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT* Flags, VARIANT*, VARIANT*, VARIANT*) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    // By COM's rules the caller releases the pointer it gets. Queried for ICustomDoc, a
    // CSimDocument gives the host the way to install its UI handler.
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** ppDisp) override;
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* pbSilent) override;
    // VARIANT_TRUE is -1 while m_bSilent is a BOOL, so a value has to be converted on its way in
    // and out.
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL bSilent) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* LocationURL) override;
    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                                     LPCRECT lprcPosRect) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override;
    HRESULT STDMETHODCALLTYPE Update() override;
    HRESULT STDMETHODCALLTYPE IsUpToDate() override;
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override;
    // IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // What the test functions play.
    HRESULT StartNavigation(const std::wstring& url);
    HRESULT CallExternal(const wchar_t* method, const wchar_t* arg);
    HRESULT RightClick(POINT pt);
    DWORD HostFlags();
    // A borrowed pointer: SimBrowserTakeUIHandler adds a reference of its own before it hands the
    // handler out.
    IDocHostUIHandler* UIHandler() const;
    HWND Window() const { return m_hWnd; }
    const std::wstring& Location() const { return m_location; }
    int Completions() const { return m_nCompletions; }
    // Counts live connections, not cookies given out: two Advise calls and one Unadvise leave 1.
    int Sinks() const { return m_events.Count(); }
    // Unlike UIHandler(), this result is already AddRef'ed, so the caller has to release it.
    IDispatch* FirstSink() const { return m_events.First(); }

private:
    ~CSimBrowser();
    // Static because Windows calls a window procedure without an object; the browser has to be
    // found from the window or from shared state.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CompleteNavigation();
    void Paint(HDC hdc) const;
    HRESULT InvokeCommand(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result);

    // References to the connection point land here too, so a client that holds only that still
    // keeps the whole browser alive.
    LONG m_nRefs;
    IOleClientSite* m_pSite;
    HWND m_hWnd;
    CSimDocument* m_pDocument;
    // Held by value and built with the browser as its owner. It is destroyed with the browser, and
    // releases the sinks that never disconnected at that point.
    CSimEventPoint m_events;
    std::wstring m_location;
    std::wstring m_pending;
    BOOL m_bSilent;
    int m_nCompletions;
};
