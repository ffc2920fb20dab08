/*
 * Add, SetAt, InsertAt and Copy all pass each change through one helper that clears both selection
 * marks before the change stays in the list.
 */
#pragma once
// Note changes of an edit record. Both notes of a change are stored unselected.
#include "RecordList.h"
#include "text_update_obj.h"

class CTextUpdateList : public CRecordList<text_update_obj>
{
public:
    CTextUpdateList() {}
    // The base starts empty rather than copied from src, so Copy does the filling and the
    // clearing.
    CTextUpdateList(const CTextUpdateList& src) : CRecordList<text_update_obj>() { Copy(src); }
    CTextUpdateList& operator=(const CTextUpdateList& src)
    {
        Copy(src);
        return *this;
    }

    int Add(const text_update_obj& change) { return (int)AddElement(Unselected(change)); }
    void SetAt(INT_PTR nIndex, const text_update_obj& change)
    {
        CRecordList<text_update_obj>::SetAt(nIndex, Unselected(change));
    }
    void InsertAt(INT_PTR nIndex, const text_update_obj& change)
    {
        CRecordList<text_update_obj>::InsertAt(nIndex, Unselected(change));
    }
    void Copy(const CTextUpdateList& src)
    {
        if (this == &src)
            return;
        CRecordList<text_update_obj>::Copy(src);
        // Clears the marks after the base copy, so the result does not depend on src's marks.
        for (INT_PTR i = 0; i < GetCount(); ++i)
            m_Array.ElementAt(i) = Unselected(m_Array.GetData()[i]);
    }

private:
    // Taken by value: the caller's change keeps its own marks.
    static text_update_obj Unselected(text_update_obj change)
    {
        change.first.bSelected = 0;
        change.second.bSelected = 0;
        return change;
    }
};
