/*
 * Builds popup menus whose items paint themselves, and strips the system frame from the menu
 * windows so that the items can draw their own. CreatePopup comes first: it takes a share in a
 * thread hook and creates the menu. The append methods then give the menu pointers to item objects
 * listed in m_items. When the menu opens, the hook subclasses its window, MeasureItem sizes the
 * items and DrawItem paints them. DestroyItems frees items and images and returns the hook share.
 * Hook, count, free lists and window map are shared by all menus without a lock.
 */
#include "SkinMenu.h"

#include <map>

#include "MemoryDC.h"
#include "SkinMenuSeparator.h"
#include "SkinMenuString.h"

namespace {

const COLORREF kItemFill = RGB(48, 53, 60);
const COLORREF kSelectionFill = RGB(216, 91, 10);
const COLORREF kGrayText = RGB(128, 128, 128);
const int kStripWidth = 10;
const int kTextInset = 16;
const int kStringHeight = 24;
const int kStringWidth = 32;
const int kSeparatorHeight = 3;
// The window class that the system uses for popup menus.
const TCHAR kMenuClass[] = _T("#32768");

// Process-wide, UI thread only: items between uses, the hook and who holds it, and for each
// subclassed menu window the window procedure it had before (one per window, so a submenu or a
// system popup opened meanwhile gets its own back) and the height its stripped frame took.
struct SMenuWindow
{
    WNDPROC pfnPrevious;
    int nHeightTrim;
};
std::vector<CSkinMenuItem*> g_freeStrings;
std::vector<CSkinMenuItem*> g_freeSeparators;
HHOOK g_hHook = NULL;
int g_nHookHolders = 0;
std::map<HWND, SMenuWindow> g_menuWindows;

// The height of the frame that the styles give a window.
int FrameHeight(LONG_PTR style, LONG_PTR exStyle)
{
    // The frame is what the system adds around a client area of 100 by 100: if the result is 106
    // high, the frame takes 6.
    RECT rc = {0, 0, 100, 100};
    ::AdjustWindowRectEx(&rc, (DWORD)style, FALSE, (DWORD)exStyle);
    return (rc.bottom - rc.top) - 100;
}

// The border and 3-D frame go; the window is made shorter by what they took (3 pixels at top
// and bottom where the system frames its menus so; a system that draws the frame inside the
// window gives it none, and trimming there would cut into the last item).
void StripFrame(HWND hWnd, SMenuWindow& menu)
{
    const LONG_PTR style = ::GetWindowLongPtr(hWnd, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtr(hWnd, GWL_EXSTYLE);
    const LONG_PTR newStyle = style & ~WS_BORDER;
    const LONG_PTR newExStyle = exStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    ::SetWindowLongPtr(hWnd, GWL_STYLE, newStyle);
    ::SetWindowLongPtr(hWnd, GWL_EXSTYLE, newExStyle);
    // The difference between the two frames is stored, not the whole frame, so styles that remain
    // keep their room. The reference stays good even if other windows join the map meanwhile, as
    // std::map does not move its elements.
    menu.nHeightTrim = FrameHeight(style, exStyle) - FrameHeight(newStyle, newExStyle);
}

LRESULT CALLBACK SkinMenuWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto it = g_menuWindows.find(hWnd);
    if (it == g_menuWindows.end())
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // Copied out of the map because WM_NCDESTROY erases the entry before the final call below
    // needs the procedure.
    const WNDPROC pfnPrevious = it->second.pfnPrevious;
    switch (message) {
    case WM_CREATE:
        StripFrame(hWnd, it->second);
        break;
    case WM_ERASEBKGND:
        // The items paint the whole menu, so the system's erase would only flicker behind them.
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        // cy means something only when the size is changing. With a trim of 6, a requested height
        // of 105 becomes 99.
        if (!(((WINDOWPOS*)lParam)->flags & SWP_NOSIZE))
            ((WINDOWPOS*)lParam)->cy -= it->second.nHeightTrim;
        break;
    case WM_PRINT:
        // WM_PRINT also asks for the non-client area, which would bring the system frame back into
        // the picture; WM_PRINTCLIENT asks for the client area alone.
        message = WM_PRINTCLIENT;
        break;
    case WM_NCDESTROY:
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnPrevious);
        // Window handles are reused by the system, so a stale entry would keep the hook from
        // subclassing a later menu window with the same handle.
        g_menuWindows.erase(hWnd);
        break;
    }
    return ::CallWindowProc(pfnPrevious, hWnd, message, wParam, lParam);
}

