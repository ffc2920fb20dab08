#pragma once
// The background image chooser: a small pop-up with nine built-in backgrounds as thumbnails and a
// button that picks an image file. The chosen image becomes the background of every skinned
// window at once and is stored in [SystemSetting] "BkImagePath". It closes as soon as another
// window is activated, except while its own file dialog runs.
//
// The main window owns one builder (for its whole life) and a manager with the builder as builder
// and notify target, and shows it modeless from its caption's skin button (ShowModelessDlg with
// &m_pWindow); the window's final destruction clears m_pWindow and frees the window object.
// ApplyBkImage also serves the main window without a chooser window. UI thread only.
#include <Lumarel.h>

class CUISkinBuilder : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum { IMAGES = 9, BROWSE_ID = 0, APPLY_TIMER = 12384, APPLY_DELAY_MS = 100 };

    CUISkinBuilder();
    ~CUISkinBuilder() override;

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

    // Makes the image (trimmed, in lower case) the skin of every skinned window, stores its path
    // and tells the main window (WM_SKIN_CHANGED). bCustom: a file of the user's (1) or a name
    // of the skin library (0).
    static void ApplyBkImage(const wchar_t* pszPath, BOOL bCustom);

    // The two halves of an apply started from the window: the window waits disabled, and the
    // timer applies.
    void BeginApply(const wchar_t* pszPath, int nIndex);
    void OnApplyTimer();

    // The window's top-left corner for a cursor position and screen height.
    static CPoint PlaceBesideCursor(CPoint ptCursor, int nScreenHeight);

    const CString& GetBackgroundName(int i) const { return m_strNames[i]; }
    const CString& GetThumbnailPath(int i) const { return m_strThumbs[i]; }

    CWnd* m_pWindow;   // the chooser window while it exists (filled by ShowModelessDlg)

protected:
    // Runs the open-file dialog; the chosen path, or empty when cancelled. Tests replace it.
    virtual CString AskImageFile();

private:
    CUISkinBuilder(const CUISkinBuilder&) = delete;
    CUISkinBuilder& operator=(const CUISkinBuilder&) = delete;

    CUIButton* MakeThumbnail(int i);
    int OnWindowEvent(tagUIEvent& event);
    int OnClick(CUIControl* pSender);
    void OnBrowse();
    void SetTitle(int nText);

    CString m_strDir;
    CString m_strNames[IMAGES];
    CString m_strThumbs[IMAGES];
    BOOL m_bFileDialogOpen;
    CUILabel* m_pTitle;   // owned by the tree
    CString m_strPendingPath;
    int m_nPendingIndex;
};
