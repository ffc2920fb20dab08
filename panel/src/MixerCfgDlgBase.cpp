/*
 * Supplies the common parts of the mixer configuration boxes: skin background, title, label, close
 * button and dragging. OnInitDialog loads the background and sizes the window to it, and OnPaint
 * then draws the texts over it off screen. Both ways of closing the box meet in EndWithClose.
 */
#include "MixerCfgDlgBase.h"

#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "KitShared.h"

namespace {

const int kDragBand = 35;
const COLORREF kTitleColor = RGB(1, 194, 207);
const COLORREF kLabelColor = RGB(136, 154, 170);
const CRect kTitleRect(5, 5, 230, 30);
const CSize kFallbackSize(300, 140);

// Selects the font only if there is one and puts the old one back, so the shared off-screen DC
// does not keep it selected.
void DrawOneLine(CDC* pDC, CFont* pFont, COLORREF crText, LPCTSTR pszText, CRect rc)
{
    CFont* pOld = pFont ? pDC->SelectObject(pFont) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    pDC->DrawText(pszText, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    if (pOld)
        pDC->SelectObject(pOld);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMixerCfgDlgBase, CSkinDialogBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_BOX_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CMixerCfgDlgBase::CMixerCfgDlgBase(CWnd* pOwner) : CSkinDialogBase(IDD, CKitShared::SkinModule(), pOwner) {}

BOOL CMixerCfgDlgBase::OnInitDialog()
{
    CSkinDialogBase::OnInitDialog();
    m_size = LoadBackground(L"BK_Input") ? CSize(m_imgBk.GetWidth(), m_imgBk.GetHeight()) : kFallbackSize;
    // The window gets its final size before it is centred, since the centre position depends on
    // that size.
    SetWindowPos(NULL, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterOnOwner();
    PaintBackground(RGB(0, 0, 0));
    CreateCloseButton(m_btnClose, IDC_BOX_CLOSE, m_size.cx - 34, 1, false);
    return TRUE;
}

// Falls back to the dialog's own font when the application object or its small font is not there.
CFont* CMixerCfgDlgBase::TextFont()
{
    CDriverPanelApp* pApp = PanelApp();
    return pApp && pApp->m_fontSmall.GetSafeHandle() ? &pApp->m_fontSmall : GetFont();
}

void CMixerCfgDlgBase::ShowBalloon(LPCTSTR pszText, int x, int y, UINT nMs)
{
    CDriverPanelDlg::ShowBalloonAt(this, CPoint(x, y), pszText, nMs);
}

void CMixerCfgDlgBase::OnPaint()
{
    // Needed even when nothing is drawn, as it validates the window and stops repeated WM_PAINT
    // messages.
    CPaintDC paint(this);
    if (!m_bkDC.GetSafeHdc())
        return;
    PaintOffScreen(&paint, [this](CDC* pMem) {
        DrawOneLine(pMem, CKitShared::TitleFont(), kTitleColor, Title(), kTitleRect);
        DrawOneLine(pMem, TextFont(), kLabelColor, Label(), LabelRect());
    });
}

BOOL CMixerCfgDlgBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CMixerCfgDlgBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!DragByBand(point, kDragBand))
        CSkinDialogBase::OnLButtonDown(nFlags, point);
}

// OnLeaving runs while the dialog's controls still exist. The result IDC_BOX_CLOSE lets a caller
// tell this exit from OK or Cancel.
void CMixerCfgDlgBase::EndWithClose()
{
    OnLeaving();
    EndDialog(IDC_BOX_CLOSE);
}

void CMixerCfgDlgBase::OnClose() { EndWithClose(); }

void CMixerCfgDlgBase::OnCloseButton() { EndWithClose(); }
