#pragma once
// The text notes of a view, and the notes of an edit record. A note stored here (Add, SetAt,
// InsertAt, UpdateByID, copying) is stored unselected: only the view marks notes as selected, in
// its own list, after storing them.
#include "SonaferExport.h"
#include "RecordList.h"
#include "text_obj.h"

class SONAFER_API CTextObjList : public CRecordList<text_obj>
{
public:
    CTextObjList() {}
    CTextObjList(const CTextObjList& src) : CRecordList<text_obj>() { Copy(src); }
    CTextObjList& operator=(const CTextObjList& src)
    {
        Copy(src);
        return *this;
    }

    int Add(const text_obj& note);
    void SetAt(INT_PTR nIndex, const text_obj& note);
    void InsertAt(INT_PTR nIndex, const text_obj& note);
    void Copy(const CTextObjList& src);

    // 1 when a note has the ID; it is copied (unselected) to pOut when pOut is not null.
    int GetObjByID(int nID, text_obj* pOut) const;
    // One more than the largest note ID; 0 for an empty list.
    int GetAvalableID() const;
    // Replace or remove the first note with the ID; nothing when there is none.
    void UpdateByID(int nID, const text_obj& note);
    void DeleteByID(int nID);

private:
    int IndexOfID(int nID) const;
};