bool IsMenuWindow(HWND hWnd)
{
    TCHAR szClass[10] = {};
    const int n = ::GetClassName(hWnd, szClass, 10);
    // The buffer takes nine characters and the terminator, so a longer class name is cut to nine
    // and fails the length test.
    return n == 6 && lstrcmp(szClass, kMenuClass) == 0;
}

LRESULT CALLBACK SkinMenuHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = (const CWPSTRUCT*)lParam;
    // The hook runs before the window gets its message, early enough for StripFrame to act on this
    // same WM_CREATE. The map test prevents a second subclassing, which would store
    // SkinMenuWndProc as its own predecessor and make it call itself without end.
    if (nCode == HC_ACTION && pMsg->message == WM_CREATE && IsMenuWindow(pMsg->hwnd) &&
        g_menuWindows.find(pMsg->hwnd) == g_menuWindows.end()) {
        const WNDPROC pfnPrevious =
            (WNDPROC)::SetWindowLongPtr(pMsg->hwnd, GWLP_WNDPROC, (LONG_PTR)SkinMenuWndProc);
        g_menuWindows[pMsg->hwnd] = {pfnPrevious, 0};
    }
    return ::CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

void DeleteAll(std::vector<CSkinMenuItem*>& items)
{
    for (CSkinMenuItem* pItem : items)
        delete pItem;
    items.clear();
}

} // namespace

// No hook and no menu exist yet; CreatePopup brings both.
CSkinMenu::CSkinMenu()
    : m_crSeparator(RGB(200, 200, 200)), m_crText(RGB(0, 0, 0)), m_crSelectedText(RGB(255, 255, 255)),
      m_crBorder(RGB(0, 0, 0)), m_hFont(NULL), m_nExtraWidth(0), m_nExtraHeight(0), m_nTextIndent(0),
      m_bHoldsHook(false)
{
}

CSkinMenu::~CSkinMenu()
{
    DestroyItems();
}

bool CSkinMenu::CreatePopup()
{
    // Each menu counts once however often this is called, and the first holder installs the hook
    // for the current thread. If that fails the menu is still created, but its window keeps the
    // system frame.
    if (!m_bHoldsHook) {
        if (g_hHook == NULL)
            g_hHook = ::SetWindowsHookEx(WH_CALLWNDPROC, SkinMenuHookProc, AfxGetInstanceHandle(),
                                         ::GetCurrentThreadId());
        if (g_hHook) {
            ++g_nHookHolders;
            m_bHoldsHook = true;
        }
    }
    return CreatePopupMenu() != FALSE;
}

void CSkinMenu::ReleaseHook()
{
    if (!m_bHoldsHook)
        return;
    m_bHoldsHook = false;
    // The hook must stay while another menu holds a share. With two holders the first release
    // leaves 1 and the second removes the hook.
    if (--g_nHookHolders == 0) {
        ::UnhookWindowsHookEx(g_hHook);
        g_hHook = NULL;
    }
}

// The old image is dropped before the load, so a failure does not bring it back. The drawing
// methods test for an empty image and use plain colours instead. NULL margins mean a nine-grid
// with no fixed borders.
bool CSkinMenu::LoadInto(CImageEx& image, HMODULE hSkin, LPCTSTR pszName, const RECT* pMargins)
{
    image.Destroy();
    if (!image.LoadFromResource(hSkin, pszName))
        return false;
    image.m_rcNineGrid = pMargins ? CRect(*pMargins) : CRect(0, 0, 0, 0);
    return true;
}

bool CSkinMenu::SetBkImage(const RECT* pMargins, HMODULE hSkin)
{
    return LoadInto(m_imgLeft, hSkin, _T("menu_right_bg"), pMargins);
}

