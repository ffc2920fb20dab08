#include "uitest/WindowCapture.h"
#include "uitest/MessagePump.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace uitest
{
namespace
{
// Tests run side by side on one screen: a window of another program may lie over ours. Our own
// windows above it (a drop-down, a menu, a tooltip) are part of what the test wants to see.
bool CoveredByAnotherProgram(HWND hWnd)
{
    RECT rc = {};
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
    RECT rc = {};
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
// Wine copies what a window painted to the screen in its own time, and a window of another
// program can flash over ours between two looks: a picture counts once the next one is the same.
// A window that keeps moving (level bars) is taken as it last was after a short bound.
PngImage SettledScreenArea(HWND hWnd)
{
    const DWORD kSettleBoundMs = 500;
    PngImage image = CaptureScreenArea(hWnd);
    WaitFor([&] {
        PngImage next = CaptureScreenArea(hWnd);
        const bool bSame = next == image;
        image = std::move(next);
        return bSame;
    }, kSettleBoundMs);
    return image;
}
} // namespace

PngImage CaptureWindow(HWND hWnd)
{
    // Another program's window can come and go at any moment: the picture counts when nothing of
    // another program lay over the window before and after it was taken. A window that keeps
    // coming back is not waited for past the bound.
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        DWORD elapsed = ::GetTickCount() - start;
        bool bClear = WaitFor([&] {
            BringUpAndPaint(hWnd);
            return !CoveredByAnotherProgram(hWnd);
        }, elapsed < kDefaultBoundMs ? kDefaultBoundMs - elapsed : 0);
        PngImage image = SettledScreenArea(hWnd);
        if (!bClear || !CoveredByAnotherProgram(hWnd) || ::GetTickCount() - start >= kDefaultBoundMs)
            return image;
    }
}

PngImage CaptureScreen()
{
    return CaptureScreenArea(::GetDesktopWindow());
}

PngImage CaptureAsShown(HWND hWnd)
{
    WaitFor([&] { return !CoveredByAnotherProgram(hWnd); });
    return CaptureScreenArea(hWnd);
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

bool IsOneColour(const PngImage& image)
{
    if (image.Width() == 0 || image.Height() == 0)
        return true;
    const COLORREF first = image.GetPixel(0, 0);
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            if (image.GetPixel(x, y) != first)
                return false;
    return true;
}

namespace
{
// The users' system is Chinese (code page 936); a picture taken on another system says which,
// beside the users' picture of the same window.
std::wstring PicturePath(LPCWSTR szName)
{
    const UINT nCodePage = ::GetACP();
    const std::wstring system = nCodePage == 936 ? L"" : L"-cp" + std::to_wstring(nCodePage);
    return TestOutputFolder() + L"\\" + szName + system + L".png";
}
} // namespace

bool SaveScreenshot(HWND hWnd, LPCWSTR szName)
{
    PngImage image = CaptureWindow(hWnd);
    WaitFor([&] {
        if (!IsOneColour(image))
            return true;
        image = CaptureWindow(hWnd);
        return !IsOneColour(image);
    });
    return SavePicture(image, szName);
}

bool SavePicture(const PngImage& image, LPCWSTR szName)
{
    const bool bSaved = image.Save(PicturePath(szName).c_str());
    if (IsOneColour(image))
    {
        char szUtf8[MAX_PATH] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, szName, -1, szUtf8, MAX_PATH, NULL, NULL);
        ADD_FAILURE() << "the screenshot " << szUtf8 << " is a single colour: its window painted nothing";
        return false;
    }
    return bSaved;
}

bool SaveOneColourPicture(const PngImage& image, LPCWSTR szName)
{
    // The mark beside the picture: "<name>.png.one-colour", empty.
    const std::wstring path = PicturePath(szName);
    HANDLE hMark = ::CreateFileW((path + L".one-colour").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hMark == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(hMark);
    return image.Save(path.c_str());
}
} // namespace uitest
