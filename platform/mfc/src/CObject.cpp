/*
 * Supplies the do-nothing defaults of the root class, while IsKindOf starts its search from
 * whatever record GetRuntimeClass returns for the object.
 */
#include "CObject.h"

CObject::CObject() {}
CObject::~CObject() {}
void CObject::Serialize(CArchive&) {}
BOOL CObject::IsSerializable() const { return FALSE; }
void CObject::AssertValid() const {}

CRuntimeClass* PASCAL CObject::GetThisClass()
{
    static CRuntimeClass rc = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL};
    return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return CObject::GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
