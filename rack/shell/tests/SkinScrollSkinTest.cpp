// The bar drawn from the UI framework's own scroll bitmap, as the rack program attaches it.
#include <Lumarel.h>
#include <gtest/gtest.h>
#include <string>
#include "ScrollTestSupport.h"
#include "SkinScrollBar.h"
#include "SkinScrollWindow.h"

using namespace scrolltest;

// Unlike the other drawing tests, this one takes its expected colours from the same DC the bar
// draws from, so it holds for whatever picture the skin contains.
TEST(SkinScrollFromTheSkin, TilesOfTheResourceManagersScrollBitmapAreWhatTheBarShows)
{
    CResourceManager* pManager = CResourceManager::CreateInstance();
    wchar_t szFolder[MAX_PATH];
    CResourceManager::GetCurrentDir(szFolder, MAX_PATH);
    ASSERT_TRUE(pManager->SetResourceDLLFileName((std::wstring(szFolder) + L"\\SkinResDefault.skn").c_str()));
    pManager->SetSkinImage(L"bg0020151107.png", FALSE);
    // The DC belongs to the resource manager and is used by the bar, so the manager must stay
    // until the window is gone.
    HDC hScroll = pManager->GetScrollMemDC()->GetSafeHdc();
    ASSERT_TRUE(hScroll != NULL);
    {
        // The inner block ends the window and the hooks before DeleteInstance. The hooks are
        // declared first and therefore outlive the window object.
        CHooksInstalled hooks;
        ASSERT_TRUE(hooks.Ok());
        CProbeWindow wnd(300, 50, 212, 212, WS_VISIBLE | WS_VSCROLL);
        ASSERT_TRUE(InitSkinScrollBar(wnd.Hwnd(), hScroll));
        SCROLLINFO si = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        ::SetScrollInfo(wnd.Hwnd(), SB_VERT, &si, TRUE);
        uitest::PngImage shot = uitest::CaptureWindow(wnd.Hwnd());
        EXPECT_TRUE(uitest::SaveScreenshot(wnd.Hwnd(), L"Veltaphon-scroll-skin"));
        // The arrows are copied tile for tile: the up arrow from (0, 0), the down arrow from (48, 0).
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 12; x++)
            {
                // Without a horizontal bar the vertical one is 212 pixels long, which puts the
                // down arrow at 200..211.
                ASSERT_TRUE(SameColor(::GetPixel(hScroll, x, y), shot.GetPixel(200 + x, y))) << x << "," << y;
                ASSERT_TRUE(SameColor(::GetPixel(hScroll, 48 + x, y), shot.GetPixel(200 + x, 200 + y))) << x << "," << y;
            }
        ::DestroyWindow(wnd.Hwnd());
    }
    CResourceManager::DeleteInstance();
}
