// CWnd: the members over the Windows API and the default message handlers.
#include "CWnd.h"
#include "ModalLoop.h"
#include "CDC.h"
#include "CFont.h"
#include "CMenu.h"
#include "CRgn.h"
#include "CDataExchange.h"
#include "CUserException.h"
#include "CWinApp.h"
#include <shellapi.h>

// ---------------------------------------------------------------------------------------------
// State and styles

DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongPtrW(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE); }

namespace
{
// Clears dwRemove before setting dwAdd, so a bit named in both ends up set: style 6, remove 2, add
// 1 gives 5. When the style would not change it returns FALSE at once, and nFlags is then not
// applied either.
BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtrW(hWnd, nIndex);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, nIndex, (LONG_PTR)dwNewStyle);
    // Windows caches frame data, so a style that alters the border or caption needs
    // SWP_FRAMECHANGED in nFlags to show. The fixed flags keep position, size, z-order and
    // activation as they were.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// The result tells whether the window was visible before the call, not whether the call worked.
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
// TRUE needs the parent windows to have the visible style too, so a shown child of a hidden parent
// gives FALSE.
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// Returns nonzero if the window was disabled before the call, so a caller can use it to restore
// the earlier state.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
// A NULL pWnd gives FALSE. Grandchildren and deeper descendants count as children here.
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd != NULL && ::IsChild(m_hWnd, pWnd->m_hWnd); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // The message returns the icon that was set before. Nothing here destroys either icon.
    return (HICON)::SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return (HICON)::SendMessageW(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // Converts edges to a size: {10, 20, 110, 70} becomes position 10, 20 and size 100 by 50.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Sorts the argument by its numeric value before touching it as an object. HWND_BOTTOM is 1 and
// falls in the low range, HWND_TOPMOST is -1 and is negative; both are passed on as they are.
// Other values are read as a CWnd, and NULL becomes HWND_TOP.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The z-order constants (wndTop, wndTopMost...) arrive as CWnd pointers holding the HWND value.
    HWND hWndAfter = pWndInsertAfter == NULL ? NULL
                     : ((UINT_PTR)pWndInsertAfter <= 0xFFFF || (INT_PTR)pWndInsertAfter < 0)
                         ? (HWND)pWndInsertAfter
                         : pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, hWndAfter, x, y, cx, cy, nFlags);
}

// Works in screen coordinates along two paths. A child is centred in its parent's client area, and
// pAlternateOwner is ignored. Other windows are centred over their owner, or on the monitor's work
// area when there is no usable owner, and are then pushed back inside the work area.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcArea;
    HWND hWndCenter;
    if (GetStyle() & WS_CHILD)
    {
        // The parent's client rectangle starts at 0, 0, so it is mapped to the screen to be
        // comparable with rcWindow.
        hWndCenter = ::GetParent(m_hWnd);
        ::GetClientRect(hWndCenter, &rcArea);
        ::MapWindowPoints(hWndCenter, NULL, (LPPOINT)&rcArea, 2);
    }
    else
    {
        // A given pAlternateOwner takes the place of the real owner, even if its own handle is
        // NULL; the work area is used in that case.
        hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        // A hidden or minimized owner has no useful place on screen to centre over.
        if (hWndCenter != NULL && (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)))
            hWndCenter = NULL;
        MONITORINFO mi = {};
        // GetMonitorInfoW fails unless cbSize is set first.
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(hWndCenter != NULL ? hWndCenter : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
        // The work area leaves out the taskbar. It is both the limit for the final position and
        // the fallback area to centre in.
        rcArea = mi.rcWork;
        CRect rcCenter = rcArea;
        if (hWndCenter != NULL)
            ::GetWindowRect(hWndCenter, &rcCenter);
        // Centring on 0 to 1000 with a window 400 wide gives (0 + 1000 - 400) / 2 = 300.
        int x = (rcCenter.left + rcCenter.right - rcWindow.Width()) / 2;
        int y = (rcCenter.top + rcCenter.bottom - rcWindow.Height()) / 2;
        // Keep the whole window on the work area.
        x = x + rcWindow.Width() > rcArea.right ? rcArea.right - rcWindow.Width() : x;
        y = y + rcWindow.Height() > rcArea.bottom ? rcArea.bottom - rcWindow.Height() : y;
        // Left and top are corrected last, so they win when the window is larger than the work
        // area. With an area of 0 to 800 and a width of 1000, the right-edge step gives -200 and
        // this one gives 0, which keeps the caption and the top left corner reachable.
        x = x < rcArea.left ? rcArea.left : x;
        y = y < rcArea.top ? rcArea.top : y;
        ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    int x = (rcArea.left + rcArea.right - rcWindow.Width()) / 2;
    int y = (rcArea.top + rcArea.bottom - rcWindow.Height()) / 2;
    // SetWindowPos places a child relative to its parent's client area, so the screen position has
    // to be converted back.
    POINT pt = {x, y};
    ::ScreenToClient(hWndCenter, &pt);
    ::SetWindowPos(m_hWnd, NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
// After a successful call the system owns hRgn, and the caller must no longer use or delete it.
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT has the layout of two POINTs, so a count of 2 converts both corners in one call.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, NULL, (LPPOINT)lpRect, 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)lpRect, 2); }

