/*
 * Replaces a window's procedure so that its scroll bars are laid out, painted and operated here
 * instead of by Windows. Attach hangs a SkinScrollBarState block on the window as a property, and
 * WindowProc finds it again for each message and wraps it in a CSkinScrollWindow for Dispatch.
 * Mouse handlers record the hot and pressed parts in the block, painting derives its looks from
 * them, and scrolling is reported to the window through WM_HSCROLL and WM_VSCROLL. A press runs
 * from OnNcLButtonDown through OnMouseMove and OnTimer to OnLButtonUp or OnCaptureChanged. Detach
 * restores the procedure and frees the block.
 */
#include "SkinScrollWindow.h"
#include "SkinScrollPainter.h"
#include "WindowsScrollApi.h"
#include <windowsx.h>

namespace
{
BOOL IsVertPart(UINT nPart) { return (nPart & SSB_PART_VERT) != 0; }
UINT PartCode(UINT nPart) { return nPart & SSB_PART_MASK; }
UINT ScrollMessage(BOOL bVert) { return bVert ? WM_VSCROLL : WM_HSCROLL; }

POINT PointOf(LPARAM lParam)
{
    // The coordinates are signed: on a monitor left of the primary one x may be -10, which LOWORD
    // would read as 65526.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return pt;
}

// The cursor in screen coordinates at the time of the current message. WM_MOUSEMOVE carries client
// coordinates, while layouts are in screen coordinates.
POINT MessageCursor()
{
    return PointOf((LPARAM)::GetMessagePos());
}

int Along(BOOL bVert, POINT pt) { return bVert ? pt.y : pt.x; }

// A rectangle that runs [nFrom, nTo) along a bar and spans the bar's thickness.
RECT AlongBar(const SkinScrollLayout& layout, int nFrom, int nTo)
{
    RECT rc = layout.rcBar;
    if (layout.bVert)
    {
        rc.top = nFrom;
        rc.bottom = nTo;
    }
    else
    {
        rc.left = nFrom;
        rc.right = nTo;
    }
    return rc;
}

// The scroll code a press on an arrow or the track sends, by part code 1, 2, 4, 5.
WORD PressCode(UINT nPartCode)
{
    // The codes serve both directions, since SB_LINELEFT and SB_PAGELEFT have the same values as
    // SB_LINEUP and SB_PAGEUP, and likewise for the right and down codes.
    switch (nPartCode)
    {
    case SSB_PART_FIRST_ARROW:
        return SB_LINEUP;
    case SSB_PART_SECOND_ARROW:
        return SB_LINEDOWN;
    case SSB_PART_TRACK_BEFORE:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

// The window DC for one paint, with rectangles moved from screen to window coordinates.
class CWindowPaintDC
{
public:
    explicit CWindowPaintDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetWindowDC(hWnd))
    {
        ::GetWindowRect(hWnd, &m_rcWindow);
    }
    ~CWindowPaintDC()
    {
        if (m_hDC != NULL)
            ::ReleaseDC(m_hWnd, m_hDC);
    }
    CWindowPaintDC(const CWindowPaintDC&) = delete;
    CWindowPaintDC& operator=(const CWindowPaintDC&) = delete;

    HDC DC() const { return m_hDC; }
    // A window DC has its origin at the window's top left corner, so with the window at x = 100 a
    // bar at screen x = 300 is drawn at 200.
    RECT ToWindow(RECT rc) const
    {
        ::OffsetRect(&rc, -m_rcWindow.left, -m_rcWindow.top);
        return rc;
    }

private:
    HWND m_hWnd;
    HDC m_hDC;
    RECT m_rcWindow;
};
} // namespace

// ---- attach and detach ----

SkinScrollBarState* CSkinScrollWindow::StateOf(HWND hWnd)
{
    return static_cast<SkinScrollBarState*>(::GetPropW(hWnd, SKIN_SCROLLBAR_PROP));
}

BOOL CSkinScrollWindow::Attach(HWND hWnd, HDC hScrollDC)
{
    if (!::IsWindow(hWnd))
    {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A window that already has a block is refused. A second pass would save WindowProc as its own
    // previous procedure, and CallPrev would then call itself without end.
    if (StateOf(hWnd) != NULL)
        return FALSE;
    // LPTR zeroes the block, so it starts with no button held, no leave tracking and no disable
    // bits.
    SkinScrollBarState* p = static_cast<SkinScrollBarState*>(::LocalAlloc(LPTR, sizeof(SkinScrollBarState)));
    if (p == NULL)
        return FALSE;

    const WindowsScrollApi& api = CWindowsScrollApi::Get();
    DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    p->siHorz.cbSize = p->siVert.cbSize = sizeof(SCROLLINFO);
    p->siHorz.fMask = p->siVert.fMask = SIF_ALL;
    // Values are read just for bars the window has; an absent bar keeps the zeroed range, page and
    // position.
    if (dwStyle & WS_HSCROLL)
        api.pfnGetScrollInfo(hWnd, SB_HORZ, &p->siHorz);
    if (dwStyle & WS_VSCROLL)
        api.pfnGetScrollInfo(hWnd, SB_VERT, &p->siVert);
    p->bLeftScrollBar = (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    if (hScrollDC == NULL)
    {
        ::LocalFree(p);
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }

    p->hScrollDC = hScrollDC;
    p->hWnd = hWnd;
    p->dwStyleBits = dwStyle & (WS_HSCROLL | WS_VSCROLL);
    wchar_t szClass[32] = {};
    ::GetClassNameW(hWnd, szClass, 32);
    // FollowThumb reads this flag to choose the message it sends during a drag.
    p->bRichEdit = ::lstrcmpiW(szClass, L"RichEdit20A") == 0 || ::lstrcmpiW(szClass, L"RichEdit20W") == 0;
    // The property goes on first: from the moment the procedure is replaced, every message
    // needs the block. A step that fails takes back what was done.
    if (!::SetPropW(hWnd, SKIN_SCROLLBAR_PROP, p))
    {
        ::LocalFree(p);
        return FALSE;
    }
    ::SetLastError(ERROR_SUCCESS);
    LONG_PTR prev = ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)WindowProc);
    // SetWindowLongPtr returns 0 on failure but also when the old value was 0, so the error code,
    // cleared just before, tells the two apart.
    if (prev == 0 && ::GetLastError() != ERROR_SUCCESS)
    {
        ::RemovePropW(hWnd, SKIN_SCROLLBAR_PROP);
        ::LocalFree(p);
        return FALSE;
    }
    p->pfnPrevWndProc = (WNDPROC)prev;
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, kRecomputeFrame);
    return TRUE;
}