bool CSkinMenu::SetRightBkImage(const RECT* pMargins, HMODULE hSkin)
{
    return LoadInto(m_imgItemBk, hSkin, _T("menu_right_bg"), pMargins);
}

bool CSkinMenu::SetSelectedImage(const RECT* pMargins, HMODULE hSkin)
{
    return LoadInto(m_imgSelected, hSkin, _T("menu_selected"), pMargins);
}

bool CSkinMenu::SetSeparatorImage(const RECT* pMargins, HMODULE hSkin)
{
    return LoadInto(m_imgSeparator, hSkin, _T("menu_separtor"), pMargins);
}

bool CSkinMenu::SetCheckImage(HMODULE hSkin)
{
    return LoadInto(m_imgCheck, hSkin, _T("menu_check"), NULL);
}

// Hands out an item of the given kind, from the free list if it has one, and enters it in m_items,
// which holds it until DestroyItems. An unknown kind gives NULL.
CSkinMenuItem* CSkinMenu::NewItem(int nKind)
{
    std::vector<CSkinMenuItem*>* pFree;
    if (nKind == CSkinMenuItem::KIND_STRING)
        pFree = &g_freeStrings;
    else if (nKind == CSkinMenuItem::KIND_SEPARATOR)
        pFree = &g_freeSeparators;
    else
        return NULL;
    CSkinMenuItem* pItem;
    if (!pFree->empty()) {
        pItem = pFree->back();
        pFree->pop_back();
    } else if (nKind == CSkinMenuItem::KIND_STRING) {
        pItem = new CSkinMenuString;
    } else {
        pItem = new CSkinMenuSeparator;
    }
    // A reused item could still carry the submenu of its former menu.
    pItem->m_hSubMenu = NULL;
    m_items.push_back(pItem);
    return pItem;
}

bool CSkinMenu::AppendString(UINT nID, LPCTSTR pszText, UINT nFlags)
{
    CSkinMenuString* pItem = static_cast<CSkinMenuString*>(NewItem(CSkinMenuItem::KIND_STRING));
    if (pItem == NULL)
        return false;
    pItem->m_strText = pszText;
    // With MF_OWNERDRAW the menu stores the pointer itself instead of a text, and it comes back as
    // itemData in MeasureItem and DrawItem. The item must therefore live as long as the menu.
    return AppendMenu(nFlags | MF_OWNERDRAW, nID, (LPCTSTR)pItem) != FALSE;
}

bool CSkinMenu::AppendSeparator()
{
    CSkinMenuItem* pItem = NewItem(CSkinMenuItem::KIND_SEPARATOR);
    if (pItem == NULL)
        return false;
    return AppendMenu(MF_OWNERDRAW, 0, (LPCTSTR)pItem) != FALSE;
}

#ifdef QX47_COMPACT
// The item's command value is the submenu's handle, as MF_POPUP requires. Destroying this menu
// destroys the attached submenu too.
bool CSkinMenu::InsertPopup(HMENU hSubMenu, LPCTSTR pszText)
{
    CSkinMenuString* pItem = static_cast<CSkinMenuString*>(NewItem(CSkinMenuItem::KIND_STRING));
    if (pItem == NULL)
        return false;
    pItem->m_strText = pszText;
    pItem->m_hSubMenu = hSubMenu;
    // A position beyond any real menu: the item goes to the end.
    return InsertMenu(888, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, (UINT_PTR)hSubMenu, (LPCTSTR)pItem) != FALSE;
}
#endif

void CSkinMenu::DestroyItems()
{
    // The menu goes before its items because it holds raw pointers to them.
    if (m_hMenu)
        DestroyMenu();
    for (CSkinMenuItem* pItem : m_items) {
        if (pItem->m_nKind == CSkinMenuItem::KIND_STRING) {
            static_cast<CSkinMenuString*>(pItem)->m_strText.Empty();
            g_freeStrings.push_back(pItem);
        } else {
            g_freeSeparators.push_back(pItem);
        }
    }
    m_items.clear();
    // The lists hold only items whose menus have been given up, so deleting them leaves other
    // menus' items alone.
    DeleteAll(g_freeStrings);
    DeleteAll(g_freeSeparators);
    ReleaseHook();
    // The images go as well: a menu built again on this object must load them anew or it draws in
    // plain colours.
    m_imgLeft.Destroy();
    m_imgItemBk.Destroy();
    m_imgSelected.Destroy();
    m_imgSeparator.Destroy();
    m_imgCheck.Destroy();
}

