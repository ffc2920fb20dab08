/*
 * Supplies a scroll bar test with real windows, real mouse input and ways to read the result back.
 * Probe windows are created as children of one shared topmost host, and their window procedure
 * records scroll messages and non-client passes and can move the bar in answer. Points come from a
 * bar's layout, go to the mouse helpers, and the outcome is read from the probe's counters, the
 * scroll state or a captured picture.
 */
#include "ScrollTestSupport.h"
#include "ScrollApiHooks.h"
#include "SkinScrollBar.h"
#include "SkinScrollWindow.h"
#include "WindowsScrollApi.h"
#include <algorithm>
#include <cstdlib>

namespace scrolltest
{
COLORREF TileColor(int nColumn, int nRow)
{
    // Red grows by 16 per column and green by 80 per row, so column 15, row 2 gives 248, 200, 128:
    // no channel overflows, and neighbouring tiles differ by far more than SameColor's tolerance
    // of 2.
    return RGB(8 + 16 * nColumn, 40 + 80 * nRow, 128);
}

bool SameColor(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

CTileDC::CTileDC()
{
    HDC hScreen = ::GetDC(NULL);
    m_hDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours. 192 by 36 is 16 columns by 3 rows of 12-pixel
    // tiles.
    m_hBitmap = ::CreateCompatibleBitmap(hScreen, 192, 36);
    ::ReleaseDC(NULL, hScreen);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    for (int nRow = 0; nRow < 3; nRow++)
        for (int nColumn = 0; nColumn < 16; nColumn++)
        {
            RECT rc = {nColumn * 12, nRow * 12, nColumn * 12 + 12, nRow * 12 + 12};
            HBRUSH hBrush = ::CreateSolidBrush(TileColor(nColumn, nRow));
            ::FillRect(m_hDC, &rc, hBrush);
            ::DeleteObject(hBrush);
        }
}

CTileDC::~CTileDC()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}


namespace
{
const wchar_t kProbeClass[] = L"QX47ScrollProbe";
const int kHostWidth = 560;
const int kHostHeight = 300;
}

HWND HostWindow()
{
    // Created on the first call and shared from then on; a failed creation leaves NULL, so the
    // next call tries again.
    static HWND s_hHost = NULL;
    if (s_hHost == NULL)
    {
        // Bottom right and above other windows: test programs that run beside this one open
        // their windows elsewhere, mostly top left or centred.
        int x = ::GetSystemMetrics(SM_CXSCREEN) - kHostWidth;
        int y = ::GetSystemMetrics(SM_CYSCREEN) - kHostHeight;
        s_hHost = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                                    kHostWidth, kHostHeight, NULL, NULL, NULL, NULL);
        uitest::PumpPending();
    }
    return s_hHost;
}

POINT NeutralPoint()
{
    // Host client coordinates, 20 pixels from the right edge and 15 from the bottom; a probe
    // placed over that corner would make the point no longer neutral.
    POINT pt = {kHostWidth - 20, kHostHeight - 15};
    ::ClientToScreen(HostWindow(), &pt);
    return pt;
}