BOOL CSkinScrollWindow::Detach(HWND hWnd)
{
    SkinScrollBarState* p = StateOf(hWnd);
    if (p == NULL)
        return FALSE;
    // A press is ended while the block still exists, because releasing the capture sends a message
    // that WindowProc handles through it. This also stops the timers.
    if (p->nPressedPart != SSB_PART_NONE)
        CSkinScrollWindow(p).EndPress();
    // The values are copied out because the block is freed before they are handed back. By then
    // the previous procedure is in place, so messages caused by the calls below go to it and not
    // to WindowProc.
    SCROLLINFO siVert = p->siVert;
    SCROLLINFO siHorz = p->siHorz;
    siVert.cbSize = siHorz.cbSize = sizeof(SCROLLINFO);
    siVert.fMask = siHorz.fMask = SIF_ALL;
    // Both bars share one DWORD, each with its own two-bit field. Shifting and masking gives the
    // plain ESB_ value that EnableScrollBar takes.
    UINT nVertBits = (p->dwDisableBits >> SSB_VERT_DISABLE_SHIFT) & ESB_DISABLE_BOTH;
    UINT nHorzBits = (p->dwDisableBits >> SSB_HORZ_DISABLE_SHIFT) & ESB_DISABLE_BOTH;

    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)p->pfnPrevWndProc);
    ::RemovePropW(hWnd, SKIN_SCROLLBAR_PROP);
    ::LocalFree(p);

    const WindowsScrollApi& api = CWindowsScrollApi::Get();
    api.pfnSetScrollInfo(hWnd, SB_VERT, &siVert, TRUE);
    api.pfnEnableScrollBar(hWnd, SB_VERT, nVertBits);
    api.pfnSetScrollInfo(hWnd, SB_HORZ, &siHorz, TRUE);
    api.pfnEnableScrollBar(hWnd, SB_HORZ, nHorzBits);
    return TRUE;
}

// ---- state operations shared with the scroll-API replacements ----