// A NULL pwndTo maps to screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != NULL ? pwndTo->m_hWnd : NULL, lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != NULL ? pwndTo->m_hWnd : NULL, (LPPOINT)lpRect, 2);
}

// ---------------------------------------------------------------------------------------------
// Painting

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, NULL, bErase); }
// A NULL lpRect marks the whole client area. The painting comes later, with WM_PAINT, unless
// UpdateWindow forces it.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    // A region takes precedence over the rectangle. With both NULL, the whole client area is
    // meant.
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate != NULL ? (HRGN)*prgnUpdate : NULL, flags);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
// Turning redraw back on does not promise a repaint of what changed meanwhile, so callers normally
// invalidate the window afterwards.
BOOL CWnd::SetRedraw(BOOL bRedraw) { return (BOOL)::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
// Pair this with ReleaseDC on the same window, from the same thread; the same goes for
// GetWindowDC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC != NULL ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
// BeginPaint validates the update region, which stops further WM_PAINT messages for it. The same
// PAINTSTRUCT must then go to EndPaint.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

// ---------------------------------------------------------------------------------------------
// Input, timers and focus

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    // With a NULL lpfnTimer the ticks arrive as WM_TIMER messages. Using an nIDEvent already
    // active on this window replaces that timer.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

// A WM_TIMER message already in the queue is not removed, so one more tick can arrive after this.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
// Returns the window that held the capture before, not this one; SetFocus likewise returns the
// previous focus window.
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
// Sees the calling thread's focus only: the result is NULL while the focus is in another thread's
// window. GetForegroundWindow is not limited in this way.
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

CWnd* PASCAL CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    return FromHandle(::FindWindowW(lpszClassName, lpszWindowName));
}

// ---------------------------------------------------------------------------------------------
// Text and messages

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)(pFont != NULL ? (HFONT)*pFont : NULL), bRedraw);
}

CFont* CWnd::GetFont() const
{
    HFONT hFont = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    // WM_GETFONT answers NULL when the control draws with the system font, so callers must expect
    // a NULL result.
    return hFont != NULL ? CFont::FromHandle(hFont) : NULL;
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::GetWindowText(CString& rString) const
{
    int nLength = ::GetWindowTextLengthW(m_hWnd);
    // The extra character holds the terminating null. The reported length may exceed the real one,
    // so the string is cut to the count actually copied.
    int nRead = ::GetWindowTextW(m_hWnd, rString.GetBuffer(nLength + 1), nLength + 1);
    rString.ReleaseBuffer(nRead);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns after the message has been handled. PostMessage returns at once, so pointers passed
    // that way must still be valid when the message is taken from the queue.
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

namespace
{
// Walks the children in z-order, handing the message to a window before going down to that
// window's own children. With bOnlyPerm, windows without a permanent CWnd are passed over.
void SendToDescendants(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetWindow(hWndParent, GW_CHILD); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // AfxWndProc, not WindowProc: the handlers' Default() must see this message.
        if (!bOnlyPerm)
            ::SendMessageW(hWndChild, message, wParam, lParam);
        else if (CWnd::FromHandlePermanent(hWndChild) != NULL)
            AfxWndProc(hWndChild, message, wParam, lParam);
        // Outside the test above on purpose of reach: the children of a window that was passed
        // over are still visited.
        if (bDeep)
            SendToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}
} // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // A NULL caption is replaced by the application name; Windows itself would show its own
    // default error title.
    return CModalLoop::ShowMessageBox(m_hWnd, lpszText, lpszCaption != NULL ? lpszCaption : AfxGetAppName(), nType);
}

// ---------------------------------------------------------------------------------------------
// Relatives and dialog items

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Returns the previous parent. A NULL pWndNewParent makes the desktop the parent, but the WS_CHILD
// and WS_POPUP styles are not adjusted by the call.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent != NULL ? pWndNewParent->m_hWnd : NULL)); }
// A child window has no owner in this sense, so the result for it stands for no window.
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
// GA_ROOT follows parents but not owners, so an owned dialog yields itself and not the frame
// behind it.
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID); }
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item leaves an empty string and a return of 0, not the caller's
    // old text.
    rString.Empty();
    HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
    if (hWndItem == NULL)
        return 0;
    int nLength = ::GetWindowTextLengthW(hWndItem);
    int nRead = ::GetWindowTextW(hWndItem, rString.GetBuffer(nLength + 1), nLength + 1);
    rString.ReleaseBuffer(nRead);
    return nRead;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // A return of 0 can be a real zero or a failed conversion; lpTrans tells the two apart when it
    // is not NULL.
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

