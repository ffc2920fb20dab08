// The demonstration program tried as a person would, with the real mouse: hover, drag, resize at
// the edge within the limits, maximise and restore from the caption, change the skin, minimise,
// close. Pictures of each step land in bin/testout/Lumarel-demo-*.png.
#include <QxMfc.h>
#include <gtest/gtest.h>

#include <gdiplus.h>
#include <string>

#include "DibCanvas.h"
#include "MfcPrinters.h"
#include "TestFiles.h"
#include "testsupport/WaitFor.h"

namespace {

const int kWidth = 1000;
const int kHeight = 700;
const int kCloseRight = 0, kMinRight = 67, kSkinRight = 95;   // caption buttons from the right edge

struct FindData
{
    DWORD pid;
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND hWnd, LPARAM lParam)
{
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    wchar_t cls[64] = L"";
    GetClassNameW(hWnd, cls, 64);
    if (pid == data->pid && IsWindowVisible(hWnd) && _wcsicmp(cls, data->cls) == 0) {
        data->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindVisibleOf(DWORD pid, const wchar_t* cls)
{
    FindData data = {pid, cls, NULL};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

CRect WindowRect(HWND hWnd)
{
    CRect rc;
    GetWindowRect(hWnd, &rc);
    return rc;
}

// Real mouse input through the display.
void MouseTo(POINT pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

void Button(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(in));
}

POINT Offset(POINT p, int dx, int dy)
{
    return {p.x + dx, p.y + dy};
}

// Presses at one point, moves to another in steps, releases.
void Drag(POINT from, POINT to)
{
    MouseTo(from);
    Sleep(50);   // input pacing for the other process, not a wait for a result
    Button(true);
    for (int i = 1; i <= 5; ++i) {
        MouseTo({from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5});
        Sleep(30);
    }
    Button(false);
}

void Click(POINT pt, int times = 1)
{
    MouseTo(pt);
    Sleep(50);
    for (int i = 0; i < times; ++i) {
        Button(true);
        Button(false);
    }
}

// The screen pixel as 0xRRGGBB.
DWORD ScreenPixel(POINT pt)
{
    HDC screen = GetDC(NULL);
    const COLORREF c = GetPixel(screen, pt.x, pt.y);
    ReleaseDC(NULL, screen);
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}

int Brightness(DWORD rgb)
{
    return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
}

class Demo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, NULL);
        std::wstring exe = ProgramFolder() + L"\\LumarelDemo.exe";
        STARTUPINFOW si = {sizeof(si)};
        ASSERT_TRUE(CreateProcessW(exe.c_str(), NULL, NULL, NULL, FALSE, 0, NULL, ProgramFolder().c_str(), &si, &m_process));
        ASSERT_TRUE(WaitFor([&] {
            window = FindVisibleOf(m_process.dwProcessId, L"#32770");
            return window && WindowRect(window).Width() == kWidth;
        }));
        // Other test programs open windows at the same time; above them, the real input sent
        // below reaches the demo and not whatever another program put at that point.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Painted with the skin: the background is no longer the dialog's grey.
        ASSERT_TRUE(WaitFor([&] { return Blue(ClientPoint(500, 400)); }));
    }
    void TearDown() override
    {
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(m_process.hProcess, 1);
        }
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }

    POINT ClientPoint(int x, int y) const
    {
        const CRect rc = WindowRect(window);
        return {rc.left + x, rc.top + y};
    }
    // The centre of the caption button at this distance from the right edge.
    POINT CaptionButton(int right, int width = 28) const
    {
        const CRect rc = WindowRect(window);
        return {rc.right - right - width / 2, rc.top + 10};
    }
    static bool Blue(POINT pt)
    {
        const DWORD p = ScreenPixel(pt);
        return int(p & 0xFF) > int((p >> 16) & 0xFF) + 30;
    }
    // The screen rectangle (clipped to the screen) saved as a picture.
    static void Save(CRect rc, const wchar_t* name)
    {
        rc.IntersectRect(rc, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        DibCanvas canvas(rc.Width(), rc.Height());
        canvas.CopyFromScreen(rc.left, rc.top);
        EXPECT_TRUE(canvas.SavePng(TestOutPath(name)));
    }
    bool Exited(DWORD* code)
    {
        if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0)
            return false;
        GetExitCodeProcess(m_process.hProcess, code);
        return true;
    }

