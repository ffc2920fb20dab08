#include "BkCoverWnd.h"

#include <MemoryDC.h>

#include "QX47CplApp.h"

BEGIN_MESSAGE_MAP(CBkCoverWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

int CBkCoverWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A missing picture is no failure: the cover then stays plain and still hides what is below.
    m_image.Destroy();
    if (HMODULE hSkin = GetCplSkinModule())
        m_image.LoadFromResource(hSkin, L"BK_NoDevice");
    return 0;
}

BOOL CBkCoverWnd::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel; erasing first would only flicker.
    return TRUE;
}

void CBkCoverWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CMemoryDC memDC(rcClient, &dc);
    memDC.FillSolidRect(&rcClient, kPlainColour);
    if (!m_image.IsNull())
        m_image.DrawStretch(0, 0, rcClient.Width(), rcClient.Height(), &memDC);
}
