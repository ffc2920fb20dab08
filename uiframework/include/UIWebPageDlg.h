#pragma once
// The full build's web page dialog: a skinned window with the caption strip, the title on it, and
// a web page (the WebBrowser control) below. The dialog is its own builder and notify sink; the
// program's IDispatchEvent (borrowed, may be null) hears the browser and window.external.
//
// Ownership: the caller creates the dialog object (modal: on the stack; modeless: with new and
// deletes it after the window is gone); the dialog owns its manager and its page. A modeless
// window's destruction deletes the host dialog object (PostNcDestroyUI).
#include <QxMfc.h>
#include "IDispatchEvent.h"
#include "LumarelExport.h"
#include "UICommonBuilder.h"
#include "UICommonNotify.h"
#include "UIManager.h"

class CUILabel;
class CWebPage;

class LUMAREL_API CUIWebPageDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    CUIWebPageDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize, int nClose,
                  IDispatchEvent* pSink);
    ~CUIWebPageDlg() override;

    int CreateModalDlg(CWnd* pParent);
    int CreateModelessDlg(CWnd* pParent, int nShowCmd);
    HWND GetSafeHwnd() const;
    // Opens the address in the page (without the browser's cache).
    void Navigate(const wchar_t* url);

    void InitUI(CUIManager* pManager) override;
    void PostNcDestroyUI(void* pHost) override;
    void OnDestroyUI() override;

private:
    CUIWebPageDlg(const CUIWebPageDlg&) = delete;
    CUIWebPageDlg& operator=(const CUIWebPageDlg&) = delete;

    CWnd* m_pHostDlg;
    CUIManager m_UIManager;
    CString m_strTitle;
    CString m_strUrl;
    int m_nWidth;
    int m_nHeight;
    CWebPage* m_pWebPage;
    IDispatchEvent* m_pSink;
};
