#pragma once
// What a program gives the full build's web page to hear from it: the browser's events and the
// calls of page scripts on window.external (one Invoke, told apart by DISPID), and right clicks.
// Plain C++ calls on the UI thread; the page borrows the object.
#include <windows.h>
#include <oaidl.h>

class IDispatchEvent
{
public:
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
    // S_OK: handled (no browser menu); S_FALSE: the browser shows its own menu.
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) = 0;

protected:
    ~IDispatchEvent() = default;
};