DWORD CSkinScrollWindow::DisableBits(BOOL bVert) const
{
    return (m_s.dwDisableBits >> (bVert ? SSB_VERT_DISABLE_SHIFT : SSB_HORZ_DISABLE_SHIFT)) & ESB_DISABLE_BOTH;
}

// Sets one bar's disable bits and tells whether they changed. With bAdd the new bits join the old,
// so 1 and 2 give 3; without it they replace them, giving 2. The other bar's field stays as it
// was.
BOOL CSkinScrollWindow::SetDisableBits(BOOL bVert, DWORD dwBits, BOOL bAdd)
{
    DWORD dwOld = DisableBits(bVert);
    DWORD dwNew = ((bAdd ? dwOld : 0) | dwBits) & ESB_DISABLE_BOTH;
    int nShift = bVert ? SSB_VERT_DISABLE_SHIFT : SSB_HORZ_DISABLE_SHIFT;
    m_s.dwDisableBits = (m_s.dwDisableBits & ~(ESB_DISABLE_BOTH << nShift)) | (dwNew << nShift);
    return dwNew != dwOld;
}

BOOL CSkinScrollWindow::IsShown(BOOL bVert) const
{
    // During our own style change the window's real style may lack the bars for a moment, as in
    // CallPrevWithoutBars. The remembered bits answer instead, so messages arriving in between
    // still see the bars that belong there.
    if (m_s.bInOwnStyleChange)
        return (m_s.dwStyleBits & StyleBit(bVert)) != 0;
    return (::GetWindowLongW(m_s.hWnd, GWL_STYLE) & StyleBit(bVert)) != 0;
}

BOOL CSkinScrollWindow::SetStyleBits(DWORD dwBits, BOOL bOn)
{
    // The remembered bits are updated before the window's style, because IsShown relies on them
    // while SetWindowLong is sending its messages.
    m_s.dwStyleBits = bOn ? (m_s.dwStyleBits | dwBits) : (m_s.dwStyleBits & ~dwBits);
    DWORD dwStyle = (DWORD)::GetWindowLongW(m_s.hWnd, GWL_STYLE);
    DWORD dwNew = bOn ? (dwStyle | dwBits) : (dwStyle & ~dwBits);
    if (dwNew == dwStyle)
        return FALSE;
    // Windows flips these bits without telling the window; so does this, by swallowing the
    // WM_STYLECHANGED that SetWindowLong sends.
    BOOL bWasInOwn = m_s.bInOwnStyleChange;
    m_s.bInOwnStyleChange = TRUE;
    ::SetWindowLongW(m_s.hWnd, GWL_STYLE, (LONG)dwNew);
    // The former value is put back instead of FALSE, so a change nested inside another one doesn't
    // end the outer one's protection.
    m_s.bInOwnStyleChange = bWasInOwn;
    return TRUE;
}

void CSkinScrollWindow::RecomputeFrame() const
{
    ::SetWindowPos(m_s.hWnd, NULL, 0, 0, 0, 0, kRecomputeFrame);
}

