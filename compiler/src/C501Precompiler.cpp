/*
 * Checks an effect's version, record and acceptance in turn as it loads, stopping with 0 at the
 * first refusal, and separately applies the routing patch across the whole plug-in list.
 */
#include "C501Precompiler.h"
#include "Dsp501Model.h"

int C501Precompiler::ConstantRows() const { return CDsp501Model::CONSTANT_ROWS; }
int C501Precompiler::IoEntries() const { return CDsp501Model::IO_ENTRIES; }

int C501Precompiler::OnPluginLoaded(CSmpEffect* pEffect)
{
    if (pEffect == nullptr)
        return 0;
    if (!CheckVersion(pEffect, UID_ROUTING_B, 11, L"V1.1"))
        return 0;
    if (!AttachRecord(pEffect))
        return 0;
    return AcceptRecord(pEffect);
}

int C501Precompiler::PrecompileAll()
{
    if (m_pContext == nullptr || m_pContext->m_pPlugInList == nullptr)
        return 0;
    CPlugInList* pList = m_pContext->m_pPlugInList;
    for (int i = 0; i < pList->GetCount(); ++i)
        RoutingPatch(pList->GetAt(i));
    // An empty list counts as success too.
    return 1;
}
