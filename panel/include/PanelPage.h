#pragma once
// What the main dialog's pages share: a child dialog from a blank template whose size is its skin
// background's, the background (and the main dialog's logo) drawn once into a memory DC that the
// page's skinned controls copy from, painting off screen over that copy, and the keyboard
// messages passed on to the main dialog so its shortcuts and Ctrl+Tab work while a page has the
// focus.
//
// Ownership: the page owns its background image, memory DC, bitmap and font. UI thread only.
#include "QxMfc.h"

#include "ImageEx.h"

class CPanelPage : public CDialog
{
public:
    // The page's text colour on the skin.
    static constexpr COLORREF kTextColor = RGB(151, 169, 185);

protected:
    CPanelPage(UINT nIDTemplate, bool bForwardKeys);
    ~CPanelPage() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Loads the skin picture, sizes the page to it (keeping its place) and draws it, and with
    // bLogo the main dialog's logo at its bottom right, into the background memory DC.
    void LoadBackground(LPCTSTR pszName, bool bLogo);
    // The page font: "微软雅黑" of nYaHei pixels, or "Arial" of nArial where the panel falls back.
    void CreatePageFont(CFont& font, int nYaHei, int nArial);
    void ReleaseBackground();
    // Composes the page off screen: the light fill, the background copy, then paint(pMem).
    template <typename PaintFn> void PaintPage(CDC* pScreen, PaintFn paint)
    {
        CRect rc;
        GetClientRect(&rc);
        CDC mem;
        mem.CreateCompatibleDC(pScreen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(pScreen, rc.Width(), rc.Height());
        CBitmap* pOld = mem.SelectObject(&bitmap);
        mem.FillSolidRect(&rc, RGB(240, 240, 240));
        if (m_bkDC.GetSafeHdc())
            mem.BitBlt(0, 0, rc.Width(), rc.Height(), &m_bkDC, 0, 0, SRCCOPY);
        paint(&mem);
        pScreen->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
    // Draws text as one vertically centred line, transparent, in the page's colour.
    static void DrawLine(CDC* pDC, LPCTSTR pszText, const CRect& rc);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CImageEx m_imgBk;
    CDC m_bkDC;

private:
    CBitmap m_bkBitmap;
    CBitmap* m_pOldBk;
    bool m_bForwardKeys;
};