RECT CSkinScrollWindow::ClientRectOnScreen() const
{
    // GetClientRect puts the origin at 0,0. Mapping both corners to the screen gives the
    // coordinates the layouts and hit tests work in.
    RECT rc;
    ::GetClientRect(m_s.hWnd, &rc);
    ::MapWindowPoints(m_s.hWnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT CSkinScrollWindow::BarRect(BOOL bVert) const
{
    RECT rcClient = ClientRectOnScreen();
    DWORD dwStyle = IsShown(bVert) ? StyleBit(bVert) : 0;
    return bVert ? CSkinScrollGeometry::VertBarRect(rcClient, dwStyle, m_s.bLeftScrollBar)
                 : CSkinScrollGeometry::HorzBarRect(rcClient, dwStyle);
}

SkinScrollLayout CSkinScrollWindow::Layout(BOOL bVert) const
{
    return CSkinScrollGeometry::Layout(BarRect(bVert), bVert, bVert ? m_s.siVert : m_s.siHorz);
}

int CSkinScrollWindow::ThumbLook(BOOL bVert) const
{
    return ArrowLook(bVert, SSB_PART_THUMB | (bVert ? SSB_PART_VERT : 0));
}

// Derives a look from the shared state: disabled comes first, then pressed or hover for the hot
// part, depending on whether the button is held. ThumbLook uses the same rule, so nHotPart and
// bButtonHeld must be up to date before anything is painted.
int CSkinScrollWindow::ArrowLook(BOOL bVert, UINT nPart) const
{
    if (DisableBits(bVert) != 0)
        return SSB_LOOK_DISABLED;
    if (m_s.nHotPart == nPart)
        return m_s.bButtonHeld ? SSB_LOOK_PRESSED : SSB_LOOK_HOVER;
    return SSB_LOOK_NORMAL;
}

// ---- painting ----

void CSkinScrollWindow::PaintThumbAndTrack(BOOL bVert, int nLook) const
{
    if (!::IsWindowVisible(m_s.hWnd))
        return;
    SkinScrollLayout layout = Layout(bVert);
    if (::IsRectEmpty(&layout.rcBar))
        return;
    CWindowPaintDC dc(m_s.hWnd);
    CSkinScrollPainter painter(dc.DC(), m_s.hScrollDC);
    int nFrom = layout.FirstArrowEnd();
    int nTo = layout.SecondArrowStart();
    // A disabled bar, one without a thumb or one too short for it is drawn as a single stretch of
    // track between the arrows.
    if (nLook == SSB_LOOK_DISABLED || !layout.HasThumb() || layout.nTrack < layout.nThumbLength)
    {
        painter.DrawTrack(dc.ToWindow(AlongBar(layout, nFrom, nTo)), bVert);
        return;
    }
    // The track is drawn in two pieces around the thumb, not beneath it, so the thumb doesn't
    // flicker when repainted.
    painter.DrawTrack(dc.ToWindow(AlongBar(layout, nFrom, layout.nThumbStart)), bVert);
    painter.DrawTrack(dc.ToWindow(AlongBar(layout, layout.nThumbEnd, nTo)), bVert);
    painter.DrawThumb(dc.ToWindow(AlongBar(layout, layout.nThumbStart, layout.nThumbEnd)), bVert, nLook);
}

void CSkinScrollWindow::PaintPart(UINT nPart, int nLook) const
{
    BOOL bVert = IsVertPart(nPart);
    UINT nCode = PartCode(nPart);
    if (nCode == SSB_PART_NONE)
        return;
    if (nCode == SSB_PART_THUMB || nCode == SSB_PART_TRACK_BEFORE || nCode == SSB_PART_TRACK_AFTER)
    {
        // The track has no look of its own. A request for a track part repaints the whole middle
        // of the bar, with the thumb in the look its own state calls for.
        PaintThumbAndTrack(bVert, nCode == SSB_PART_THUMB ? nLook : ThumbLook(bVert));
        return;
    }
    if (!::IsWindowVisible(m_s.hWnd))
        return;
    SkinScrollLayout layout = Layout(bVert);
    if (::IsRectEmpty(&layout.rcBar))
        return;
    BOOL bFirst = nCode == SSB_PART_FIRST_ARROW;
    RECT rc = bFirst ? AlongBar(layout, layout.nStart, layout.FirstArrowEnd())
                     : AlongBar(layout, layout.SecondArrowStart(), layout.nEnd);
    CWindowPaintDC dc(m_s.hWnd);
    CSkinScrollPainter(dc.DC(), m_s.hScrollDC).DrawArrow(dc.ToWindow(rc), bVert, bFirst, nLook);
}

void CSkinScrollWindow::PaintPartInItsLook(UINT nPart) const
{
    BOOL bVert = IsVertPart(nPart);
    PaintPart(nPart, PartCode(nPart) == SSB_PART_THUMB ? ThumbLook(bVert) : ArrowLook(bVert, nPart));
}

void CSkinScrollWindow::PaintBar(BOOL bVert) const
{
    // The direction flag is joined to each part code, since nHotPart holds the two together and
    // ArrowLook compares the whole value.
    UINT nBar = bVert ? SSB_PART_VERT : 0;
    PaintThumbAndTrack(bVert, ThumbLook(bVert));
    PaintPartInItsLook(nBar | SSB_PART_FIRST_ARROW);
    PaintPartInItsLook(nBar | SSB_PART_SECOND_ARROW);
}

void CSkinScrollWindow::PaintSizeBox() const
{
    if (!::IsWindowVisible(m_s.hWnd))
        return;
    DWORD dwStyle = (IsShown(FALSE) ? WS_HSCROLL : 0) | (IsShown(TRUE) ? WS_VSCROLL : 0);
    RECT rc = CSkinScrollGeometry::SizeBoxRect(ClientRectOnScreen(), dwStyle, m_s.bLeftScrollBar);
    if (::IsRectEmpty(&rc))
        return;
    CWindowPaintDC dc(m_s.hWnd);
    CSkinScrollPainter(dc.DC(), m_s.hScrollDC).DrawSizeBox(dc.ToWindow(rc), m_s.bLeftScrollBar);
}

// ---- the replaced window procedure ----

LRESULT CALLBACK CSkinScrollWindow::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    SkinScrollBarState* p = StateOf(hWnd);
    if (p == NULL)   // the property was taken away behind our back: the previous procedure is unknown
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return CSkinScrollWindow(p).Dispatch(nMsg, wParam, lParam);
}

LRESULT CSkinScrollWindow::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCPAINT:
        return OnNcPaint(wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCMOUSEMOVE:
        return OnNcMouseMove(wParam, lParam);
    case WM_NCMOUSELEAVE:
        return OnNcMouseLeave(wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return OnNcLButtonDown(wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        return 0;
    case WM_TIMER:
        return OnTimer(wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(wParam, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(wParam, lParam);
    case WM_STYLECHANGED:
        return OnStyleChanged(wParam, lParam);
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    default:
        return CallPrev(nMsg, wParam, lParam);
    }
}

LRESULT CSkinScrollWindow::CallPrev(UINT nMsg, WPARAM wParam, LPARAM lParam) const
{
    return ::CallWindowProcW(m_s.pfnPrevWndProc, m_s.hWnd, nMsg, wParam, lParam);
}

// Runs the previous procedure with both bar styles taken off, so that default handling neither
// reserves room for Windows' own bars nor draws them. The change is marked as our own, which keeps
// IsShown on the remembered bits and makes OnStyleChanged swallow the notices.
LRESULT CSkinScrollWindow::CallPrevWithoutBars(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    DWORD dwStyle = (DWORD)::GetWindowLongW(m_s.hWnd, GWL_STYLE);
    DWORD dwBars = dwStyle & (WS_HSCROLL | WS_VSCROLL);
    if (dwBars == 0)
        return CallPrev(nMsg, wParam, lParam);
    BOOL bWasInOwn = m_s.bInOwnStyleChange;
    m_s.bInOwnStyleChange = TRUE;
    ::SetWindowLongW(m_s.hWnd, GWL_STYLE, (LONG)(dwStyle & ~dwBars));
    LRESULT lResult = CallPrev(nMsg, wParam, lParam);
    ::SetWindowLongW(m_s.hWnd, GWL_STYLE, (LONG)((DWORD)::GetWindowLongW(m_s.hWnd, GWL_STYLE) | dwBars));
    // The style was read afresh when the bars went back on, so other style bits the procedure
    // changed meanwhile are kept.
    m_s.bInOwnStyleChange = bWasInOwn;
    return lResult;
}

LRESULT CSkinScrollWindow::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = CallPrevWithoutBars(WM_NCCALCSIZE, wParam, lParam);
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle becomes the new
    // client area; otherwise it points to a single RECT.
    RECT* prc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    const int nBar = CSkinScrollGeometry::kBarSize;
    // The previous procedure has already taken off the borders, and the bars are cut from what
    // remains. A side no longer than the bar is left alone, so the client area can't become empty
    // or inverted here.
    if (IsShown(FALSE) && prc->bottom - prc->top > nBar)
        prc->bottom -= nBar;
    if (IsShown(TRUE) && prc->right - prc->left > nBar)
    {
        if (m_s.bLeftScrollBar)
            prc->left += nBar;
        else
            prc->right -= nBar;
    }
    return lResult;
}

LRESULT CSkinScrollWindow::OnNcPaint(WPARAM wParam, LPARAM lParam)
{
    if (!::IsWindowVisible(m_s.hWnd))
        return CallPrev(WM_NCPAINT, wParam, lParam);
    // Borders and caption come from the previous procedure; the bars and the size box are then
    // painted over the area it leaves.
    LRESULT lResult = CallPrevWithoutBars(WM_NCPAINT, wParam, lParam);
    PaintBar(TRUE);
    PaintBar(FALSE);
    PaintSizeBox();
    return lResult;
}

LRESULT CSkinScrollWindow::OnNcHitTest(WPARAM wParam, LPARAM lParam)
{
    POINT pt = PointOf(lParam);
    RECT rcVert = BarRect(TRUE);
    RECT rcHorz = BarRect(FALSE);
    DWORD dwStyle = (IsShown(FALSE) ? WS_HSCROLL : 0) | (IsShown(TRUE) ? WS_VSCROLL : 0);
    RECT rcBox = CSkinScrollGeometry::SizeBoxRect(ClientRectOnScreen(), dwStyle, m_s.bLeftScrollBar);
    if (::PtInRect(&rcVert, pt))
        return HTVSCROLL;
    if (::PtInRect(&rcHorz, pt))
        return HTHSCROLL;
    if (::PtInRect(&rcBox, pt))
        return HTGROWBOX;
    return CallPrev(WM_NCHITTEST, wParam, lParam);
}

UINT CSkinScrollWindow::PartAt(POINT ptScreen) const
{
    // The test is made against the pressed part's bar, so during a press the other bar can't be
    // hit.
    BOOL bVert = IsVertPart(m_s.nPressedPart);
    return CSkinScrollGeometry::HitTest(Layout(bVert), ptScreen, DisableBits(bVert) != 0);
}

void CSkinScrollWindow::SetHotPart(UINT nPart)
{
    if (nPart == m_s.nHotPart)
        return;
    UINT nOld = m_s.nHotPart;
    // The new part is stored before painting, because both repaints take their look from nHotPart:
    // the old part then comes out normal and the new one hovered.
    m_s.nHotPart = nPart;
    PaintPartInItsLook(nOld);
    PaintPartInItsLook(nPart);
}

LRESULT CSkinScrollWindow::OnNcMouseMove(WPARAM wParam, LPARAM lParam)
{
    // One TrackMouseEvent request yields one leave message. The flag stops it from being repeated
    // on each move, and OnNcMouseLeave clears it so that the next entry asks again.
    if (!m_s.bTrackingLeave && !m_s.bButtonHeld)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_NONCLIENT, m_s.hWnd, 0};
        m_s.bTrackingLeave = ::TrackMouseEvent(&tme);
    }
    if (wParam == HTVSCROLL || wParam == HTHSCROLL)
    {
        BOOL bVert = wParam == HTVSCROLL;
        if (!CSkinScrollGeometry::HasThumb(Info(bVert)))
            return 0;
        UINT nPart = CSkinScrollGeometry::HitTest(Layout(bVert), PointOf(lParam), DisableBits(bVert) != 0);
        if (nPart == SSB_PART_NONE)
            return 0;
        SetHotPart(nPart);
    }
    else
    {
        // The size box, or a non-client area that is no bar: nothing is hovered any more.
        SetHotPart(SSB_PART_NONE);
    }
    return CallPrev(WM_NCMOUSEMOVE, wParam, lParam);
}

LRESULT CSkinScrollWindow::OnNcMouseLeave(WPARAM wParam, LPARAM lParam)
{
    m_s.bTrackingLeave = FALSE;
    // While the button is held, OnMouseMove decides which part is hot, so a leave message must not
    // clear it.
    if (!m_s.bButtonHeld)
        SetHotPart(SSB_PART_NONE);
    return CallPrev(WM_NCMOUSELEAVE, wParam, lParam);
}

void CSkinScrollWindow::SendScroll(BOOL bVert, WORD nCode, WORD nPos) const
{
    ::SendMessageW(m_s.hWnd, ScrollMessage(bVert), MAKEWPARAM(nCode, nPos), 0);
}

LRESULT CSkinScrollWindow::OnNcLButtonDown(WPARAM wParam, LPARAM lParam)
{
    if (wParam != HTHSCROLL && wParam != HTVSCROLL)
        return CallPrev(WM_NCLBUTTONDOWN, wParam, lParam);
    // From here on Windows must not see the press: it would run its own bar's tracking loop.
    BOOL bVert = wParam == HTVSCROLL;
    SCROLLINFO& si = Info(bVert);
    if (!CSkinScrollGeometry::HasThumb(si))
        return 0;
    POINT pt = PointOf(lParam);
    SkinScrollLayout layout = Layout(bVert);
    UINT nPart = CSkinScrollGeometry::HitTest(layout, pt, DisableBits(bVert) != 0);
    if (nPart == SSB_PART_NONE)
        return 0;

    m_s.nHotPart = m_s.nPressedPart = nPart;
    // Starting from the current position means that a click on the thumb without a move reports
    // that same position on release.
    m_s.nTrackPos = si.nPos;
    if (PartCode(nPart) == SSB_PART_THUMB)
    {
        si.nTrackPos = si.nPos;
        // Keeps the distance between the cursor and the thumb's start. Grabbing a thumb that
        // starts at 120 at point 130 stores 10, and DragPosition subtracts it, so the thumb
        // doesn't jump to the cursor.
        m_s.nDragOffset = Along(bVert, pt) - layout.nThumbStart;
    }
    else
    {
        WORD nCode = PressCode(PartCode(nPart));
        // The first step is sent at once; the delay timer then leaves time to release before
        // repeating begins.
        SendScroll(bVert, nCode, 0);
        // The low word holds the message and the high word the scroll code, which is how OnTimer
        // takes them apart.
        m_s.dwRepeatCmd = MAKELONG(ScrollMessage(bVert), nCode);
        ::SetTimer(m_s.hWnd, kDelayTimer, kDelayMs, NULL);
    }
    m_s.bButtonHeld = TRUE;
    PaintPart(nPart, SSB_LOOK_PRESSED);
    ::SetCapture(m_s.hWnd);
    return 0;
}

LRESULT CSkinScrollWindow::OnTimer(WPARAM wParam, LPARAM lParam)
{
    // The first tick swaps the delay timer for the repeat timer. Windows timers are periodic, so
    // the delay timer has to be killed.
    if (wParam == kDelayTimer)
    {
        ::KillTimer(m_s.hWnd, kDelayTimer);
        ::SetTimer(m_s.hWnd, kRepeatTimer, kRepeatMs, NULL);
        return 0;
    }
    if (wParam != kRepeatTimer)
        return CallPrev(WM_TIMER, wParam, lParam);
    // KillTimer doesn't remove a WM_TIMER already posted. A late delay tick can thus start the
    // repeat timer after the press has ended, and this stops it.
    if (m_s.nPressedPart == SSB_PART_NONE)
    {
        ::KillTimer(m_s.hWnd, kRepeatTimer);
        return 0;
    }
    if (m_s.nPressedPart != m_s.nHotPart)
        return 0;   // the cursor is off the pressed part: hold the repeat until it comes back
    BOOL bVert = IsVertPart(m_s.nPressedPart);
    WORD nCode = HIWORD(m_s.dwRepeatCmd);
    SkinScrollLayout layout = Layout(bVert);
    POINT pt;
    ::GetCursorPos(&pt);
    int c = Along(bVert, pt);
    // Paging stops once the thumb has reached the cursor.
    if ((nCode == SB_PAGEUP && c >= layout.nThumbStart) || (nCode == SB_PAGEDOWN && layout.nThumbEnd >= c))
    {
        ::KillTimer(m_s.hWnd, kRepeatTimer);
        return 0;
    }
    ::SendMessageW(m_s.hWnd, LOWORD(m_s.dwRepeatCmd), MAKEWPARAM(nCode, 0), 0);
    return 0;
}

void CSkinScrollWindow::FollowThumb(const SkinScrollLayout& layout, int nCursor)
{
    SCROLLINFO& si = Info(layout.bVert);
    int nPos = CSkinScrollGeometry::DragPosition(layout, si, nCursor, m_s.nDragOffset);
    // Several pixels can map to one position, so nothing is sent while the position equals the
    // stored one.
    if (nPos == si.nPos)
        return;
    si.nTrackPos = nPos;
    m_s.nTrackPos = nPos;
    // The message has room for just 16 bits, so position 70000 goes out as 4464; si.nTrackPos
    // keeps the full value.
    SendScroll(layout.bVert, m_s.bRichEdit ? SB_THUMBPOSITION : SB_THUMBTRACK, (WORD)nPos);
}

LRESULT CSkinScrollWindow::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (!m_s.bButtonHeld || !(wParam & MK_LBUTTON))
        return CallPrev(WM_MOUSEMOVE, wParam, lParam);
    POINT pt = MessageCursor();
    BOOL bVert = IsVertPart(m_s.nPressedPart);
    // A thumb drag goes on wherever the cursor moves, even off the bar. An arrow or track press
    // depends on the cursor being over its part.
    if (PartCode(m_s.nPressedPart) == SSB_PART_THUMB)
    {
        FollowThumb(Layout(bVert), Along(bVert, pt));
        return 0;
    }
    if (PartAt(pt) == m_s.nPressedPart)
    {
        // Coming back onto the pressed part makes it hot again, which also lets OnTimer carry on
        // repeating. Leaving it sets SSB_PART_NONE, and the repeats pause.
        if (m_s.nHotPart != m_s.nPressedPart)
        {
            m_s.nHotPart = m_s.nPressedPart;
            PaintPart(m_s.nPressedPart, SSB_LOOK_PRESSED);
        }
    }
    else
    {
        SetHotPart(SSB_PART_NONE);
    }
    return 0;
}

