/*
 * Draws a tree control entirely by itself: each paint composes the background, the panel gradient
 * and the rows in a memory bitmap and copies that to the window in one go. List rows get a glyph
 * and a child count, item rows an icon, and a bar marks the selected or hovered row. OnPaint works
 * out the row extent first, because PaintBar relies on it. Mouse moves keep the hovered item
 * current, while scrolling, clicks, selection and expansion invalidate the whole control. An
 * item's data must be null or point to a CTreeData.
 */
#include "VividTree.h"
#include <GdiSelection.h>
#include <CompatibleDC.h>
#include <algorithm>
#include <ConfigData.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include "TreeData.h"

namespace
{
const DWORD kSelectedTop = 0xFAC8F5FF;     // alpha 250, red 200, green 245, blue 255
const DWORD kSelectedBottom = 0x144A8FCA;  // alpha 20, red 74, green 143, blue 202
// White in both, fading from alpha 150 at the top to alpha 10 at the bottom.
const DWORD kHoverTop = 0x96FFFFFF;
const DWORD kHoverBottom = 0x0AFFFFFF;
const COLORREF kListText = RGB(0, 0, 255);
} // namespace

BEGIN_MESSAGE_MAP(CVividTree, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_CONTEXTMENU()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_NOTIFY_REFLECT(NM_CLICK, &CVividTree::OnRepaintNotify)
    ON_NOTIFY_REFLECT(TVN_SELCHANGINGW, &CVividTree::OnRepaintNotify)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, &CVividTree::OnRepaintNotify)
END_MESSAGE_MAP()

CVividTree::CVividTree()
    : m_rcClient(), m_nRowLeft(0), m_nRowWidth(0), m_hItemIcon(nullptr), m_hHover(nullptr), m_bTracking(0), m_Leave()
{
    m_Gradient.SetEnable(true);
    m_Gradient.SetMode(Gdiplus::LinearGradientModeVertical);
}

CVividTree::~CVividTree()
{
    // The glyphs are the resource manager's.
    m_bmpCollapsed.Detach();
    m_bmpExpanded.Detach();
}

void CVividTree::SetItemIcon(HICON hIcon)
{
    m_hItemIcon = hIcon;
}

HICON CVividTree::GetItemIcon(HTREEITEM)
{
    return m_hItemIcon;
}

// A root counts as a list even without children, so an empty group still shows its glyph and [0].
bool CVividTree::IsListRow(HTREEITEM hItem) const
{
    return ItemHasChildren(hItem) || GetParentItem(hItem) == nullptr;
}

int CVividTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Filled here and not in the constructor, because the tracking request needs the window
    // handle.
    m_Leave.cbSize = sizeof(m_Leave);
    m_Leave.dwFlags = TME_LEAVE;
    m_Leave.hwndTrack = m_hWnd;
    m_Leave.dwHoverTime = HOVER_TIME_MS;
    return 0;
}

void CVividTree::OnDestroy()
{
    // The destructor detaches again, which does no harm: a second Detach finds no handle.
    m_bmpCollapsed.Detach();
    m_bmpExpanded.Detach();
    CTreeCtrl::OnDestroy();
}

BOOL CVividTree::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers everything, from its own bitmap
}

