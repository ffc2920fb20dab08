#include "SkinAboutDlg.h"

#include "KitShared.h"

#include <GdiSelection.h>

#include <algorithm>

namespace {

const int kAboutDragBand = 35;
const COLORREF kAboutFrameColor = RGB(83, 86, 93);
#ifdef QX47_COMPACT
const COLORREF kAboutTextColor = RGB(26, 134, 185);
#else
const COLORREF kAboutTextColor = RGB(200, 200, 200);
const COLORREF kLinkColor = RGB(0, 233, 247);
const wchar_t kLinkText[] = L"http://www.mirvok.com";
const int kLinkMargin = 4;  // beyond the text's width, for the italic's overhang
const wchar_t kRights[] = L"Copyright (C) Mirvok. All rights reserved.";
#endif

}  // namespace

const wchar_t CSkinAboutDlg::kVersion[] = L"1.3.1";

BEGIN_MESSAGE_MAP(CSkinAboutDlg, CSkinDialogBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_ABOUT_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

#ifdef QX47_COMPACT
CSkinAboutDlg::CSkinAboutDlg() : CSkinDialogBase(CKitShared::SkinModule(), WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS, NULL)
{
    m_strAbout.Format(L"\n 软件版本：%s", kVersion);
}
#else
CSkinAboutDlg::CSkinAboutDlg() : CSkinDialogBase(CKitShared::SkinModule(), WS_POPUP | WS_CLIPCHILDREN, NULL)
{
    m_strAbout.Format(L"\n Mirvok QX47控制面板 %s \n\n", kVersion);
    m_strAbout += kRights;
}
#endif

BOOL CSkinAboutDlg::OnInitDialog()
{
    CSkinDialogBase::OnInitDialog();
    if (LoadBackground(L"BK_About"))
        m_size = CSize(m_imgBk.GetWidth(), m_imgBk.GetHeight());
    else
        m_size = CSize(480, 300);
    SetWindowPos(NULL, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterOnOwner();
    PaintBackground(RGB(0, 0, 0));
    CreateCloseButton(m_btnClose, IDC_ABOUT_CLOSE, m_size.cx - 43, 1, false);
#ifdef QX47_COMPACT
    // The text is Chinese: a face with its letters, also in bold (bold Arial lends them from a
    // linked font only on a Chinese system).
    m_font.CreateFont(22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
#else
    m_font.CreateFont(17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    CreateLink();
#endif
    return TRUE;
}

#ifndef QX47_COMPACT
// The address in the link's font is wider than its place: the place grows about its middle till
// the whole address shows on its line (a static breaks a line too long for it after "http://").
CRect CSkinAboutDlg::LinkRect()
{
    CRect rc(158, m_size.cy - 45, 318, m_size.cy - 20);
    CClientDC dc(&m_link);
    CGdiSelection font(dc.GetSafeHdc(), m_link.m_font.GetSafeHandle());
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc.GetSafeHdc(), kLinkText, lstrlenW(kLinkText), &extent);
    const int nGrow = (extent.cx + kLinkMargin - rc.Width() + 1) / 2;
    if (nGrow > 0)
        rc.InflateRect(nGrow, 0);
    rc.left = (std::max)(rc.left, LONG(1));
    rc.right = (std::min)(rc.right, LONG(m_size.cx - 1));
    return rc;
}

void CSkinAboutDlg::CreateLink()
{
    m_link.Create(kLinkText, WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(158, m_size.cy - 45, 318, m_size.cy - 20), this,
                  IDC_ABOUT_LINK);
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_link.m_lf), &m_link.m_lf);
    m_link.m_lf.lfHeight = -22;
    m_link.m_lf.lfUnderline = TRUE;
    m_link.m_lf.lfItalic = TRUE;
    m_link.m_font.DeleteObject();
    m_link.m_font.CreateFontIndirect(&m_link.m_lf);
    m_link.SetFont(&m_link.m_font);
    m_link.MoveWindow(LinkRect(), FALSE);
    m_link.m_crText = kLinkColor;
    m_link.m_pParentBkDC = &m_bkDC;
    m_link.Invalidate();
}
#endif

void CSkinAboutDlg::OnPaint()
{
    CPaintDC paint(this);
    if (!m_bkDC.GetSafeHdc())
        return;  // closing: the background and the font are gone
    // The background copy is the picture stretched over black.
    PaintOffScreen(&paint, [this](CDC* pMem) {
        DrawFrame(pMem, kAboutFrameColor, 4);
        CFont* pOldFont = pMem->SelectObject(&m_font);
        pMem->SetBkMode(TRANSPARENT);
        pMem->SetTextColor(kAboutTextColor);
#ifdef QX47_COMPACT
        CRect rcText(10, m_size.cy - 100, m_size.cx - 10, m_size.cy - 30);
#else
        CRect rcText(10, m_size.cy - 120, m_size.cx - 10, m_size.cy - 45);
#endif
        pMem->DrawText(m_strAbout, -1, &rcText, DT_CENTER);
        pMem->SelectObject(pOldFont);
    });
}

BOOL CSkinAboutDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinAboutDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!DragByBand(point, kAboutDragBand))
        CSkinDialogBase::OnLButtonDown(nFlags, point);
}

void CSkinAboutDlg::OnCloseButton()
{
    ReleaseBackground();
    m_font.DeleteObject();
    PostMessage(WM_CLOSE);
}
