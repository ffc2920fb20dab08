/*
 * Child window that hosts one engine view. OnCreate makes the view and OnDestroy ends it, so the
 * handlers test m_pWebView before they use it. Drawing is pulled: a timer asks the view whether it
 * is dirty and invalidates the window, then OnPaint lets the view write its pixels into a bitmap
 * held by a memory DC and copies them to the screen. Input goes the other way: mouse, key and
 * context-menu messages are offered to the view first, and those it does not take go on to CWnd.
 */
#include "WebPageWnd.h"

#include <imm.h>

BEGIN_MESSAGE_MAP(CWebPageWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeStartComposition)
END_MESSAGE_MAP()

namespace {
const int kMaxViewName = 255;
}

CWebPageWnd::CWebPageWnd()
    : m_pWebView(NULL), m_pPixels(NULL), m_nWidth(0), m_nHeight(0), m_hDib(NULL), m_hOldBitmap(NULL)
{
}

CWebPageWnd::~CWebPageWnd()
{
    // The window goes first (CWnd's destructor would destroy it after our members are gone).
    if (m_hWnd != NULL)
        DestroyWindow();
    // A bitmap still selected into a DC cannot be deleted, so the DC gets its first bitmap back
    // before ours goes.
    if (m_memDC.GetSafeHdc() != NULL && m_hOldBitmap != NULL)
        ::SelectObject(m_memDC.GetSafeHdc(), m_hOldBitmap);
    m_memDC.DeleteDC();
    if (m_hDib != NULL)
        ::DeleteObject(m_hDib);
}

BOOL CWebPageWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                        pParentWnd, nID, pContext);
}

// Expects the layout of a key message's lParam: bit 30 is set if the key was already down, bit 24
// for an extended key. MFC's handlers receive only the high word, so they shift it back by 16
// first: nFlags 0x4100 becomes 0x41000000 and gives both flags.
UINT CWebPageWnd::KeyFlags(LPARAM lParam)
{
    UINT flags = 0;
    if (lParam & (1 << 30))
        flags |= WKE_REPEAT;
    if (lParam & (1 << 24))
        flags |= WKE_EXTENDED;
    return flags;
}

// Keeps the left, right, Shift, Control and middle bits (1, 2, 4, 8, 16); the bits of the extra X
// buttons are dropped.
UINT CWebPageWnd::MouseFlags(WPARAM wParam)
{
    return UINT(wParam & 0x1F);
}

// WM_CONTEXTMENU carries a window, not button flags: the flags are read from the input state.
WPARAM CWebPageWnd::CurrentMouseFlags()
{
    static const struct { int key; WPARAM flag; } kKeys[] = {
        {VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_SHIFT, MK_SHIFT},
        {VK_CONTROL, MK_CONTROL}, {VK_MBUTTON, MK_MBUTTON}};
    WPARAM flags = 0;
    // GetKeyState sets the high bit of its short for a key that is down, which makes the result
    // negative.
    for (const auto& k : kKeys)
        if (::GetKeyState(k.key) < 0)
            flags |= k.flag;
    return flags;
}

int CWebPageWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pWebView = wkeCreateWebView();
    // Returning -1 makes the whole window creation fail, so a created window starts with a view.
    if (m_pWebView == NULL)
        return -1;
    CString title;
    GetWindowText(title);
    m_pWebView->setName(CW2A(title.Left(kMaxViewName)));
    CClientDC dc(this);
    m_memDC.CreateCompatibleDC(&dc);
    SetTimer(kRepaintTimer, kRepaintMs, NULL);
    CRect rc;
    GetClientRect(&rc);
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    m_pWebView->resize(m_nWidth, m_nHeight);
    return 0;
}

void CWebPageWnd::OnDestroy()
{
    KillTimer(kRepaintTimer);
    if (m_pWebView != NULL)
    {
        m_pWebView->destroy();
        // Messages can still arrive after this point; they find no view and take the default path.
        m_pWebView = NULL;
    }
    CWnd::OnDestroy();
}

void CWebPageWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pWebView == NULL || nType == SIZE_MINIMIZED)
        return;
    // Only marks the bitmap as outdated: it stays selected until the next paint builds one of the
    // new size. Minimising returns above, so the old size and pixels are kept. The dirty mark
    // below makes the timer ask for that paint.
    m_pPixels = NULL;
    m_nWidth = cx;
    m_nHeight = cy;
    m_pWebView->resize(cx, cy);
    m_pWebView->setDirty(true);
}

void CWebPageWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepaintTimer)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A minimised page (or one whose top-level window is minimised) is not seen: no repaint.
    if (m_pWebView != NULL && !IsIconic() && !GetTopLevelParent()->IsIconic() && m_pWebView->isDirty())
        Invalidate(FALSE);
}

