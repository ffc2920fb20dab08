/*
 * Creates objects and tests ancestry at run time from linked class records, which are compared by
 * address.
 */
#include "CObject.h"

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject != NULL ? m_pfnCreateObject() : NULL;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == NULL)
        return FALSE;
    // The walk starts with this class, so a class counts as derived from itself.
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pfnGetBaseClass != NULL ? p->m_pfnGetBaseClass() : NULL)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject != NULL && pObject->IsKindOf(pClass)) ? pObject : NULL;
}
