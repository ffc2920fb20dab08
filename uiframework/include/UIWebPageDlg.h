#pragma once
// The full build's web page dialog: the web dialog frame with a web page (the WebBrowser control)
// below the caption. The program's IDispatchEvent (borrowed, may be null) hears the browser and
// window.external. The dialog owns its page.
#include "IDispatchEvent.h"
#include "UIWebDlgFrame.h"

class CWebPage;

class LUMAREL_API CUIWebPageDlg : public CUIWebDlgFrame
{
public:
    CUIWebPageDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize, int nClose,
                  IDispatchEvent* pSink);
    ~CUIWebPageDlg() override;

    // Opens the address in the page (without the browser's cache).
    void Navigate(const wchar_t* url);

    void InitUI(CUIManager* pManager) override;
    void OnDestroyUI() override;

private:
    CWebPage* m_pWebPage;
    IDispatchEvent* m_pSink;
};
