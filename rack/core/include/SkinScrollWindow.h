// One window's skinned scroll bars: attaching and detaching, the replaced window procedure that
// lays out, paints, hit-tests and tracks the non-client bars, and the operations the scroll-API
// replacements perform on the state block.
//
// Ownership: Attach allocates the block (LocalAlloc) and hangs it on the window as the property
// SKIN_SCROLLBAR_PROP; Detach (explicit, or on WM_NCDESTROY) frees it. A CSkinScrollWindow is a
// short-lived view over a block on the window's UI thread and owns nothing.
#pragma once
#include <windows.h>
#include "SkinScrollBarState.h"
#include "SkinScrollGeometry.h"

class CSkinScrollWindow
{
public:
    static const UINT_PTR kDelayTimer = 60000;    // first repeat of a held arrow or track part
    static const UINT_PTR kRepeatTimer = 60001;
    static const UINT kDelayMs = 400;
    static const UINT kRepeatMs = 50;
    // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED
    static const UINT kRecomputeFrame = 0x37;

    static BOOL Attach(HWND hWnd, HDC hScrollDC);
    static BOOL Detach(HWND hWnd);
    // The window's block, NULL for a window without a skinned bar.
    static SkinScrollBarState* StateOf(HWND hWnd);

    explicit CSkinScrollWindow(SkinScrollBarState* pState) : m_s(*pState) {}

    HWND Hwnd() const { return m_s.hWnd; }
    SCROLLINFO& Info(BOOL bVert) { return bVert ? m_s.siVert : m_s.siHorz; }
    DWORD DisableBits(BOOL bVert) const;
    // Replaces (bAdd FALSE) or adds to a bar's disable bits; whether they changed.
    BOOL SetDisableBits(BOOL bVert, DWORD dwBits, BOOL bAdd);
    static DWORD StyleBit(BOOL bVert) { return bVert ? WS_VSCROLL : WS_HSCROLL; }
    // Whether the bar's style bit is set (the block's copy while the style is lent out here).
    BOOL IsShown(BOOL bVert) const;
    // Sets or clears style bits in the window and the block's copy; whether anything changed.
    BOOL SetStyleBits(DWORD dwBits, BOOL bOn);
    void RecomputeFrame() const;

    SkinScrollLayout Layout(BOOL bVert) const;
    int ThumbLook(BOOL bVert) const;
    int ArrowLook(BOOL bVert, UINT nPart) const;
    // Painting goes to the window DC and only while the window is visible.
    void PaintBar(BOOL bVert) const;
    void PaintThumbAndTrack(BOOL bVert, int nLook) const;
    void PaintPart(UINT nPart, int nLook) const;
    void PaintPartInItsLook(UINT nPart) const;
    void PaintSizeBox() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);
    LRESULT CallPrev(UINT nMsg, WPARAM wParam, LPARAM lParam) const;
    // Calls the previous procedure with the scroll style bits cleared, so Windows neither lays
    // out nor paints bars of its own.
    LRESULT CallPrevWithoutBars(UINT nMsg, WPARAM wParam, LPARAM lParam);
    RECT ClientRectOnScreen() const;
    RECT BarRect(BOOL bVert) const;

    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnStyleChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam);

    // Moves the hover to another part (SSB_PART_NONE: none) and repaints both.
    void SetHotPart(UINT nPart);
    // Clears the press (timers, capture, held button) and answers the part that was pressed.
    UINT EndPress();
    void FollowThumb(const SkinScrollLayout& layout, int nCursor);
    void SendScroll(BOOL bVert, WORD nCode, WORD nPos) const;
    UINT PartAt(POINT ptScreen) const;

    SkinScrollBarState& m_s;
};
