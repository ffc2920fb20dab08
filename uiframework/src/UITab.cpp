/*
 * Keeps a row of tab items, one of them selected, and gives each its rectangle according to
 * m_nStyle. New items pass through NewItem and InsertNewItem, which lays the row out again once
 * the control is live. m_pSelected and m_pPrevSelected merely point into the item list, so the
 * selection methods first call ForgetRemovedSelection. TabChangedNotify has to follow SwitchTab,
 * because it reports the previous selection that SwitchTab has just recorded.
 */
#include "UITab.h"
#include "UIManager.h"
#include "UITabItem.h"

#include <algorithm>
#include <string.h>

namespace {

const int kTextMargin = 6;    // room around a tab's text
const int kBarMargin = 4;     // kept free when the bar shares its width equally

} // namespace

CUITab::CUITab() : m_pSelected(NULL), m_pPrevSelected(NULL), m_nStyle(0)
{
}

CUITab::~CUITab() = default;

CUITab* CUITab::CreateObj()
{
    return new CUITab;
}

void* CUITab::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Tab") == 0)
        return static_cast<IUIContainer*>(this);
    return CUIItemContainer::GetInterface(pszName);
}

CUITabItem* CUITab::NewItem(const wchar_t* pszText, int nID, int nTag, const wchar_t* pszToolTip)
{
    CUITabItem* pItem = CUITabItem::CreateObj();
    pItem->SetText(pszText);
    pItem->SetID(nID);
    pItem->SetTag(UINT(nTag));
    pItem->SetToolTip(pszToolTip ? pszToolTip : pszText);
    return pItem;
}

void CUITab::InsertNewItem(int nIndex, CUITabItem* pItem, const ControlState& looks)
{
    InsertOwned(nIndex, pItem);
    // An item that did not get into the row is neither laid out nor given its looks.
    if (IndexOf(pItem) < 0)
        return;
    // Measuring needs the manager's window for a device context, so an earlier insertion leaves
    // the layout for later.
    if (m_bInitialized && m_pManager)
        CalcRect();
    ApplyLooks(pItem, looks);
}

void CUITab::InsertItem(int nIndex, const wchar_t* pszText, ControlState& looks, int nID, int nTag,
                        const wchar_t* pszToolTip)
{
    InsertNewItem(nIndex, NewItem(pszText, nID, nTag, pszToolTip), looks);
}

void CUITab::InsertItem(int nIndex, const wchar_t* pszText, int nID, int nTag, const wchar_t* pszToolTip)
{
    InsertNewItem(nIndex, NewItem(pszText, nID, nTag, pszToolTip), m_itemTemplate);
}

// Has to run before either pointer is used: SwitchTab, for one, calls Select on the old item,
// which may have left the row since.
void CUITab::ForgetRemovedSelection()
{
    // Items leave through the container's operations; a removed item is no selection.
    if (m_pSelected && IndexOf(m_pSelected) < 0)
        m_pSelected = NULL;
    if (m_pPrevSelected && IndexOf(m_pPrevSelected) < 0)
        m_pPrevSelected = NULL;
}

CUITabItem* CUITab::GetSelectedItem()
{
    ForgetRemovedSelection();
    return m_pSelected;
}

void CUITab::SwitchTab(int nIndex)
{
    SwitchTab(GetItem(nIndex));
}

void CUITab::SwitchTab(CUIControl* pControl)
{
    ForgetRemovedSelection();
    CUITabItem* pItem = dynamic_cast<CUITabItem*>(pControl);
    // The cast gives null for a null pointer and for a control that is no tab item; both leave the
    // selection as it is. So does the current tab, which keeps m_pPrevSelected from being
    // overwritten with the same item.
    if (!pItem || pItem == m_pSelected)
        return;
    if (m_pSelected)
        m_pSelected->Select(false);
    m_pPrevSelected = m_pSelected;
    pItem->Select(true);
    pItem->SetFocus();
    m_pSelected = pItem;
}

void CUITab::TabChangedNotify(CUITabItem* pItem)
{
    ForgetRemovedSelection();
    if (!pItem || pItem == m_pPrevSelected || !m_pManager)
        return;
    // The new tab is the sender, and the parameters carry this control and the tab that was left.
    // After a switch from A to B that means B and A; at the very first selection the previous tab
    // is null.
    m_pManager->SendNotify(pItem, UIEVENT_TABCHANGED, reinterpret_cast<UINT_PTR>(this),
                           reinterpret_cast<LONG_PTR>(m_pPrevSelected));
}

int CUITab::GetSelectedItemIndex()
{
    ForgetRemovedSelection();
    return m_pSelected ? IndexOf(m_pSelected) : -1;
}

int CUITab::GetAllTabWidth(CDC* pDC)
{
    int nTotal = 0;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (m_items[i]->IsVisible())
            nTotal += pDC->GetTextExtent(m_items[i]->GetText()).cx;
        // The margin is added for hidden items too: texts of 40 and 50 with a hidden item between
        // them give 46 + 6 + 56 = 108.
        nTotal += kTextMargin;
    }
    return nTotal;
}

void CUITab::CalcRect()
{
    HWND hWnd = m_pManager ? m_pManager->GetHwnd() : NULL;
    if (!hWnd)
        return;
    HDC hDC = ::GetDC(hWnd);
    LayoutRow(CDC::FromHandle(hDC));
    ::ReleaseDC(hWnd, hDC);
}

void CUITab::LayoutRow(CDC* pDC)
{
    const int nCount = m_items.GetCount();
    if (nCount == 0 || m_nStyle > 3)
        return;
    const int nBarWidth = m_rect.Width();
    // Hidden items count here as well: a bar of 304 with three items has slots of (304 - 4) / 3 =
    // 100.
    const int nSlot = (nBarWidth - kBarMargin) / nCount;
    // Style 0 falls back to equal slots, holes included, when the texts do not fit.
    const bool bEqualSlots = m_nStyle == 0 && nBarWidth < GetAllTabWidth(pDC);
    int x = m_rect.left;
    for (int i = 0; i < nCount; ++i) {
        CUIControl* pItem = m_items[i];
        if (!pItem->IsVisible()) {
            pItem->SetRect(CRect(0, 0, 0, 0));
            // In the other cases x stays where it is, so the next visible tab closes the gap.
            if (bEqualSlots)
                x += nSlot;
            continue;
        }
        int nWidth = 0;
        if (bEqualSlots || m_nStyle == 2)
            nWidth = nSlot;
        else if (m_nStyle == 3)
            nWidth = m_itemSize.cx;
        else
            nWidth = pDC->GetTextExtent(pItem->GetText()).cx + kTextMargin;
        // Tabs of fixed width are cut off at the right end of the bar; the other styles are not
        // limited here.
        const int nRight = m_nStyle == 3 ? std::min<int>(x + nWidth, m_rect.right) : x + nWidth;
        pItem->SetRect(CRect(x, m_rect.top, nRight, m_rect.bottom));
        x += nWidth;
    }
}
