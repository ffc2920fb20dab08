/*
 * Shows one fixed message, that no device is connected, over a background image without the logo.
 * Image and font are made once in OnInitDialog, and each paint only draws the text through
 * PaintPage.
 */
#include "NoDeviceDlg.h"

BEGIN_MESSAGE_MAP(CNoDeviceDlg, CPanelPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CNoDeviceDlg::CNoDeviceDlg() : CPanelPage(IDD, false) {}

BOOL CNoDeviceDlg::OnInitDialog()
{
    CPanelPage::OnInitDialog();
    LoadBackground(L"BK_NoDevice", false);
    m_font.CreateFont(34, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    return TRUE;
}

void CNoDeviceDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintPage(&paint, [this](CDC* pMem) {
        CFont* pOld = pMem->SelectObject(&m_font);
        pMem->SetBkMode(TRANSPARENT);
        pMem->SetTextColor(RGB(54, 70, 87));
        pMem->TextOut(180, 163, L"未连接设备");
        pMem->SelectObject(pOld);
    });
}
