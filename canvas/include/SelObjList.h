#pragma once
// The shared selection of a canvas, owned by the editor's object list; every layer reads and
// changes it. UI thread only.
#include <Sonafer.h>
#include "SelObj.h"

class TESSEL_API CSelObjList : public CRecordList<CSelObj>
{
public:
    void Add(const CSelObj& obj) { AddElement(obj); }
    int GetCount() const { return (int)CRecordList<CSelObj>::GetCount(); }
    // Empties the selection and frees its storage.
    void CancleSelect() { RemoveAll(); }
    // 1 when an effect entry (not a link's owning end) carries the ID.
    BOOL IsPluginSelected(int nID) const;
    // The plug-in ID of the first effect entry, or -1.
    int FirstSelectedEffect() const;
};