    DWORD Pid() const { return m_process.dwProcessId; }

    HWND window = NULL;

private:
    PROCESS_INFORMATION m_process = {};
    ULONG_PTR m_gdiplus = 0;
};

TEST_F(Demo, TriedAsAPersonWould)
{
    Save(WindowRect(window), L"Lumarel-demo-rest.png");
    // The soft frame darkens the outermost pixel.
    EXPECT_LT(Brightness(ScreenPixel(ClientPoint(0, 400))) + 20, Brightness(ScreenPixel(ClientPoint(3, 400))));

    // Hovering the close button shows its hover look and, after a rest, its tip.
    const POINT close = CaptionButton(kCloseRight, 39);
    const DWORD closeBefore = ScreenPixel(Offset(close, -14, 0));
    MouseTo(Offset(close, -1, 0));
    MouseTo(close);
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(Offset(close, -14, 0)) != closeBefore; }));
    HWND tip = NULL;
    ASSERT_TRUE(WaitFor([&] { return (tip = FindVisibleOf(Pid(), L"tooltips_class32")) != NULL; }));
    CRect shot = WindowRect(window);
    shot.UnionRect(shot, WindowRect(tip));
    Save(shot, L"Lumarel-demo-hover.png");

    // Dragging the background moves the window.
    const CRect before = WindowRect(window);
    Drag(ClientPoint(500, 400), ClientPoint(540, 430));
    ASSERT_TRUE(WaitFor([&] { return WindowRect(window).TopLeft() == before.TopLeft() + CPoint(40, 30); }))
        << WindowRect(window).left << ", " << WindowRect(window).top;
    EXPECT_EQ(WindowRect(window).Size(), before.Size());

    // The right edge resizes, never below the first size.
    const CRect moved = WindowRect(window);
    Drag({moved.right - 1, moved.top + 350}, {moved.right + 79, moved.top + 350});
    ASSERT_TRUE(WaitFor([&] { return WindowRect(window).Width() == kWidth + 80; })) << WindowRect(window).Width();
    const CRect wider = WindowRect(window);
    Drag({wider.right - 1, wider.top + 350}, {wider.right - 301, wider.top + 350});
    ASSERT_TRUE(WaitFor([&] { return WindowRect(window).Width() == kWidth; })) << WindowRect(window).Width();

    // A double click on the caption maximises onto the work area, without the frame; another restores.
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    Click(ClientPoint(600, 40), 2);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(window) && WindowRect(window) == CRect(work); }));
    ASSERT_TRUE(WaitFor([&] { return Blue(ClientPoint(500, 400)); }));
    // Neither the darker outer nor the lighter inner pixel of the frame is left.
    auto frameless = [&] {
        const int inside = Brightness(ScreenPixel(ClientPoint(3, 400)));
        return abs(Brightness(ScreenPixel(ClientPoint(0, 400))) - inside) < 12 &&
               abs(Brightness(ScreenPixel(ClientPoint(1, 400))) - inside) < 12;
    };
    EXPECT_TRUE(WaitFor(frameless));
    Save(WindowRect(window), L"Lumarel-demo-maximised.png");
    Click(ClientPoint(600, 40), 2);
    ASSERT_TRUE(WaitFor([&] { return !IsZoomed(window) && WindowRect(window).Width() == kWidth; }));

    // The skin button changes the skin of every skinned window.
    const POINT sample = ClientPoint(500, 400);
    ASSERT_TRUE(WaitFor([&] { return Blue(sample); }));
    Click(CaptionButton(kSkinRight));
    ASSERT_TRUE(WaitFor([&] { return !Blue(sample); }));
    Save(WindowRect(window), L"Lumarel-demo-skin.png");

    // Minimise, then back.
    Click(CaptionButton(kMinRight));
    ASSERT_TRUE(WaitFor([&] { return IsIconic(window) != FALSE; }));
    ShowWindow(window, SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return !IsIconic(window) && WindowRect(window).Width() == kWidth; }));

    // The close button ends the program.
    Click(CaptionButton(kCloseRight, 39));
    DWORD code = 1;
    ASSERT_TRUE(WaitFor([&] { return Exited(&code); }));
    EXPECT_EQ(code, 0u);
}

} // namespace