RECT ScreenRect(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

DWORD BarStyle(HWND hWnd)
{
    return (DWORD)::GetWindowLongW(hWnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
}

SCROLLINFO WindowsScrollState(HWND hWnd, int nBar)
{
    SCROLLINFO si = {sizeof(SCROLLINFO), SIF_ALL};
    // Read through the CWindowsScrollApi pointer, not through ::GetScrollInfo as OnScroll does. If
    // the call fails, the position, range and page stay zero.
    CWindowsScrollApi::Get().pfnGetScrollInfo(hWnd, nBar, &si);
    return si;
}

COLORREF PixelAt(const uitest::PngImage& image, HWND hWnd, POINT pt)
{
    // pt is in screen coordinates and the image must begin at the window's top-left corner. The
    // rectangle is read now, so a window moved since the capture gives the wrong pixel.
    RECT rc = ScreenRect(hWnd);
    return image.GetPixel(pt.x - rc.left, pt.y - rc.top);
}

SkinScrollLayout BarLayout(HWND hWnd, BOOL bVert)
{
    return CSkinScrollWindow(CSkinScrollWindow::StateOf(hWnd)).Layout(bVert);
}

void CProbeWindow::RegisterProbeClass()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kProbeClass;
    // Set only on success, so a failed registration is tried again by the next probe.
    s_bRegistered = ::RegisterClassW(&wc) != 0;
}

CProbeWindow::CProbeWindow(int x, int y, int cx, int cy, DWORD dwStyle, DWORD dwExStyle)
    : m_hWnd(NULL), m_nNcCalcSize(0), m_nNcPaint(0), m_dwBarsAtNcPaint(0), m_dwBarsAtNcCalcSize(0), m_bFollow(true)
{
    RegisterProbeClass();
    // Passing this lets WndProc find the object during creation, so the counters already include
    // messages sent before this call returns, while m_hWnd is still NULL.
    m_hWnd = ::CreateWindowExW(dwExStyle, kProbeClass, L"probe", WS_CHILD | dwStyle, x, y, cx, cy, HostWindow(), NULL,
                               ::GetModuleHandleW(NULL), this);
}

CProbeWindow::~CProbeWindow()
{
    if (::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

int CProbeWindow::CountCode(UINT nMsg, WORD nCode) const
{
    int n = 0;
    for (const ScrollEvent& e : m_events)
        if (e.nMsg == nMsg && e.nCode == nCode)
            n++;
    return n;
}

void CProbeWindow::OnScroll(UINT nMsg, WPARAM wParam)
{
    ScrollEvent e = {nMsg, LOWORD(wParam), HIWORD(wParam), ::GetTickCount64()};
    // Recorded before the follow check, so a probe that does not follow still logs each event.
    m_events.push_back(e);
    if (!m_bFollow)
        return;
    int nBar = nMsg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO si = {sizeof(SCROLLINFO), SIF_ALL};
    ::GetScrollInfo(m_hWnd, nBar, &si);
    int nPos = si.nPos;
    switch (e.nCode)
    {
    case SB_LINEUP: nPos -= 1; break;
    case SB_LINEDOWN: nPos += 1; break;
    case SB_PAGEUP: nPos -= (int)si.nPage; break;
    case SB_PAGEDOWN: nPos += (int)si.nPage; break;
    case SB_THUMBTRACK:
    // The position comes from the message's high word, so it is limited to 16 bits.
    case SB_THUMBPOSITION: nPos = e.nPos; break;
    // Other codes, such as SB_ENDSCROLL, are logged but leave the position alone.
    default: return;
    }
    // SIF_POS makes the zero range and page ignored. SetScrollInfo limits the position: with range
    // 0 to 99 and page 10, a page down from 88 asks for 98 and ends at 90.
    SCROLLINFO set = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    ::SetScrollInfo(m_hWnd, nBar, &set, TRUE);
}

LRESULT CALLBACK CProbeWindow::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCCREATE)
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    CProbeWindow* pThis = reinterpret_cast<CProbeWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no object and go straight to DefWindowProcW.
    if (pThis != NULL)
    {
        if (nMsg == WM_NCCALCSIZE)
        {
            pThis->m_nNcCalcSize++;
            // The style is noted before DefWindowProcW handles the message, so it shows the bars
            // as they stood when the message came.
            pThis->m_dwBarsAtNcCalcSize = BarStyle(hWnd);
        }
        else if (nMsg == WM_NCPAINT)
        {
            pThis->m_nNcPaint++;
            pThis->m_dwBarsAtNcPaint = BarStyle(hWnd);
        }
        else if (nMsg == WM_VSCROLL || nMsg == WM_HSCROLL)
        {
            pThis->OnScroll(nMsg, wParam);
            return 0;
        }
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

CHooksInstalled::CHooksInstalled() : m_bOk(InstallSkinScrollHooks() != FALSE) {}

CHooksInstalled::~CHooksInstalled()
{
    // Removes the hooks only if this object's own installation succeeded.
    if (m_bOk)
        RemoveSkinScrollHooks();
}

void MouseMoveTo(POINT pt)
{
    // The cursor stops at the screen's edge; a point beyond it means "as far as it goes".
    pt.x = std::max(0L, std::min(pt.x, (LONG)::GetSystemMetrics(SM_CXSCREEN) - 1));
    pt.y = std::max(0L, std::min(pt.y, (LONG)::GetSystemMetrics(SM_CYSCREEN) - 1));
    ::SetCursorPos(pt.x, pt.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute input spans 0 to 65535 across the primary screen: on a 1920-pixel width, x 2000 is
    // first cut to 1919 and then becomes 65535.
    input.mi.dx = pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(INPUT));
    uitest::WaitFor([&] {
        POINT cur;
        ::GetCursorPos(&cur);
        return cur.x == pt.x && cur.y == pt.y;
    });
}

void MouseButton(bool bDown)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Carries no position, so the button acts wherever the cursor is; call MouseMoveTo first.
    input.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof(INPUT));
}

POINT PartCenter(HWND hWnd, UINT nPart)
{
    CSkinScrollWindow bar(CSkinScrollWindow::StateOf(hWnd));
    BOOL bVert = (nPart & SSB_PART_VERT) != 0;
    SkinScrollLayout layout = bar.Layout(bVert);
    int nFrom = 0, nTo = 0;
    switch (nPart & SSB_PART_MASK)
    {
    case SSB_PART_FIRST_ARROW: nFrom = layout.nStart; nTo = layout.FirstArrowEnd(); break;
    case SSB_PART_SECOND_ARROW: nFrom = layout.SecondArrowStart(); nTo = layout.nEnd; break;
    case SSB_PART_THUMB: nFrom = layout.nThumbStart; nTo = layout.nThumbEnd; break;
    case SSB_PART_TRACK_BEFORE: nFrom = layout.FirstArrowEnd(); nTo = layout.nThumbStart; break;
    case SSB_PART_TRACK_AFTER: nFrom = layout.nThumbEnd; nTo = layout.SecondArrowStart(); break;
    }
    // A thumb from 40 to 60 gives 50; a part not listed above leaves both ends 0.
    int nAlong = (nFrom + nTo) / 2;
    int nAcross = bVert ? (layout.rcBar.left + layout.rcBar.right) / 2 : (layout.rcBar.top + layout.rcBar.bottom) / 2;
    POINT pt = {bVert ? nAcross : nAlong, bVert ? nAlong : nAcross};
    return pt;
}

namespace
{
bool g_bOwnTimerFired;

void CALLBACK OnOwnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    g_bOwnTimerFired = true;
}
} // namespace

void WaitOwnTimer(UINT nMs)
{
    g_bOwnTimerFired = false;
    // Without a window the system picks the timer's id, so the returned one is needed to kill it.
    // The callback runs only when this thread dispatches WM_TIMER.
    UINT_PTR id = ::SetTimer(NULL, 0, nMs, OnOwnTimer);
    uitest::WaitFor([] { return g_bOwnTimerFired; }, nMs + 20000);
    ::KillTimer(NULL, id);
}
} // namespace scrolltest
