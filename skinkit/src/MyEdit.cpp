/*
 * Replaces the edit control's non-client painting with a thin dark grey frame around the window.
 */
#include "MyEdit.h"

BEGIN_MESSAGE_MAP(CMyEdit, CEdit)
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

void CMyEdit::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    CBrush frame(RGB(75, 75, 80));
    dc.FrameRect(&rcWindow, &frame);
}
