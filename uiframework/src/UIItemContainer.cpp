/*
 * Lays out buttons in one horizontal row and gives them a common look. Add refuses anything that
 * is not a button and applies the template colors to the rest. CalcRect computes the positions;
 * before a manager is set, Add and OnSize leave that step to Init.
 */
#include "UIItemContainer.h"
#include "UIButton.h"

#include <algorithm>

namespace {

const int kRowIndent = 5;
const COLORREF kItemBorder = 0xFF9933;
const COLORREF kItemBk = 0xFCEBDA;
const COLORREF kItemHoverBk = 0xDDC4A8;

} // namespace

CUIItemContainer::CUIItemContainer() : m_itemSize(0, 0), m_nItemSpace(0)
{
    m_itemTemplate.SetAllTextColor(0);
    m_itemTemplate.SetAllBorderColor(kItemBorder);
    m_itemTemplate.SetAllBkColor(kItemBk);
    m_itemTemplate.hover.SetBkColor(kItemHoverBk);
}

CUIItemContainer::~CUIItemContainer() = default;

CUIItemContainer* CUIItemContainer::CreateObj()
{
    return new CUIItemContainer;
}

bool CUIItemContainer::IsButton(CUIControl* pControl)
{
    // The test asks for the interface by name, and ApplyLooks relies on the same name for its
    // cast.
    return pControl && pControl->GetInterface(L"Button") != NULL;
}

void CUIItemContainer::ApplyLooks(CUIControl* pItem, const ControlState& looks)
{
    CUIButton* pButton = static_cast<CUIButton*>(pItem->GetInterface(L"Button"));
    if (!pButton)
        return;
    // The second button state gets the swapped form of the same looks, then the button is put into
    // its first state.
    pButton->m_buttonStates[0] = looks;
    pButton->m_buttonStates[1] = looks.Swapped();
    pButton->SwitchButtonState(0);
}

void CUIItemContainer::Init()
{
    CUIControl::Init();
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->Init();
    CalcRect();
}

void CUIItemContainer::OnSize(int cx, int cy)
{
    CUIControl::OnSize(cx, cy);
    if (m_pManager)
        CalcRect();
    SizeChildren(cx, cy);
}

int CUIItemContainer::Add(CUIControl* pControl)
{
    if (!IsButton(pControl))
        return -1;
    const int nIndex = CUIPanel::Add(pControl);
    if (m_pManager)
        CalcRect();
    SetItemUI(pControl);
    return nIndex;
}

void CUIItemContainer::InsertOwned(int nIndex, CUIControl* pItem)
{
    CUIContainer::InsertItem(nIndex, pItem);
    if (IndexOf(pItem) < 0)
        delete pItem;   // refused (a negative index): the new item has no other owner
}

void CUIItemContainer::SetItemUI(CUIControl* pItem)
{
    if (IsButton(pItem))
        ApplyLooks(pItem, m_itemTemplate);
}

void CUIItemContainer::UpdateUI()
{
    NeedRepaint(false);
    Invalidate();
}

void CUIItemContainer::SetItemVisible(int nID, bool bVisible)
{
    CUIControl* pItem = FindControlById(nID);
    if (!pItem)
        return;
    pItem->SetVisible(bVisible);
    CalcRect();
}

void CUIItemContainer::CalcRect()
{
    // With a left edge of 0, items 60 wide and a space of 4, the items start at 5, 69 and 133.
    int x = m_rect.left + kRowIndent;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        CUIControl* pItem = m_items[i];
        if (!pItem->IsVisible()) {
            // A hidden item gets an empty rectangle and takes no room, so the later ones close up.
            pItem->SetRect(CRect(0, 0, 0, 0));
            continue;
        }
        // An item that would pass the container's right edge is cut off there.
        pItem->SetRect(CRect(x, m_rect.top, std::min<int>(x + m_itemSize.cx, m_rect.right), m_rect.bottom));
        x += m_itemSize.cx + m_nItemSpace;
    }
}
