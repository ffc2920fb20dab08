// Framed windows show their caption and close button as on Windows, though the test displays have
// no window manager: Wine draws the frames itself in the suite's prefixes.
#include <gtest/gtest.h>
#include <uitest/UiTest.h>
#include <windows.h>

namespace {

const COLORREF kClientColour = RGB(255, 255, 255);

LRESULT CALLBACK FramedProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_ERASEBKGND) {
        RECT rc;
        GetClientRect(hWnd, &rc);
        HBRUSH hBrush = CreateSolidBrush(kClientColour);
        FillRect((HDC)wParam, &rc, hBrush);
        DeleteObject(hBrush);
        return 1;
    }
    return DefWindowProcW(hWnd, nMessage, wParam, lParam);
}

}  // namespace

TEST(WineFrameTest, AFramedWindowShowsItsCaptionAndCloseButton)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FramedProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"QxFramedWindow";
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"提示 - 插件管理", WS_OVERLAPPEDWINDOW, 60, 60, 320, 200, NULL, NULL,
                                wc.hInstance, NULL);
    ASSERT_NE(hWnd, nullptr);
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);

    RECT rcWindow, rcClient;
    GetWindowRect(hWnd, &rcWindow);
    GetClientRect(hWnd, &rcClient);
    POINT ptClient = {0, 0};
    ClientToScreen(hWnd, &ptClient);
    const int nCaptionTop = GetSystemMetrics(SM_CYFRAME);
    const int nCaptionBottom = ptClient.y - rcWindow.top - 1;
    ASSERT_GT(nCaptionBottom - nCaptionTop, 8) << "the window has no caption band";

    // The band above the client area is what the window manager would draw: Wine draws it when
    // the picture shows more than the one colour of the screen behind it.
    uitest::PngImage shot(0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] {
        shot = uitest::CaptureWindow(hWnd);
        const COLORREF first = shot.GetPixel(0, (nCaptionTop + nCaptionBottom) / 2);
        for (int x = 0; x < shot.Width(); x++)
            if (shot.GetPixel(x, (nCaptionTop + nCaptionBottom) / 2) != first)
                return true;
        return false;
    })) << "the caption band is one colour: no frame was drawn";
    EXPECT_TRUE(uitest::SaveScreenshot(hWnd, L"Wine-framed-window"));

    // The frame's buttons are letters of the symbol font Marlett: without it they read "0 1 r".
    HDC hDC = CreateCompatibleDC(NULL);
    HFONT hMarlett = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
    HGDIOBJ hOld = SelectObject(hDC, hMarlett);
    wchar_t szFace[LF_FACESIZE] = {};
    GetTextFaceW(hDC, LF_FACESIZE, szFace);
    SelectObject(hDC, hOld);
    DeleteObject(hMarlett);
    DeleteDC(hDC);
    EXPECT_STREQ(L"Marlett", szFace);

    // A real click on the close button at the band's right end closes the window, as on Windows
    // (with the frame left to a window manager that is not there, the click would land on the
    // screen behind it).
    POINT ptClose = {rcWindow.right - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) / 2,
                     rcWindow.top + (nCaptionTop + nCaptionBottom) / 2};
    ASSERT_TRUE(uitest::SendClick(ptClose));
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hWnd); })) << "the close button did not close the window";
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
