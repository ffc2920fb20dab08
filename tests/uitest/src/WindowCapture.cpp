#include "uitest/WindowCapture.h"
#include "uitest/MessagePump.h"
#include <string>

namespace uitest
{
namespace
{
// Tests run side by side on one screen: a window of another program may lie over ours. Our own
// windows above it (a drop-down, a menu, a tooltip) are part of what the test wants to see.
bool CoveredByAnotherProgram(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const DWORD ourProcess = ::GetCurrentProcessId();
    HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    for (HWND hAbove = ::GetWindow(hRoot, GW_HWNDPREV); hAbove != NULL; hAbove = ::GetWindow(hAbove, GW_HWNDPREV))
    {
        DWORD process = 0;
        ::GetWindowThreadProcessId(hAbove, &process);
        RECT rcAbove, rcCommon;
        if (process != ourProcess && ::IsWindowVisible(hAbove) && ::GetWindowRect(hAbove, &rcAbove) &&
            ::IntersectRect(&rcCommon, &rc, &rcAbove))
            return true;
    }
    return false;
}

void BringUpAndPaint(HWND hWnd)
{
    ::SetWindowPos(::GetAncestor(hWnd, GA_ROOT), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    ::GdiFlush();
}

PngImage CaptureScreenArea(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    int nWidth = rc.right - rc.left;
    int nHeight = rc.bottom - rc.top;
    PngImage image(nWidth, nHeight);
    if (nWidth <= 0 || nHeight <= 0)
        return image;

    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    bmi.bmiHeader.biHeight = -nHeight;   // top-down rows
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap != NULL)
    {
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, nWidth, nHeight, hScreen, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        const DWORD* pPixels = (const DWORD*)pBits;
        for (int y = 0; y < nHeight; y++)
            for (int x = 0; x < nWidth; x++)
            {
                DWORD bgr = pPixels[(size_t)y * nWidth + x];
                image.SetPixel(x, y, RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
            }
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    return image;
}
} // namespace

PngImage CaptureWindow(HWND hWnd)
{
    // Another program's window can come and go at any moment: the picture counts when nothing of
    // another program lay over the window before and after it was taken.
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        DWORD elapsed = ::GetTickCount() - start;
        bool bClear = WaitFor([&] {
            BringUpAndPaint(hWnd);
            return !CoveredByAnotherProgram(hWnd);
        }, elapsed < kDefaultBoundMs ? kDefaultBoundMs - elapsed : 0);
        PngImage image = CaptureScreenArea(hWnd);
        if (!bClear || !CoveredByAnotherProgram(hWnd))
            return image;
    }
}

std::wstring TestOutputFolder()
{
    wchar_t szPath[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring folder(szPath, n);
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1) + L"testout";
    ::CreateDirectoryW(folder.c_str(), NULL);
    return folder;
}

bool SaveScreenshot(HWND hWnd, LPCWSTR szName)
{
    PngImage image = CaptureWindow(hWnd);
    return image.Save((TestOutputFolder() + L"\\" + szName + L".png").c_str());
}
} // namespace uitest
