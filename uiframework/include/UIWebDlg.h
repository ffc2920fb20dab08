#pragma once
// The compact build's web page dialog: a skinned window with the caption strip, the page's title
// on it, and a web view of the engine below (CWebWrapUI). The dialog is its own builder and
// notify sink and hears the engine's title and address changes.
//
// Ownership: the caller creates the dialog object (modal: on the stack; modeless: with new and
// deletes it after the window is gone); the dialog owns its manager and its wrapper. A modeless
// window's destruction deletes the host dialog object (PostNcDestroyUI).
#include <QxMfc.h>
#include "IClientHandler.h"
#include "LumarelExport.h"
#include "UICommonBuilder.h"
#include "UICommonNotify.h"
#include "UIManager.h"

class CUILabel;
class CWebWrapUI;

class LUMAREL_API CUIWebDlg : public CUICommonBuilder, public CUICommonNotify, public IClientHandler
{
public:
    CUIWebDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize, int nClose);
    ~CUIWebDlg() override;

    int CreateModalDlg(CWnd* pParent);
    int CreateModelessDlg(CWnd* pParent, int nShowCmd);
    HWND GetSafeHwnd() const;

    virtual void LoadURL(const wchar_t* url);
    virtual void LoadFile(const wchar_t* path);
    virtual void LoadHTML(const wchar_t* html);
    virtual wke::IWebView* GetWebView();
    const wchar_t* GetUrl() const { return m_strUrl; }

    void InitUI(CUIManager* pManager) override;
    void PostNcDestroyUI(void* pHost) override;
    void onTitleChanged(const wkeString title) override;
    void onURLChanged(const wkeString url) override;

    static const UINT kPageId = 9000;

private:
    CUIWebDlg(const CUIWebDlg&) = delete;
    CUIWebDlg& operator=(const CUIWebDlg&) = delete;

    CWnd* m_pHostDlg;
    CUIManager m_UIManager;
    CString m_strTitle;
    CString m_strUrl;
    int m_nWidth;
    int m_nHeight;
    CWebWrapUI* m_pWebWrap;
    CUILabel* m_pTitleLabel;
};
