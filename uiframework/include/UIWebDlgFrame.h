#pragma once
// What both builds' web page dialogs share: the skinned window they run in (modal or modeless,
// with its own manager, the dialog being builder and notify sink), and the frame it builds: a
// 30-pixel caption strip, the window centred on the screen at its given size, the browser area
// below the strip inside a one-pixel margin, and the title label on the strip.
//
// Ownership: the caller creates the dialog object (modal: on the stack; modeless: with new and
// deletes it after the window is gone); the dialog owns its manager. A modeless window's
// destruction deletes the host dialog object (PostNcDestroyUI).
#include <QxMfc.h>
#include "LumarelExport.h"
#include "UICommonBuilder.h"
#include "UICommonNotify.h"
#include "UIManager.h"

class CUILabel;

class LUMAREL_API CUIWebDlgFrame : public CUICommonBuilder, public CUICommonNotify
{
public:
    CUIWebDlgFrame(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize,
                   int nClose);
    ~CUIWebDlgFrame() override;

    int CreateModalDlg(CWnd* pParent);
    int CreateModelessDlg(CWnd* pParent, int nShowCmd);
    HWND GetSafeHwnd() const;
    void PostNcDestroyUI(void* pHost) override;

    static const int kCaptionHeight = 30;
    static const COLORREF kTitleColor = 0xE6E6E6;

protected:
    // Before the browser: the standard window, the caption strip, the small icon, the centred
    // window.
    void BeginFrame(CUIManager* pManager);
    CRect BrowserArea() const;
    // After the browser: the client size, the window text and the title label; then the root is
    // installed. Answers the label (owned by the tree).
    CUILabel* FinishFrame(CUIManager* pManager);

    CWnd* m_pHostDlg;
    CUIManager m_UIManager;
    CString m_strTitle;
    CString m_strUrl;
    int m_nWidth;
    int m_nHeight;

private:
    CUIWebDlgFrame(const CUIWebDlgFrame&) = delete;
    CUIWebDlgFrame& operator=(const CUIWebDlgFrame&) = delete;
};