int CSkinMenu::CountSeparators() const
{
    int n = 0;
    for (const CSkinMenuItem* pItem : m_items)
        if (pItem->m_nKind == CSkinMenuItem::KIND_SEPARATOR)
            ++n;
    return n;
}

CSize CSkinMenu::StringItemSize(int nTextWidth, int nExtraWidth, int nExtraHeight)
{
    // A text 50 wide with no extras gives an item of 82 by 24.
    return CSize(nExtraWidth + kStringWidth + nTextWidth, nExtraHeight + kStringHeight);
}

CSize CSkinMenu::SeparatorItemSize()
{
    return CSize(0, kSeparatorHeight);
}

// Must agree with the heights that MeasureItem reports, since DrawFrame places the bottom line by
// it. Five items, one of them a separator, with no extra height give 4 * 24 + 3 = 99.
int CSkinMenu::MenuHeight(int nItems, int nSeparators, int nExtraHeight)
{
    return (nItems - nSeparators) * (nExtraHeight + kStringHeight) + nSeparators * kSeparatorHeight;
}

bool CSkinMenu::HookInstalled()
{
    // The hook is shared, so this can be true because of another menu.
    return g_hHook != NULL;
}

int CSkinMenu::SubclassedWindowCount()
{
    return (int)g_menuWindows.size();
}

void CSkinMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const CSkinMenuItem* pItem = (const CSkinMenuItem*)lpMeasureItemStruct->itemData;
    if (pItem == NULL)
        return;
    // A separator asks for no width, which leaves the menu's width to the string items.
    CSize size = SeparatorItemSize();
    if (pItem->m_nKind == CSkinMenuItem::KIND_STRING) {
        const CString& strText = static_cast<const CSkinMenuString*>(pItem)->m_strText;
        HDC hScreen = ::GetDC(NULL);
        // The text must be measured in the font that DrawString uses, or the item's width would
        // not fit it.
        HGDIOBJ hOldFont = m_hFont ? ::SelectObject(hScreen, m_hFont) : NULL;
        SIZE text = {0, 0};
        ::GetTextExtentPoint32(hScreen, strText, strText.GetLength(), &text);
        if (hOldFont)
            ::SelectObject(hScreen, hOldFont);
        ::ReleaseDC(NULL, hScreen);
        size = StringItemSize(text.cx, m_nExtraWidth, m_nExtraHeight);
    }
    lpMeasureItemStruct->itemWidth = size.cx;
    lpMeasureItemStruct->itemHeight = size.cy;
}

void CSkinMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const CSkinMenuItem* pItem = (const CSkinMenuItem*)lpDrawItemStruct->itemData;
    if (lpDrawItemStruct->CtlType != ODT_MENU || pItem == NULL)
        return;
    const CRect rcItem(lpDrawItemStruct->rcItem);
    CRect rcArea(rcItem);
    rcArea.right += 6;   // the right border the window no longer draws
    CMemoryDC mem(rcArea, CDC::FromHandle(lpDrawItemStruct->hDC));
    const UINT nState = lpDrawItemStruct->itemState;
    const bool bSeparator = pItem->m_nKind == CSkinMenuItem::KIND_SEPARATOR;

    // Each layer covers the one before: background, selection, check mark, then text or line. The
    // frame comes last so that none of them hides it.
    DrawBackground(&mem, rcItem, rcArea.right);
    // A grayed or disabled item gets no highlight under the mouse, in keeping with the gray text
    // that DrawString gives it.
    if ((nState & ODS_SELECTED) && !(nState & (ODS_GRAYED | ODS_DISABLED)) && !bSeparator)
        DrawSelection(&mem, rcItem);
    if ((nState & ODS_CHECKED) && !m_imgCheck.IsNull())
        m_imgCheck.Draw(&mem, rcItem.left + 2, rcItem.top + 9);
    if (bSeparator)
        DrawSeparator(&mem, rcItem);
    else
        DrawString(&mem, rcItem, pItem, nState);
    DrawFrame(&mem, rcItem);
}

