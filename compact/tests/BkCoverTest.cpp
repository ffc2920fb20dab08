// The no-device cover over a stand-in of the main dialog's working area, with a black control
// beneath it: the skin's "BK_NoDevice" stretched over the whole cover, and without that picture
// (a skin that lacks it, or no skin at all) a plain light area; the control never shows through.
// bin/testout/QX47Cpl-cover.png keeps the cover as the dialog places it.
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>
#include <uitest/UiTest.h>

#include <memory>
#include <string>

#include "BkCoverWnd.h"
#include "QX47CplApp.h"

namespace {

const COLORREF kFrameGold = RGB(239, 184, 50);
const COLORREF kPictureGround = RGB(34, 36, 44);
const COLORREF kPlain = RGB(0xF0, 0xF0, 0xF0);

std::wstring BinFile(const wchar_t* pszName)
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\') + 1) + pszName;
}

bool Near(COLORREF a, COLORREF b)
{
    const int kTolerance = 40;   // a stretched edge is blended with its neighbours
    return abs(GetRValue(a) - GetRValue(b)) <= kTolerance && abs(GetGValue(a) - GetGValue(b)) <= kTolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= kTolerance;
}

::testing::AssertionResult PixelIs(const uitest::PngImage& image, int x, int y, COLORREF expected)
{
    const COLORREF c = image.GetPixel(x, y);
    if (Near(c, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << c << ", not "
                                         << expected;
}

class BkCoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, NULL));
        m_pApp = std::make_unique<CVeltaphonApp>();
        m_host.CreateEx(0, AfxRegisterWndClass(0), L"QX47Cpl cover host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                        0, 519, 597, NULL, NULL);
        ASSERT_TRUE(m_host.GetSafeHwnd() != NULL);
        // A control of the dialog's that the cover must hide; it leaves the siblings above it alone,
        // so what shows there is what the cover paints.
        m_beneath.Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_BLACKRECT, CRect(40, 90, 480, 560), &m_host, 1000);
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        m_pApp.reset();
        if (m_hSkin)
            FreeLibrary(m_hSkin);
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
    }

    // The skin the application object holds (null: none).
    void UseSkin(const wchar_t* pszFile)
    {
        m_hSkin = pszFile ? LoadLibraryExW(BinFile(pszFile).c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE) : NULL;
        if (pszFile) {
            ASSERT_TRUE(m_hSkin != NULL);
        }
        m_pApp->m_hSkinModule = m_hSkin;
    }

    // Made as the dialog makes it: child and visible, above its siblings.
    HWND CreateCover(CBkCoverWnd& cover, const CRect& rect)
    {
        cover.Create(NULL, L"BkCover", WS_CHILD | WS_VISIBLE, rect, &m_host, CBkCoverWnd::IDC_COVER);
        ::SetWindowPos(cover.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_host.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
        return cover.GetSafeHwnd();
    }

    std::unique_ptr<CVeltaphonApp> m_pApp;
    CWnd m_host;
    CStatic m_beneath;
    HMODULE m_hSkin = NULL;
    ULONG_PTR m_gdiplusToken = 0;
};

} // namespace

TEST_F(BkCoverTest, ThePictureIsStretchedOverTheWholeCover)
{
    UseSkin(L"QX47CplSkin.skn");
    // The dialog's own rectangle, where the picture fits as drawn, and one of half its size.
    const CRect rects[] = {CRect(1, 53, 518, 596), CRect(1, 53, 260, 325)};
    for (const CRect& rc : rects) {
        SCOPED_TRACE(rc.Width());
        CBkCoverWnd cover;
        const HWND hCover = CreateCover(cover, rc);
        ASSERT_TRUE(hCover != NULL);
        EXPECT_TRUE(cover.HasImage());
        EXPECT_EQ(9456, GetDlgCtrlID(hCover));
        if (rc.Width() == 517) {
            EXPECT_TRUE(uitest::SaveScreenshot(m_host.GetSafeHwnd(), L"QX47Cpl-cover"));
        }
        const uitest::PngImage shot = uitest::CaptureWindow(m_host.GetSafeHwnd());
        // The picture's frame runs along every edge of the cover, however large it is.
        EXPECT_TRUE(PixelIs(shot, rc.left + 1, rc.CenterPoint().y, kFrameGold));
        EXPECT_TRUE(PixelIs(shot, rc.right - 2, rc.CenterPoint().y, kFrameGold));
        EXPECT_TRUE(PixelIs(shot, rc.CenterPoint().x, rc.top + 1, kFrameGold));
        EXPECT_TRUE(PixelIs(shot, rc.CenterPoint().x, rc.bottom - 2, kFrameGold));
        // Where the black control lies, the picture's ground.
        EXPECT_TRUE(PixelIs(shot, rc.left + rc.Width() / 8, rc.top + rc.Height() / 4, kPictureGround));
        cover.DestroyWindow();
    }
}

TEST_F(BkCoverTest, WithoutThePictureAPlainAreaStillHidesTheControls)
{
    const wchar_t* skins[] = {L"SkinResDefault.skn", NULL};
    for (const wchar_t* pszSkin : skins) {
        SCOPED_TRACE(pszSkin ? "a skin without the picture" : "no skin");
        UseSkin(pszSkin);
        CBkCoverWnd cover;
        const CRect rc(1, 53, 518, 596);
        ASSERT_TRUE(CreateCover(cover, rc) != NULL);
        EXPECT_FALSE(cover.HasImage());
        if (!pszSkin) {
            EXPECT_TRUE(uitest::SaveScreenshot(m_host.GetSafeHwnd(), L"QX47Cpl-cover-plain"));
        }
        const uitest::PngImage shot = uitest::CaptureWindow(m_host.GetSafeHwnd());
        for (const CPoint pt : {CPoint(rc.left, rc.top), CPoint(rc.right - 1, rc.bottom - 1), CPoint(60, 110),
                                CPoint(rc.CenterPoint()), CPoint(470, 550)})
            EXPECT_TRUE(PixelIs(shot, pt.x, pt.y, kPlain));
        cover.DestroyWindow();
        if (m_hSkin)
            FreeLibrary(m_hSkin);
        m_hSkin = NULL;
    }
}