void CVividTree::OnPaint()
{
    PAINTSTRUCT ps;
    const HDC hDC = ::BeginPaint(m_hWnd, &ps);
    ::GetClientRect(m_hWnd, &m_rcClient);
    const CRect rcClient(m_rcClient);
    // With a horizontal scroll range the rows start left of the window and span the whole range:
    // position 30 and nMax 399 in a 300 pixel wide client give left -30 and width 400.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_POS};
    if (::GetScrollInfo(m_hWnd, SB_HORZ, &si) && si.nMax > si.nMin)
    {
        m_nRowLeft = -si.nPos;
        m_nRowWidth = std::max(rcClient.Width(), si.nMax + 1);
    }
    else
    {
        m_nRowLeft = rcClient.left;
        m_nRowWidth = rcClient.Width();
    }
    {
        // The enclosing block ends before EndPaint, so that the objects built on hDC are gone
        // before it is released.
        CCompatibleDC hMem(hDC);
        // A control sized down to nothing still gets a bitmap of at least one pixel.
        CGdiSelection bitmap(hMem, ::CreateCompatibleBitmap(hDC, std::max(1, rcClient.Width()), std::max(1, rcClient.Height())),
                             CGdiSelection::OWN);
        const HFONT hFont = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
        // WM_GETFONT answers null while the control uses the system font; the stock GUI font takes
        // its place.
        CGdiSelection font(hMem, hFont != nullptr ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(hMem, TRANSPARENT);
        PaintBackground(hMem);
        for (HTREEITEM hItem = GetFirstVisibleItem(); hItem != nullptr; hItem = GetNextVisibleItem(hItem))
            PaintRow(hMem, hItem);
        ::BitBlt(hDC, 0, 0, rcClient.Width(), rcClient.Height(), hMem, 0, 0, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &ps);
}

// The main window's background under the control, then the panel gradient over it.
void CVividTree::PaintBackground(HDC hDC)
{
    const CRect rcClient(m_rcClient);
    CResourceManager* pResources = CResourceManager::GetInstance();
    const HWND hMain = CResourceManager::GetMainHWND();
    if (pResources != nullptr && hMain != nullptr && pResources->GetMainDlgBkDC()->GetSafeHdc() != nullptr)
    {
        // The control's corner in main window coordinates selects the piece of background lying
        // behind it, which makes the control look transparent.
        POINT ptOrigin = {0, 0};
        ::MapWindowPoints(m_hWnd, hMain, &ptOrigin, 1);
        ::BitBlt(hDC, 0, 0, rcClient.Width(), rcClient.Height(), pResources->GetMainDlgBkDC()->GetSafeHdc(),
                 ptOrigin.x, ptOrigin.y, SRCCOPY);
    }
    else
    {
        ::FillRect(hDC, rcClient, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    const CConfigData& config = CSettingConfig::m_ConfigData;
    m_Gradient.SetColor1((DWORD)config.m_PanelBk);
    m_Gradient.SetColor2((DWORD)config.m_PanelBk2);
    m_Gradient.DrawLinearGradient(hDC, rcClient);
}

// Without the focus, a selected row is marked only if the style has TVS_SHOWSELALWAYS.
bool CVividTree::IsHighlighted(HTREEITEM hItem) const
{
    const bool bSelected = (GetItemState(hItem, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    return bSelected && (::GetFocus() == m_hWnd || (GetStyle() & TVS_SHOWSELALWAYS) != 0);
}

void CVividTree::PaintRow(HDC hDC, HTREEITEM hItem)
{
    CRect rcText;
    // TRUE asks for the rectangle of the text alone. The call fails for an item that isn't
    // visible, such as one under a collapsed parent, and nothing is drawn.
    if (!GetItemRect(hItem, rcText, TRUE))
        return;
    const bool bList = IsListRow(hItem);
    // The selection goes before the hover, and list rows get no hover bar.
    if (IsHighlighted(hItem))
        PaintBar(hDC, rcText, kSelectedTop, kSelectedBottom);
    else if (hItem == m_hHover && !bList)
        PaintBar(hDC, rcText, kHoverTop, kHoverBottom);
    const COLORREF clrOld = ::GetTextColor(hDC);
    CString strText = GetItemText(hItem);
    if (bList)
    {
        ::SetTextColor(hDC, kListText);
        PaintGlyph(hDC, hItem, rcText);
        // Null data counts as no children and shows [0].
        const CTreeData* pList = (const CTreeData*)GetItemData(hItem);
        CString strCount;
        strCount.Format(L" [%d]", pList != nullptr ? pList->GetChildCount() : 0);
        strText += strCount;
        // The control measured the item text without the count, so the rectangle must grow or
        // DrawText would clip the addition.
        rcText.right += LIST_TEXT_EXTRA;
    }
    else if (GetItemIcon(hItem) != nullptr)
    {
        ::DrawIconEx(hDC, rcText.left - 19, rcText.top + (rcText.Height() - ICON_SIZE) / 2, GetItemIcon(hItem),
                     ICON_SIZE, ICON_SIZE, 0, nullptr, DI_NORMAL);
    }
    rcText.DeflateRect(0, 1);
    ::DrawTextW(hDC, strText, strText.GetLength(), rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    ::SetTextColor(hDC, clrOld);
}

void CVividTree::PaintBar(HDC hDC, const CRect& rcText, DWORD argbTop, DWORD argbBottom)
{
    CUILinearGradient bar;
    bar.SetEnable(true);
    bar.SetGradient(argbTop, argbBottom, Gdiplus::LinearGradientModeVertical);
    // Only the top and bottom come from the text; the bar runs over the full row width, however
    // short the text is.
    bar.DrawLinearGradient(hDC, CRect(m_nRowLeft, rcText.top, m_nRowLeft + m_nRowWidth, rcText.bottom));
}

// An empty list shows its own collapsed flag; any other list (or one without data) its item's
// expanded state.
void CVividTree::PaintGlyph(HDC hDC, HTREEITEM hItem, const CRect& rcText)
{
    const CTreeData* pList = (const CTreeData*)GetItemData(hItem);
    bool bCollapsed;
    if (pList != nullptr && pList->GetChildCount() == 0)
        bCollapsed = pList->m_bCollapsed != 0;
    else
        bCollapsed = (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) == 0;
    CBitmap& glyph = bCollapsed ? m_bmpCollapsed : m_bmpExpanded;
    BITMAP bm;
    // Without a loaded glyph the row simply goes without one.
    if (glyph.GetSafeHandle() == nullptr || !::GetObjectW(glyph.GetSafeHandle(), sizeof(bm), &bm))
        return;
    CCompatibleDC hGlyph(hDC);
    // The copy below combines with SRCAND: white glyph pixels leave the background as it is and
    // black ones turn it black, so no mask is needed.
    CGdiSelection selected(hGlyph, glyph.GetSafeHandle());
    ::BitBlt(hDC, rcText.left - bm.bmWidth - 2, rcText.top + (rcText.Height() - bm.bmHeight) / 2, bm.bmWidth,
             bm.bmHeight, hGlyph, 0, 0, SRCAND);
}

void CVividTree::SetHover(HTREEITEM hItem)
{
    // Moving within one row causes no repaint.
    if (hItem == m_hHover && hItem != nullptr)
        return;
    m_hHover = hItem;
    Invalidate(FALSE);
}

void CVividTree::OnMouseMove(UINT nFlags, CPoint point)
{
    // One request yields a single WM_MOUSELEAVE, so the flag limits it to one per visit and
    // OnMouseLeave clears it for the next.
    if (!m_bTracking)
    {
        ::TrackMouseEvent(&m_Leave);
        m_bTracking = 1;
    }
    SetHover(HitTest(point));
    CTreeCtrl::OnMouseMove(nFlags, point);
}

void CVividTree::OnMouseLeave()
{
    if (m_bTracking)
    {
        // A point outside the client area hits no item, so this clears the hover.
        SetHover(HitTest(CPoint(-1, -1)));
        m_bTracking = 0;
    }
    CTreeCtrl::OnMouseLeave();
}

void CVividTree::OnContextMenu(CWnd* pWnd, CPoint)
{
    // Passed on to the parent as a command, and only when the click was on the tree itself and not
    // on a child window of it.
    if (pWnd == this && GetParent() != nullptr)
        GetParent()->SendMessage(WM_COMMAND, ID_CONTEXT_MENU, 0);
}

void CVividTree::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The background must stay in place while the rows move, so shifting the old pixels isn't
    // enough and everything is redrawn.
    Invalidate(FALSE);
    CTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CVividTree::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    Invalidate(FALSE);
    return CTreeCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

// The zero result lets the control carry on with the click, selection change or expansion; nonzero
// would prevent it.
void CVividTree::OnRepaintNotify(NMHDR*, LRESULT* pResult)
{
    Invalidate(FALSE);
    *pResult = 0;
}
