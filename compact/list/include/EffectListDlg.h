#pragma once
// The compact program's effect list: a skinned pop-up beside the main dialog with four tabs, the
// VST sing lists, the KX sing lists, the cloud download with an advertisement page under it, and
// an information page. Choosing an effect in a sing list has the main dialog load it; projects
// downloaded from the cloud are filed into "已下载" of their sing pane.
//
// Use: the main dialog constructs it with itself as host, Create(IDD, owner), SelectTab(0), and
// hides it; its effect list command shows it. Ctrl+Tab moves to the next tab (the program's
// message loop pre-translates the dialog's messages).
//
// Ownership: the main dialog owns the list; the list owns its panes, buttons, the web view and
// its drawing objects; the host and the skin library are borrowed and outlive it. UI thread only.
#include <ImageEx.h>
#include <SkinButton.h>
#include "EffectListResource.h"

class CPaneAudioTree2;
class CPaneSingPrj;
class CWebWrapUI;
class ICplListHost;

class CEffectListDlg : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_EFFECT_LIST,
        TAB_COUNT = 4,
        TAB_VST = 0,
        TAB_KX = 1,
        TAB_CLOUD = 2,
        TAB_EXPAND = 3,
        TYPE_VST_SING = 0,
        TYPE_KX_SING = 2,
        PANE_TOP = 95,
        WEB_HEIGHT = 65,
        TREE_BK_TOP = 60,
        SCROLL_SKIN_WIDTH = 192,
        SCROLL_SKIN_HEIGHT = 36,
    };

    CEffectListDlg(ICplListHost* pHost, HMODULE hSkin, CWnd* pParent = nullptr);
    ~CEffectListDlg() override;

    // Shows tab 0 to 3; any other value does nothing.
    void SelectTab(int nTab);
    int GetCurrentTab() const { return m_nCurTab; }
    // Files a downloaded project (type 0 VST sing, 2 KX sing) into "已下载" of its pane; FALSE
    // when the file is gone, the type is another or the pane or its item cannot be made.
    BOOL AddDownloadedEffect(int nType, LPCWSTR pszPath, LPCWSTR pszName);
    // The pane of the tab, null when it could not be made.
    CPaneAudioTree2* GetPane(int nTab) const;
    CWebWrapUI* GetWebView() const { return m_pWeb; }
    // The advertisement page beside the program: "file:///" + its path with "/" for "\".
    static CString AdPageUrl(const CString& strProgramFolder);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareBackground();
    void CreateButtons();
    void CreatePanes();
    bool CreatePane(CPaneAudioTree2* pPane, int nTab, LPCWSTR pszCaption, const CRect& rc, UINT nID, bool bVisible);
    void DrawScrollSkin();
    void SkinTrees();
    void ReleaseDrawing();

    ICplListHost* m_pHost;
    HMODULE m_hSkin;
    CImageEx m_bkImage;
    CDC m_bkDC;
    CBitmap m_bkBitmap;
    CBitmap* m_pOldBk;
    CDC m_scrollDC;
    CBitmap m_scrollBitmap;
    CBitmap* m_pOldScroll;
    CFont m_tabFont;
    CFont m_titleFont;
    CSkinButton m_close;
    CSkinButton m_tabs[TAB_COUNT];
    CPaneAudioTree2* m_pPanes[TAB_COUNT];
    int m_nCurTab;
    CWebWrapUI* m_pWeb;
};
