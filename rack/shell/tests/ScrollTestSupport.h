// What the skinned scroll-bar window tests share: a scroll skin bitmap with one known colour per
// tile, a probe window that scrolls like an application and records the scroll messages it gets,
// real mouse input, and the hooks installed for a scope.
#pragma once
#include <windows.h>
#include <vector>
#include "uitest/UiTest.h"
#include "SkinScrollGeometry.h"

namespace scrolltest
{
// The colour of the tile at column nColumn (0-15) and row nRow (0-2) of the test skin bitmap.
COLORREF TileColor(int nColumn, int nRow);
bool SameColor(COLORREF a, COLORREF b);

// A 192 x 36 memory DC painted with TileColor, as the UI framework's scroll DC would be.
class CTileDC
{
public:
    CTileDC();
    ~CTileDC();
    CTileDC(const CTileDC&) = delete;
    CTileDC& operator=(const CTileDC&) = delete;
    HDC DC() const { return m_hDC; }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// One scroll message as the probe window got it.
struct ScrollEvent
{
    UINT nMsg;          // WM_VSCROLL or WM_HSCROLL
    WORD nCode;
    WORD nPos;
    ULONGLONG ullTick;
};

// The visible top-level window (560 x 300) every test window is a child of, made once per
// program: a top-level window takes Wine two seconds to hide or destroy without a window
// manager, a child none.
HWND HostWindow();
// A screen point inside the host that no test window covers: where the cursor rests.
POINT NeutralPoint();

// A child of the host window that answers its scroll messages as an application does (lines, pages and
// thumb positions become SetScrollInfo calls) and records them. Owns its window.
class CProbeWindow
{
public:
    // A child without border at (x, y) of the host's client area with the given outer size and styles.
    CProbeWindow(int x, int y, int cx, int cy, DWORD dwStyle, DWORD dwExStyle = 0);
    ~CProbeWindow();
    CProbeWindow(const CProbeWindow&) = delete;
    CProbeWindow& operator=(const CProbeWindow&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    const std::vector<ScrollEvent>& Events() const { return m_events; }
    void ClearEvents() { m_events.clear(); }
    int CountCode(UINT nMsg, WORD nCode) const;
    int NcCalcSizeCount() const { return m_nNcCalcSize; }
    // The scroll style bits the window's own procedure saw in its last WM_NCPAINT and
    // WM_NCCALCSIZE (what Windows would draw and lay out bars for).
    DWORD BarsSeenByNcPaint() const { return m_dwBarsAtNcPaint; }
    DWORD BarsSeenByNcCalcSize() const { return m_dwBarsAtNcCalcSize; }
    int NcPaintCount() const { return m_nNcPaint; }
    // Whether the application answers scroll messages by moving its position.
    void SetFollowScroll(bool bFollow) { m_bFollow = bFollow; }

private:
    static void RegisterProbeClass();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    void OnScroll(UINT nMsg, WPARAM wParam);

    HWND m_hWnd;
    std::vector<ScrollEvent> m_events;
    int m_nNcCalcSize;
    int m_nNcPaint;
    DWORD m_dwBarsAtNcPaint;
    DWORD m_dwBarsAtNcCalcSize;
    bool m_bFollow;
};

// The replacements installed for one scope.
class CHooksInstalled
{
public:
    CHooksInstalled();
    ~CHooksInstalled();
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk;
};

// Real mouse input through the display.
void MouseMoveTo(POINT ptScreen);
void MouseButton(bool bDown);
// Screen point of a bar part's middle, from the window's skinned block.
POINT PartCenter(HWND hWnd, UINT nPart);
// Where a window's rectangle lies on the screen.
RECT ScreenRect(HWND hWnd);
// The windows's WS_HSCROLL and WS_VSCROLL bits.
DWORD BarStyle(HWND hWnd);
// The windows's scroll information as Windows itself keeps it.
SCROLLINFO WindowsScrollState(HWND hWnd, int nBar);
// A captured pixel at a screen point of the captured window.
COLORREF PixelAt(const uitest::PngImage& image, HWND hWnd, POINT ptScreen);
// A window's block seen through the bar operations.
SkinScrollLayout BarLayout(HWND hWnd, BOOL bVert);
// Waits for our own timer of nMs: every earlier timer of the thread is due before it fires.
void WaitOwnTimer(UINT nMs);
} // namespace scrolltest
