/*
 * Keeps text notes that are found by nID and stored unselected: adding, replacing, inserting and
 * copying clear bSelected on the stored note. ID lookups scan from the front and take the first
 * match, so with a duplicate ID only the earlier note is updated or deleted.
 */
#include "TextObjList.h"

static text_obj Unselected(text_obj note)
{
    note.bSelected = 0;
    return note;
}

int CTextObjList::Add(const text_obj& note)
{
    return (int)AddElement(Unselected(note));
}

void CTextObjList::SetAt(INT_PTR nIndex, const text_obj& note)
{
    CRecordList<text_obj>::SetAt(nIndex, Unselected(note));
}

void CTextObjList::InsertAt(INT_PTR nIndex, const text_obj& note)
{
    CRecordList<text_obj>::InsertAt(nIndex, Unselected(note));
}

void CTextObjList::Copy(const CTextObjList& src)
{
    // A list copied onto itself returns before the loop below, so its selection survives.
    if (this == &src)
        return;
    CRecordList<text_obj>::Copy(src);
    for (INT_PTR i = 0; i < GetCount(); ++i)
        m_Array.ElementAt(i).bSelected = 0;
}

int CTextObjList::IndexOfID(int nID) const
{
    for (INT_PTR i = 0; i < GetCount(); ++i)
        if (m_Array.GetData()[i].nID == nID)
            return (int)i;
    return -1;
}

int CTextObjList::GetObjByID(int nID, text_obj* pOut) const
{
    const int i = IndexOfID(nID);
    if (i < 0)
        return 0;
    if (pOut != nullptr)
        *pOut = Unselected(m_Array.GetData()[i]);
    return 1;
}

int CTextObjList::GetAvalableID() const
{
    if (GetCount() == 0)
        return 0;
    // The highest ID plus one is free even with gaps: 3, 7, 5 gives 8.
    int nMax = m_Array.GetData()[0].nID;
    for (INT_PTR i = 1; i < GetCount(); ++i)
        if (m_Array.GetData()[i].nID > nMax)
            nMax = m_Array.GetData()[i].nID;
    return nMax + 1;
}

void CTextObjList::UpdateByID(int nID, const text_obj& note)
{
    const int i = IndexOfID(nID);
    if (i >= 0)
        SetAt(i, note);
}

void CTextObjList::DeleteByID(int nID)
{
    const int i = IndexOfID(nID);
    if (i >= 0)
        RemoveAt(i);
}