LRESULT CSkinScrollWindow::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (m_s.nPressedPart == SSB_PART_NONE)
        return CallPrev(WM_LBUTTONUP, wParam, lParam);
    // EndPress clears the pressed part, so its return value is the one record of which bar and
    // part the messages below concern.
    UINT nPressed = EndPress();
    BOOL bVert = IsVertPart(nPressed);
    if (PartCode(nPressed) == SSB_PART_THUMB)
    {
        SendScroll(bVert, SB_THUMBPOSITION, (WORD)m_s.nTrackPos);
        SendScroll(bVert, SB_ENDSCROLL, 0);
        // The hit test follows the scroll messages because the window may have moved the thumb in
        // answer to them. The cursor may also have left the bar during the drag.
        m_s.nHotPart = CSkinScrollGeometry::HitTest(Layout(bVert), MessageCursor(), DisableBits(bVert) != 0);
    }
    else
    {
        SendScroll(bVert, SB_ENDSCROLL, 0);
    }
    m_s.nDragOffset = 0;
    m_s.dwRepeatCmd = 0;
    // The button no longer counts as held, so this repaint replaces the pressed look.
    PaintBar(bVert);
    return 0;
}

UINT CSkinScrollWindow::EndPress()
{
    // The press is over before the capture goes, so the WM_CAPTURECHANGED that releasing it
    // sends finds nothing pressed.
    UINT nPressed = m_s.nPressedPart;
    m_s.nPressedPart = SSB_PART_NONE;
    m_s.bButtonHeld = FALSE;
    ::KillTimer(m_s.hWnd, kDelayTimer);
    ::KillTimer(m_s.hWnd, kRepeatTimer);
    // When another window has already taken the capture, it must be left there.
    if (::GetCapture() == m_s.hWnd)
        ::ReleaseCapture();
    return nPressed;
}

