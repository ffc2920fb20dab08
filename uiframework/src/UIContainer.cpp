/*
 * A control that owns an ordered list of child controls and passes drawing, sizing,
 * initialization, manager changes and lookups on to them. Adding a control hands its ownership to
 * the list, which deletes it on removal; Detach gives it back to the caller instead. List order
 * matters: children are drawn from first to last, and searches return the first match.
 */
#include "UIContainer.h"

#include <string.h>

CUIContainer::CUIContainer() = default;

CUIContainer::~CUIContainer()
{
    // Deletes the children while the base part of this container still exists; CUIControl's
    // destructor runs afterwards.
    m_items.RemoveAll();
}

CUIContainer* CUIContainer::CreateObj()
{
    return new CUIContainer;
}

void CUIContainer::Init()
{
    // The container announces itself before its children do.
    CUIControl::Init();
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->Init();
}

void* CUIContainer::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Container") == 0)
        return static_cast<IUIContainer*>(this);
    return CUIControl::GetInterface(pszName);
}

void CUIContainer::OnDraw(CDC* pDC)
{
    if (!m_bVisible)
        return;
    m_bNeedRepaint = false;
    PaintBkColor(pDC);
    PaintBkImage(pDC);
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->OnDraw(pDC);
    // Drawn last, so children cannot paint over the border.
    PaintBorder(pDC);
}

void CUIContainer::OnSize(int cx, int cy)
{
    // The container's own rectangle must be updated first, because the children compute theirs
    // from it.
    CUIControl::OnSize(cx, cy);
    SizeChildren(cx, cy);
}

void CUIContainer::SizeChildren(int cx, int cy)
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->OnSize(cx, cy);
}

void CUIContainer::SetUIManager(CUIManager* pManager)
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->SetUIManager(pManager);
    CUIControl::SetUIManager(pManager);
}

CUIControl* CUIContainer::FindControlByPoint(CPoint pt)
{
    // A point outside the container finds nothing, even where a child reaches beyond its edge.
    if (!m_bVisible || !m_rect.PtInRect(pt))
        return NULL;
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (CUIControl* pFound = m_items[i]->FindControlByPoint(pt))
            return pFound;
    // No child claimed the point, so the container itself is hit.
    return this;
}

CUIControl* CUIContainer::FindControlById(int nID)
{
    if (m_nID == nID)
        return this;
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (CUIControl* pFound = m_items[i]->FindControlById(nID))
            return pFound;
    return NULL;
}

CUIControl* CUIContainer::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_items.GetCount() ? m_items[nIndex] : NULL;
}

int CUIContainer::GetCount() const
{
    return m_items.GetCount();
}

int CUIContainer::Add(CUIControl* pControl)
{
    if (!pControl)
        return -1;
    // Adding a control twice returns its existing index and changes nothing, so it keeps one
    // owner.
    int nIndex = IndexOf(pControl);
    if (nIndex >= 0)
        return nIndex;
    pControl->SetParent(this);
    // Uses the parent's rectangle as it is now; later changes reach the child through OnSize.
    pControl->SetRect(pControl->GetLayout().CalcRect(m_rect, pControl->GetRect()));
    // A control added to a live window reaches its manager like the rest of the tree.
    if (m_pManager)
        pControl->SetUIManager(m_pManager);
    return m_items.Add(pControl);
}

void CUIContainer::InsertItem(int nIndex, CUIControl* pControl)
{
    // The list refuses a negative index or a control it already holds, and puts one past the end
    // last. Unlike Add, no layout is computed here.
    if (!pControl || !m_items.InsertAt(nIndex, pControl))
        return;
    pControl->SetParent(this);
    if (m_pManager)
        pControl->SetUIManager(m_pManager);
}

void CUIContainer::RemoveAt(int nIndex)
{
    // The list deletes the control, so pointers to it are invalid afterwards.
    m_items.RemoveAt(nIndex);
    NeedRepaint(false);
}

void CUIContainer::Remove(CUIControl* pControl)
{
    int nIndex = IndexOf(pControl);
    if (nIndex >= 0)
        RemoveAt(nIndex);
}

void CUIContainer::RemoveAll()
{
    m_items.RemoveAll();
    NeedRepaint(false);
}

CUIControl* CUIContainer::Detach(CUIControl* pControl)
{
    // NULL means the control was not in this list; otherwise the caller now owns it.
    CUIControl* pDetached = m_items.Detach(pControl);
    if (pDetached)
        NeedRepaint(false);
    return pDetached;
}