// Creates the bitmap on demand. m_pPixels is NULL before the first paint and after a size change.
// If creation fails it stays NULL, the earlier bitmap remains selected, and the next paint tries
// again.
void CWebPageWnd::EnsurePixelBuffer()
{
    if (m_pPixels != NULL || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_nWidth;
    info.bmiHeader.biHeight = -m_nHeight;   // top-down rows, as the engine writes them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pPixels = NULL;
    HBITMAP hDib = ::CreateDIBSection(m_memDC.GetSafeHdc(), &info, DIB_RGB_COLORS, &pPixels, NULL, 0);
    if (hDib == NULL)
        return;
    // Select first, delete after: this releases the earlier bitmap from the DC. On the first call
    // hPrevious is the DC's own bitmap, kept for the destructor; on later calls it is m_hDib,
    // which is deleted here.
    HGDIOBJ hPrevious = ::SelectObject(m_memDC.GetSafeHdc(), hDib);
    if (m_hDib != NULL)
        ::DeleteObject(m_hDib);
    else
        m_hOldBitmap = hPrevious;
    m_hDib = hDib;
    m_pPixels = pPixels;
}

void CWebPageWnd::OnPaint()
{
    // Needed even when nothing can be drawn: it validates the window, and without it WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (m_pWebView == NULL)
        return;
    EnsurePixelBuffer();
    if (m_pPixels == NULL)
        return;
    // Four bytes per pixel keep each row a multiple of four, as a DIB requires, so there is no
    // padding: a width of 301 gives 1204 bytes.
    m_pWebView->paint(m_pPixels, m_nWidth * 4);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &m_memDC, 0, 0, SRCCOPY);
}

void CWebPageWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_pWebView != NULL)
        m_pWebView->focus();
}

void CWebPageWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_pWebView != NULL)
        m_pWebView->unfocus();
}

LRESULT CWebPageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range runs from mouse move to the middle double-click. The wheel lies beyond it and has
    // its own handler, since its position is in screen coordinates.
    const BOOL bMouse = (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSELEAVE;
    if (bMouse && ForwardMouse(message, wParam, lParam))
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CWebPageWnd::ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pWebView == NULL)
        return FALSE;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Focus brings the keys to the page after a click. Capture keeps moves and the button's
        // release coming here when a drag leaves the window.
        SetFocus();
        SetCapture();
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        ::ReleaseCapture();
        break;
    }
    // The casts keep the sign: during a captured drag the pointer may be left of or above the
    // window, and 0xFFFB must read as -5, not 65531.
    return m_pWebView->mouseEvent(message, (short)LOWORD(lParam), (short)HIWORD(lParam), MouseFlags(wParam));
}

BOOL CWebPageWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    ScreenToClient(&pt);
    if (m_pWebView != NULL && m_pWebView->mouseWheel(pt.x, pt.y, zDelta, MouseFlags(nFlags)))
        return TRUE;
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CWebPageWnd::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    CPoint pt = pos;
    if (pt.x != -1 || pt.y != -1)   // (-1, -1): from the keyboard, no position
        ScreenToClient(&pt);
    if (m_pWebView == NULL || !m_pWebView->contextMenuEvent(pt.x, pt.y, MouseFlags(CurrentMouseFlags())))
        CWnd::OnContextMenu(pWnd, pos);
}

void CWebPageWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The view's answer decides: a key it reports as handled stops here, any other goes to CWnd.
    // OnKeyUp and OnChar follow the same rule.
    if (m_pWebView == NULL || !m_pWebView->keyDown(nChar, KeyFlags(LPARAM(nFlags) << 16), false))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CWebPageWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pWebView == NULL || !m_pWebView->keyUp(nChar, KeyFlags(LPARAM(nFlags) << 16), false))
        CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CWebPageWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pWebView == NULL || !m_pWebView->keyPress(nChar, KeyFlags(LPARAM(nFlags) << 16), false))
        CWnd::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CWebPageWnd::OnImeStartComposition(WPARAM, LPARAM)
{
    CWnd* pParent = GetParent();
    if (m_pWebView == NULL || pParent == NULL)
        return Default();
    const wkeRect caret = m_pWebView->getCaret();
    HIMC hImc = ::ImmGetContext(pParent->GetSafeHwnd());
    if (hImc == NULL)
        return Default();
    CANDIDATEFORM candidate = {};
    candidate.dwIndex = 0;
    // Keeps the candidate list off the caret's rectangle: a caret at (40, 60), 1 wide and 16 high,
    // excludes (40, 60, 41, 76).
    candidate.dwStyle = CFS_EXCLUDE;
    candidate.ptCurrentPos = {caret.x, caret.y};
    candidate.rcArea = {caret.x, caret.y, caret.x + caret.w, caret.y + caret.h};
    ::ImmSetCandidateWindow(hImc, &candidate);
    COMPOSITIONFORM composition = {};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {caret.x, caret.y};
    ::ImmSetCompositionWindow(hImc, &composition);
    ::ImmReleaseContext(pParent->GetSafeHwnd(), hImc);
    return Default();
}

// The dialog's navigation keys must act inside the page: every key-down goes to this window
// before the dialog sees it, and is consumed here so the view gets it exactly once. Characters
// still come from the key-downs: they are translated here instead of by the loop.
BOOL CWebPageWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd != m_hWnd)
        return CWnd::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_KEYDOWN)
    {
        SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        // Tab and Esc would also produce a character if translated, so they stop at the key-down,
        // as the arrows do. Return sends its character at once, its key code being the carriage
        // return itself. For other keys TranslateMessage posts any WM_CHAR, which comes back
        // through this method and is delivered below.
        switch (pMsg->wParam)
        {
        case VK_TAB:
        case VK_ESCAPE:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            break;
        case VK_RETURN:
            SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
            break;
        default:
            ::TranslateMessage(pMsg);
            break;
        }
        return TRUE;
    }
    if (pMsg->message == WM_CHAR)
    {
        SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