// Checks one button and clears the others whose ids lie from the first to the last, so a group
// needs consecutive ids.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}

// Finds an owner for a modal window. A parent without WS_CHILD is used directly, and a child gives
// its top-level window. With no pParent, the main window's last active popup is used. A pParent
// that has no window yet falls back to the main window's top-level window.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = pParent != NULL ? pParent->m_hWnd : NULL;
    if (hWnd == NULL)
    {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain != NULL ? pMain->m_hWnd : NULL;
    }
    HWND hWndTop = hWnd != NULL ? ::GetAncestor(hWnd, GA_ROOT) : NULL;
    // Receives the top-level window, which can differ from the owner returned: with a NULL pParent
    // the owner may be a popup above it. It is set to NULL when no window was found.
    if (pWndTop != NULL)
        *pWndTop = hWndTop;
    // A child's owner is its top-level window; without a parent, the main window's latest popup,
    // so a box opened over another box is owned by that box.
    HWND hWndOwner = (pParent != NULL && pParent->m_hWnd != NULL && !(pParent->GetStyle() & WS_CHILD))
                         ? pParent->m_hWnd
                         : (pParent == NULL && hWndTop != NULL ? ::GetLastActivePopup(hWndTop) : hWndTop);
    return FromHandle(hWndOwner);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // Filled in here, so the caller supplies fMask and the fields that it selects.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The API returns the scroll box position, where 0 is a normal value and not a failure, so its
    // result is not passed on.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Overwrites the caller's fMask, so nMask alone decides which fields are filled.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

// Returns the previous position. The system keeps nPos within the scroll range.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

// A NULL lpRect scrolls the whole client area and moves the child windows with it.
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    // The window's own bars: enabling shows them, disabling hides them.
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

// ---------------------------------------------------------------------------------------------
// Dialog data

void CWnd::DoDataExchange(CDataExchange*) {}

// Runs DoDataExchange in the direction given by the flag: TRUE reads the controls into the
// members, FALSE fills the controls from them. A CUserException is turned into a FALSE result;
// other exception types pass through to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        // A refused field ends the exchange by throwing, so fields handled before it have already
        // been stored when FALSE is returned.
        DoDataExchange(&dx);
        return TRUE;
    }
    catch (CUserException* e)
    {
        // A field was refused: the exchange has told the user and put the focus on it.
        e->Delete();
        return FALSE;
    }
}

// ---------------------------------------------------------------------------------------------
// Default handlers: the standard behaviour of the message being handled.

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
// Standard handling of WM_CLOSE destroys the window, so an override that does not call this keeps
// it open.
void CWnd::OnClose() { Default(); }
// The system's default validates the update region. An override that neither calls this nor uses
// BeginPaint keeps receiving WM_PAINT.
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
// A nonzero result says the background is erased; zero leaves fErase set in the PAINTSTRUCT for
// the paint handler.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
// The message carries a pointer to this structure, so changes made in it by an override before
// calling this do reach the default handling.
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
// The system's default sends WM_SIZE and WM_MOVE from this message. An override that skips it gets
// no OnSize or OnMove for the change.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// The arguments are ignored, because Default() works on the message being handled. An override
// that passes a changed point to this handler does not alter what happens.
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
// The system's default turns this message into WM_CONTEXTMENU, so an override that skips it also
// suppresses OnContextMenu for right clicks.
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
// The system's default passes an unhandled wheel message up to the parent window.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
// The hit code returned decides how Windows treats the mouse there; HTCAPTION, for example, lets
// the user drag the window by that point.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
// The system's default handles the Alt combinations here, such as Alt+F4, which becomes a close
// command.
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// Windows paints the control's background with the returned brush and does not delete it, so an
// override must keep its brush alive.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
// The system's default asks the parent first. A nonzero result ends the search, so an override
// that sets its own cursor returns TRUE without calling this.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return (BOOL)Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
// The default carries out the command, such as close, move or minimize, so leaving out this call
// blocks it.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
// The system's default answers TRUE, which lets the session end; an override returns FALSE to
// object.
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
UINT CWnd::OnPowerBroadcast(UINT, LPARAM) { return (UINT)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The owner window gets this message for its controls as well as its menus. Control items go
    // on to the default below.
    if (lpMeasureItemStruct->CtlType == ODT_MENU)
    {
        // The structure holds an item id but no menu handle, so the menu has to be found from the
        // window and that id.
        if (CMenu* pMenu = CMenu::FindOwnerDrawMenu(m_hWnd, lpMeasureItemStruct->itemID))
        {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Unlike measuring, drawing names the menu directly. A menu with no permanent CMenu object
    // falls through to the default handling.
    if (lpDrawItemStruct->CtlType == ODT_MENU)
    {
        // For a menu item, hwndItem is the menu that holds it.
        if (CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem))
        {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    Default();
}
