// The DCs of windows: an OnPaint drawing through CPaintDC, drawing outside WM_PAINT through
// CClientDC, and a window's font set and read back through CFont wrappers.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"

namespace
{
const COLORREF kPaintColor = RGB(200, 30, 40);
const COLORREF kClientColor = RGB(20, 60, 220);

class CPaintedWnd : public CWnd
{
public:
    int m_nPaints = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }   // the paint covers everything
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kPaintColor);
        m_nPaints++;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()
} // namespace

TEST(WindowDcTest, PaintAndClientDcsDrawIntoTheWindow)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"painted", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80, NULL, NULL));
    wnd.UpdateWindow();
    ASSERT_TRUE(uitest::WaitFor([&] { return wnd.m_nPaints > 0; }));
    uitest::PngImage shot = uitest::CaptureWindow(wnd.m_hWnd);
    EXPECT_EQ(kPaintColor, shot.GetPixel(60, 40));
    EXPECT_TRUE(uitest::SaveOneColourPicture(shot, L"QxMfcPaintedWindow"));

    // Drawing outside WM_PAINT lands in the window at once, beside what the paint drew.
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 20, 20, kClientColor);
    }
    CClientDC check(&wnd);
    EXPECT_EQ(kClientColor, ::GetPixel(check.GetSafeHdc(), 10, 10));
    EXPECT_EQ(kPaintColor, ::GetPixel(check.GetSafeHdc(), 30, 30));
    EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, NULL, FALSE));   // every paint was ended
    wnd.DestroyWindow();
    AfxDeleteTempGdiObjects();
}

TEST(WindowDcTest, FontSetOnAWindowIsReadBack)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 100, 50, NULL, NULL));
    CWnd label;
    ASSERT_TRUE(label.Create(L"STATIC", L"字体", WS_VISIBLE, CRect(0, 0, 80, 20), &parent, 1));
    EXPECT_EQ(nullptr, label.GetFont());                      // the system font
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, L"Arial"));
    label.SetFont(&font);
    CFont* pRead = label.GetFont();
    ASSERT_NE(nullptr, pRead);
    EXPECT_EQ((HFONT)font, (HFONT)*pRead);
    parent.DestroyWindow();
    AfxDeleteTempGdiObjects();
}
