#pragma once
// A page that a page manager can hold: made once (Init) on a parent window, shown or hidden, and
// told when its window goes. The id is -1 until Init.
#include <QxMfc.h>
#include "LumarelExport.h"

class IDispatchEvent;

class LUMAREL_API IPage
{
public:
    IPage();
    IPage(const IPage& other) = default;
    IPage& operator=(const IPage& other) = default;
    virtual ~IPage();
    virtual const wchar_t* GetClassName() const = 0;
    virtual BOOL Init(CWnd* pParent, const CRect& rect, int nID, IDispatchEvent* pSink) = 0;
    virtual void Uninit() = 0;
    virtual void Show(BOOL bShow) = 0;
    virtual void OnDestroyWindow() = 0;

    int GetID() const { return m_nID; }
    void SetPageName(const wchar_t* pszName);
    const wchar_t* GetPageName() const { return m_strPageName; }

protected:
    int m_nID;
    CString m_strPageName;
};
