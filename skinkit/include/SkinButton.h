#pragma once
// A push button, check box or radio button drawn from skin images over a copy of its parent's
// background. The dialog creates it (BS_PUSHBUTTON, BS_AUTOCHECKBOX or BS_AUTORADIOBUTTON), loads
// its images, then sets the kind, the parent's background DC and optionally colours, font and
// caption. Clicks reach the parent as the standard button notifications.
//
// The control panel stretches the state's image over the button and captions push buttons only;
// the compact program draws the image at its own size and captions every kind, with a format and
// margins.
//
// Ownership: the images and the default font (CreateDefaultFont) are the button's; the parent's
// background DC and a font set in m_pFont are borrowed and must outlive the window.
#include "QxMfc.h"

#include "ImageEx.h"
#include "ParentBkCopy.h"

class CSkinButton : public CButton
{
public:
    enum EKind { KIND_PUSH = 0, KIND_CHECK = 1, KIND_RADIO = 2 };
    // Image slots: the push set, then the check/radio set.
    enum ESlot {
        SLOT_NONE = -1,
        SLOT_NORMAL,
        SLOT_HOT,
        SLOT_DOWN,
        SLOT_DISABLED,
        SLOT_CHECK_NORMAL,
        SLOT_CHECK_HOT,
        SLOT_CHECKED,
        SLOT_CHECK_DISABLED,
        SLOT_CHECKED_HOT,
        SLOT_COUNT
    };
    struct SLook
    {
        int nKind;
        bool bEnabled;
        bool bChecked;
        bool bHot;
        bool bPressed;
    };

    CSkinButton();
    ~CSkinButton() override;

    bool SetImages(HMODULE hSkin, LPCTSTR pszNormal, LPCTSTR pszHot, LPCTSTR pszDown, LPCTSTR pszDisabled);
    bool SetImagesEx(HMODULE hSkin, LPCTSTR pszNormal, LPCTSTR pszHot, LPCTSTR pszChecked, LPCTSTR pszDisabled,
                     LPCTSTR pszCheckedHot);
    void SetCaption(LPCTSTR pszText);
    void CreateDefaultFont();

    // The slot a look draws (nLoaded: bit n set when slot n holds an image); SLOT_NONE when that
    // slot is empty.
    static int ChooseSlot(const SLook& look, unsigned nLoaded);
    // The caption's colour: disabled wins over hot, hot over normal.
    static COLORREF CaptionColor(bool bHot, bool bWindowEnabled, COLORREF crNormal, COLORREF crHot, COLORREF crDisabled);

    int m_nKind;
    CDC* m_pParentBkDC;          // borrowed
    BOOL m_bUseParentBk;
    COLORREF m_crTextNormal;
    COLORREF m_crTextHot;
    COLORREF m_crTextDisabled;
    CFont* m_pFont;              // borrowed, or m_defaultFont
#ifdef QX47_COMPACT
    CRect m_rcImage;             // where the state's image goes: the normal image's size
    UINT m_nTextFormat;          // DrawText format, besides one vertically centred line
    int m_nTextMarginLeft;
    int m_nTextMarginTop;
    int m_nTextMarginRight;
    int m_nTextMarginBottom;
#endif

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSetCheckOrState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool LoadSlots(HMODULE hSkin, const LPCTSTR* ppszNames, int nFirstSlot, int nCount);
    bool LoadSet(HMODULE hSkin, const LPCTSTR* ppszNames, int nFirstSlot);
    void ResizeTo(const CImageEx& image);
    unsigned LoadedSlots() const;
    SLook CurrentLook() const;
    void DrawBackground(CDC* pDC);
    void DrawFace(CDC* pDC, const CRect& rcClient);
    void DrawCaption(CDC* pDC, CRect rcText, UINT nFormat);
    void Redraw();

    CImageEx m_images[SLOT_COUNT];
    BOOL m_bFocused;
    BOOL m_bPressed;
    BOOL m_bHot;
    BOOL m_bTracked;
    BOOL m_bEnabled;
    BOOL m_bBkNeeded;
    CParentBkCopy m_bk;
    CString m_strCaption;
    CFont m_defaultFont;
};
