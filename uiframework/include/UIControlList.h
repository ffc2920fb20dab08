#pragma once
// The owning child list of a container: every element is deleted when it leaves the list,
// except through Detach. A control is never held twice (a second insert of a present control
// is refused), and the list never holds null (an insert past the end lands at the end), so
// nothing is deleted twice and a walk over the list needs no null test.
#include <QxMfc.h>
#include "LumarelExport.h"

class CUIControl;

class LUMAREL_API CUIControlList
{
public:
    CUIControlList();
    ~CUIControlList();

    CUIControl* GetAt(int nIndex) const;            // throws for an index outside the list
    CUIControl* operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, CUIControl* pControl);    // deletes the replaced control
    int Add(CUIControl* pControl);                   // the present index of a control already held
    // Inserts once at the index (clamped to the end); false when the control is null or held.
    bool InsertAt(int nIndex, CUIControl* pControl, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);       // deletes; throws outside the list
    void RemoveAll();                                // deletes front to back
    CUIControl* Detach(CUIControl* pControl);        // removes without deleting; null if absent
    int Find(const CUIControl* pControl) const;      // -1 when absent
    int GetCount() const { return int(m_items.GetCount()); }
    bool IsEmpty() const { return m_items.IsEmpty() != FALSE; }

private:
    CUIControlList(const CUIControlList&) = delete;
    CUIControlList& operator=(const CUIControlList&) = delete;

    CArray<CUIControl*> m_items;
};
