#pragma once
// The compact build's web page dialog: the web dialog frame with a web view of the engine
// (CWebWrapUI) below the caption; it hears the engine's title and address changes. The dialog
// owns its wrapper.
#include "IClientHandler.h"
#include "UIWebDlgFrame.h"

class CUILabel;
class CWebWrapUI;

class LUMAREL_API CUIWebDlg : public CUIWebDlgFrame, public IClientHandler
{
public:
    CUIWebDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize, int nClose);
    ~CUIWebDlg() override;

    virtual void LoadURL(const wchar_t* url);
    virtual void LoadFile(const wchar_t* path);
    virtual void LoadHTML(const wchar_t* html);
    virtual wke::IWebView* GetWebView();
    const wchar_t* GetUrl() const { return m_strUrl; }

    void InitUI(CUIManager* pManager) override;
    void onTitleChanged(const wkeString title) override;
    void onURLChanged(const wkeString url) override;

    static const UINT kPageId = 9000;

private:
    CWebWrapUI* m_pWebWrap;
    CUILabel* m_pTitleLabel;   // in the manager's tree
};
