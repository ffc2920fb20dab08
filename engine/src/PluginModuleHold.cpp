#include "PluginModuleHold.h"
#include "PlugInList.h"
#include "SmpEffect.h"

CPluginModuleHold::CPluginModuleHold(CPlugInList* pList)
{
    const int nNodes = pList != nullptr ? pList->GetCount() : 0;
    for (int i = 0; i < nNodes; ++i)
    {
        const CSmpEffect* pNode = pList->GetAt(i);
        const HMODULE hNode = pNode != nullptr ? pNode->m_hModule : nullptr;
        if (hNode == nullptr || IsHeld(hNode))
            continue;
        // Taken from the module's own base address: the reference is on exactly the library the
        // node holds, whatever its path was spelt like.
        HMODULE hHeld = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCWSTR)(void*)hNode, &hHeld) && hHeld != nullptr)
            m_Modules.Add(hHeld);
    }
}

CPluginModuleHold::~CPluginModuleHold()
{
    Release();
}

void CPluginModuleHold::Release()
{
    for (INT_PTR i = 0; i < m_Modules.GetSize(); ++i)
        FreeLibrary(m_Modules[i]);
    m_Modules.RemoveAll();
}

bool CPluginModuleHold::IsHeld(HMODULE hModule) const
{
    for (INT_PTR i = 0; i < m_Modules.GetSize(); ++i)
        if (m_Modules[i] == hModule)
            return true;
    return false;
}
