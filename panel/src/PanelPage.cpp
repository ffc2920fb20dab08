/*
 * Base for the panel's pages: it keeps a ready-made background in a memory DC, makes the page
 * fonts and draws lines of text that fit their place. LoadBackground builds the DC and bitmap, and
 * ReleaseBackground takes them apart, on reload as well as at the end.
 */
#include "PanelPage.h"

#include <GdiSelection.h>

#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "KitShared.h"

BEGIN_MESSAGE_MAP(CPanelPage, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPanelPage::CPanelPage(UINT nIDTemplate, bool bForwardKeys)
    : CDialog(nIDTemplate, NULL), m_pOldBk(NULL), m_bForwardKeys(bForwardKeys)
{
}

CPanelPage::~CPanelPage() { ReleaseBackground(); }

// The parent gets a posted copy of each key message, and the page still handles the original.
BOOL CPanelPage::PreTranslateMessage(MSG* pMsg)
{
    if (m_bForwardKeys && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CWnd* pMain = GetParent();
        if (pMain)
            pMain->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPanelPage::LoadBackground(LPCTSTR pszName, bool bLogo)
{
    m_imgBk.Destroy();
    m_imgBk.LoadFromResource(CKitShared::SkinModule(), pszName);
    if (!m_imgBk.IsNull())
        SetWindowPos(NULL, 0, 0, m_imgBk.GetWidth(), m_imgBk.GetHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured after the resize, so the bitmap takes the image's size. The old DC and bitmap must
    // be released before new ones are created in the same objects.
    CRect rc;
    GetClientRect(&rc);
    ReleaseBackground();
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    m_bkBitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    m_bkDC.FillSolidRect(&rc, RGB(240, 240, 240));
    m_imgBk.DrawStretch(0, 0, rc.Width(), rc.Height(), &m_bkDC);
    CDriverPanelApp* pApp = PanelApp();
    // The logo keeps its distance from the bottom right corner: on a 600 by 400 page it is drawn
    // at (420, 375).
    if (bLogo && pApp && pApp->m_pMainDlg)
        pApp->m_pMainDlg->m_imgLogo.Draw(&m_bkDC, rc.Width() - 180, rc.Height() - 25);
}

void CPanelPage::CreatePageFont(CFont& font, int nYaHei, int nArial)
{
    const bool bArial = PanelApp() && PanelApp()->UsesArial();
    font.DeleteObject();
    font.CreateFont(bArial ? nArial : nYaHei, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, bArial ? L"Arial" : L"微软雅黑");
}

// A bitmap cannot be deleted while selected, so the old one goes back into the DC first. Calling
// this twice does no harm.
void CPanelPage::ReleaseBackground()
{
    if (!m_bkDC.GetSafeHdc())
        return;
    m_bkDC.SelectObject(m_pOldBk);
    m_bkDC.DeleteDC();
    m_bkBitmap.DeleteObject();
    m_pOldBk = NULL;
}

void CPanelPage::DrawLine(CDC* pDC, LPCTSTR pszText, const CRect& rc)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kTextColor);
    CRect rcText(rc);
    // A line wider than its place (a face whose letters run wider than the layout's) is drawn
    // in a smaller size of the same face: unclipped, it would run into the control beside it.
    const HDC hDC = pDC->GetSafeHdc();
    SIZE extent = {};
    ::GetTextExtentPoint32W(hDC, pszText, lstrlenW(pszText), &extent);
    LOGFONTW lf = {};
    CGdiObjectOwner smaller;
    if (extent.cx > rc.Width() && ::GetObjectW(::GetCurrentObject(hDC, OBJ_FONT), sizeof(lf), &lf) == sizeof(lf)) {
        // Text 200 wide in a place 150 wide turns a height of 17 into 13. Zero width lets GDI
        // choose letters in proportion to the new height.
        lf.lfHeight = MulDiv(lf.lfHeight, rc.Width(), extent.cx);
        lf.lfWidth = 0;
        smaller.Reset(::CreateFontIndirectW(&lf));
    }
    // Declared after the font's owner, so it is destroyed first, while the font still exists.
    CGdiSelection selection(hDC, smaller.Get());
    pDC->DrawText(pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

// Claims the erase as done, so Windows does not paint a plain background that would flicker before
// OnPaint.
BOOL CPanelPage::OnEraseBkgnd(CDC*) { return TRUE; }