LRESULT CSkinScrollWindow::OnCaptureChanged(WPARAM wParam, LPARAM lParam)
{
    // Another window took the mouse while a part was held (a menu or a message box opened): the
    // button-up will never come here, so the press ends now instead of repeating on.
    if (m_s.nPressedPart != SSB_PART_NONE && (HWND)lParam != m_s.hWnd)
    {
        UINT nPressed = EndPress();
        m_s.nHotPart = SSB_PART_NONE;
        m_s.nDragOffset = 0;
        m_s.dwRepeatCmd = 0;
        // The window still gets SB_ENDSCROLL, so it can finish its scrolling, but an interrupted
        // thumb drag sends no final SB_THUMBPOSITION.
        SendScroll(IsVertPart(nPressed), SB_ENDSCROLL, 0);
        PaintBar(IsVertPart(nPressed));
    }
    return CallPrev(WM_CAPTURECHANGED, wParam, lParam);
}

LRESULT CSkinScrollWindow::OnStyleChanged(WPARAM wParam, LPARAM lParam)
{
    if (m_s.bInOwnStyleChange)
        return 0;
    if (wParam == (WPARAM)GWL_EXSTYLE)
    {
        const STYLESTRUCT* pStyle = reinterpret_cast<const STYLESTRUCT*>(lParam);
        // The extended style decides the side of the vertical bar. When it flips, the frame is
        // recomputed so that OnNcCalcSize can reserve the room on the new side.
        BOOL bLeft = (pStyle->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
        if (bLeft != m_s.bLeftScrollBar)
        {
            m_s.bLeftScrollBar = bLeft;
            RecomputeFrame();
        }
    }
    return CallPrev(WM_STYLECHANGED, wParam, lParam);
}

LRESULT CSkinScrollWindow::OnNcDestroy(WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_s.hWnd;
    // The previous procedure gets its last message first, while the block still holds its address;
    // Detach comes after it.
    LRESULT lResult = CallPrev(WM_NCDESTROY, wParam, lParam);
    Detach(hWnd);   // frees the block this object views: nothing of it is used after
    return lResult;
}
