#include "UIControlList.h"
#include "UIControl.h"

CUIControlList::CUIControlList() = default;

CUIControlList::~CUIControlList()
{
    RemoveAll();
}

CUIControl* CUIControlList::GetAt(int nIndex) const
{
    return m_items.GetAt(nIndex);
}

void CUIControlList::SetAt(int nIndex, CUIControl* pControl)
{
    CUIControl* pOld = m_items.GetAt(nIndex);
    if (pOld == pControl)
        return;
    // A control held elsewhere in the list would end up twice; null would break every walk.
    if (!pControl || Find(pControl) >= 0)
        return;
    m_items.SetAt(nIndex, pControl);
    delete pOld;
}

int CUIControlList::Find(const CUIControl* pControl) const
{
    for (INT_PTR i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i] == pControl)
            return int(i);
    return -1;
}

int CUIControlList::Add(CUIControl* pControl)
{
    int nIndex = Find(pControl);
    return nIndex >= 0 ? nIndex : int(m_items.Add(pControl));
}

bool CUIControlList::InsertAt(int nIndex, CUIControl* pControl, int nCount)
{
    // One owner per control: copies of the pointer would be deleted twice.
    if (!pControl || nCount < 1 || nIndex < 0 || Find(pControl) >= 0)
        return false;
    m_items.InsertAt(nIndex < GetCount() ? nIndex : GetCount(), pControl, 1);
    return true;
}

void CUIControlList::RemoveAt(int nIndex, int nCount)
{
    if (nCount < 1)
        return;
    m_items.GetAt(nIndex);
    m_items.GetAt(nIndex + nCount - 1);   // the whole range must lie in the list
    for (int i = 0; i < nCount; ++i) {
        CUIControl* pControl = m_items[nIndex];
        m_items.RemoveAt(nIndex);
        delete pControl;
    }
}

void CUIControlList::RemoveAll()
{
    // One at a time from the front: a deleted control's destructor may look at the list.
    while (!m_items.IsEmpty()) {
        CUIControl* pControl = m_items[0];
        m_items.RemoveAt(0);
        delete pControl;
    }
}

CUIControl* CUIControlList::Detach(CUIControl* pControl)
{
    for (INT_PTR i = m_items.GetCount() - 1; i >= 0; --i) {
        if (m_items[i] == pControl) {
            m_items.RemoveAt(i);
            return pControl;
        }
    }
    return NULL;
}
