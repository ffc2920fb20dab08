#pragma once
// The layers of an object list, in dispatch order. The array does not own them: the editor's
// object list creates and deletes its layers.
#include <Sonafer.h>
#include "TesselExport.h"

class CDrawObject;

class TESSEL_API CDrawObjListWrap : public CRecordList<CDrawObject*>
{
public:
    int Add(CDrawObject* pLayer) { return (int)AddElement(pLayer); }
    int GetCount() const { return (int)CRecordList<CDrawObject*>::GetCount(); }
};
