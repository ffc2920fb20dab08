#pragma once
// The compact build's handle on one web page window: create it once, then load pages, run
// scripts and pass the engine's callbacks. Without a page window every operation does nothing
// and those with a result give null.
//
// Ownership: the wrapper owns its page window object; deleting the wrapper destroys the window.
#include <QxMfc.h>
#include <wke.h>
#include "LumarelExport.h"

class CWebPageWnd;
class IClientHandler;

class LUMAREL_API CWebWrapUI
{
public:
    CWebWrapUI();
    virtual ~CWebWrapUI();

    // FALSE when the page window exists already (the first stays) or cannot be created.
    virtual BOOL Init(const wchar_t* name, const RECT& rect, HWND hParent, UINT nID);
    virtual void LoadURL(const wchar_t* url);
    virtual void LoadFile(const wchar_t* path);
    virtual void LoadHTML(const wchar_t* html);
    // The script's result as text; the engine owns it.
    virtual const wchar_t* RunJS(const wchar_t* script);
    virtual void SetClientHandler(IClientHandler* pHandler);
    virtual void GoBack();
    virtual void GoForward();
    virtual wke::IWebView* GetWebView();
    virtual void Show(BOOL bShow);


private:
    CWebWrapUI(const CWebWrapUI&) = delete;
    CWebWrapUI& operator=(const CWebWrapUI&) = delete;

    CWebPageWnd* m_pPageWnd;
};
