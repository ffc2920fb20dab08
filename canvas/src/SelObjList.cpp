/*
 * Searches the selection for effects, passing over entries of other types, and reports FALSE or -1
 * when no matching effect is selected.
 */
#include "SelObjList.h"

BOOL CSelObjList::IsPluginSelected(int nID) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const CSelObj& obj = GetAt(i);
        if (obj.m_nType == CSelObj::TYPE_EFFECT && obj.m_nPlugInID == nID)
            return TRUE;
    }
    return FALSE;
}

int CSelObjList::FirstSelectedEffect() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i).m_nType == CSelObj::TYPE_EFFECT)
            return GetAt(i).m_nPlugInID;
    return -1;
}