void CSkinMenu::DrawBackground(CDC* pDC, const CRect& rcItem, int nRight)
{
    const int h = rcItem.Height();
    if (!m_imgLeft.IsNull())
        m_imgLeft.DrawStretch(rcItem.left, rcItem.top, kStripWidth, h + 1, pDC);
    else
        pDC->FillSolidRect(rcItem.left, rcItem.top, kStripWidth, h, kItemFill);
    if (!m_imgItemBk.IsNull())
        m_imgItemBk.DrawStretch(rcItem.left + kStripWidth, rcItem.top, rcItem.Width() + 1, h + 1, pDC);
    else
        pDC->FillSolidRect(CRect(rcItem.left + kStripWidth, rcItem.top, nRight, rcItem.bottom), kItemFill);
}

void CSkinMenu::DrawSelection(CDC* pDC, CRect rcItem)
{
    // rcItem is passed by value, so shrinking it here leaves the caller's rectangle whole for the
    // text and frame.
    rcItem.DeflateRect(2, 2);
    if (!m_imgSelected.IsNull())
        m_imgSelected.DrawNineGridRect(rcItem, pDC);
    else
        pDC->FillSolidRect(rcItem, kSelectionFill);
}

void CSkinMenu::DrawString(CDC* pDC, const CRect& rcItem, const CSkinMenuItem* pItem, UINT nState)
{
    COLORREF crText = m_crText;
    // Gray is tested first, so it wins when an item is both selected and disabled.
    if (nState & (ODS_GRAYED | ODS_DISABLED))
        crText = kGrayText;
    else if (nState & ODS_SELECTED)
        crText = m_crSelectedText;
    HGDIOBJ hOldFont = m_hFont ? ::SelectObject(pDC->GetSafeHdc(), m_hFont) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    // The two insets add up to kStringWidth, so without extras or indent the text has just its
    // measured width. m_nTextIndent moves the left edge but is not part of the measurement;
    // DT_NOCLIP keeps text that runs over from being cut.
    CRect rcText(rcItem.left + kTextInset + m_nTextIndent, rcItem.top, rcItem.right - kTextInset, rcItem.bottom);
    pDC->DrawText(static_cast<const CSkinMenuString*>(pItem)->m_strText, &rcText,
                  DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

void CSkinMenu::DrawSeparator(CDC* pDC, const CRect& rcItem)
{
    const int x = rcItem.left + kTextInset;
    const int w = rcItem.Width() - 2 * kTextInset;
    if (!m_imgSeparator.IsNull())
        m_imgSeparator.DrawNineGridRect(CRect(x, rcItem.top + 1, x + w, rcItem.bottom - 1), pDC);
    else
        pDC->FillSolidRect(x, rcItem.top + 1, w, rcItem.Height() - 2, m_crSeparator);
    pDC->FillSolidRect(rcItem.left, rcItem.top, 1, rcItem.Height() + 1, m_crBorder);
    pDC->FillSolidRect(rcItem.right - 1, rcItem.top, 1, rcItem.Height() + 1, m_crBorder);
}

// The menu's frame, of which each item paints the part it covers.
void CSkinMenu::DrawFrame(CDC* pDC, const CRect& rcItem)
{
    const int nHeight = MenuHeight((int)m_items.size(), CountSeparators(), m_nExtraHeight);
    CPen pen(PS_INSIDEFRAME, 1, m_crBorder);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // Item rectangles are in menu coordinates, so the same full frame is drawn for each item and
    // shows only where that item lies. The first item supplies the top line and the last one the
    // bottom. The null brush keeps the inside as painted.
    pDC->Rectangle(0, 0, rcItem.right, nHeight);
    pDC->SelectObject(pOldBrush);
    // The pen must be out of the DC before it is destroyed at the end of the method.
    pDC->SelectObject(pOldPen);
}
