/*
 * Redirects imported functions by overwriting entries in the import address tables of the modules
 * loaded in this process. Patch stores the list of redirects and walks the modules;
 * PatchNewModules repeats the walk with the stored list for modules loaded since. Each overwritten
 * entry is recorded in m_slots, which Restore uses to put the original addresses back.
 */
#include "ImportPatcher.h"
#include <psapi.h>

namespace
{
std::vector<HMODULE> LoadedModules()
{
    std::vector<HMODULE> modules(256);
    DWORD cbNeeded = 0;
    HANDLE hProcess = ::GetCurrentProcess();
    // The list can outgrow the buffer, and modules may load between calls, so the loop asks again
    // until the answer fits. With 300 modules the first call fills 256, the buffer grows to 300
    // and the second call returns them.
    while (::EnumProcessModules(hProcess, modules.data(), (DWORD)(modules.size() * sizeof(HMODULE)), &cbNeeded))
    {
        size_t nCount = cbNeeded / sizeof(HMODULE);
        if (nCount <= modules.size())
        {
            modules.resize(nCount);
            return modules;
        }
        modules.resize(nCount);
    }
    // A failed enumeration gives an empty list, so nothing is patched.
    modules.clear();
    return modules;
}

const IMAGE_NT_HEADERS* NtHeaders(HMODULE hModule)
{
    const BYTE* pBase = reinterpret_cast<const BYTE*>(hModule);
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    if (pDos->e_magic != IMAGE_DOS_SIGNATURE)
        return NULL;
    const IMAGE_NT_HEADERS* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    // The optional header's layout depends on bitness; only this build's own layout is accepted.
    if (pNt->Signature != IMAGE_NT_SIGNATURE || pNt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return NULL;
    return pNt;
}
} // namespace

BOOL CImportPatcher::WriteSlot(void** ppEntry, void* pValue)
{
    DWORD dwOldProtect = 0;
    // Import tables are often in read-only pages, so the page is made writable for the one store
    // and then gets its old protection back.
    if (!::VirtualProtect(ppEntry, sizeof(void*), PAGE_READWRITE, &dwOldProtect))
        return FALSE;
    *ppEntry = pValue;
    ::VirtualProtect(ppEntry, sizeof(void*), dwOldProtect, &dwOldProtect);
    return TRUE;
}

const CImportPatcher::Redirect* CImportPatcher::FindRedirect(void* pTarget) const
{
    // Matching goes by address, not by name, so an entry already redirected no longer matches and
    // a repeated walk does not record it twice.
    for (const Redirect& r : m_redirects)
        if (r.pOriginal == pTarget)
            return &r;
    return NULL;
}

void CImportPatcher::PatchModule(HMODULE hModule)
{
    const IMAGE_NT_HEADERS* pNt = NtHeaders(hModule);
    if (pNt == NULL)
        return;
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0)
        return;
    BYTE* pBase = reinterpret_cast<BYTE*>(hModule);
    for (const IMAGE_IMPORT_DESCRIPTOR* pDesc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         pDesc->Name != 0; pDesc++)
    {
        // FirstThunk is the table the loader filled with real addresses; a null entry ends it.
        for (void** ppEntry = reinterpret_cast<void**>(pBase + pDesc->FirstThunk); *ppEntry != NULL; ppEntry++)
        {
            const Redirect* pRedirect = FindRedirect(*ppEntry);
            // Only a slot that was really written is recorded for Restore.
            if (pRedirect != NULL && WriteSlot(ppEntry, pRedirect->pReplacement))
                m_slots.push_back(Slot{hModule, ppEntry, pRedirect->pOriginal, pRedirect->pReplacement});
        }
    }
}

BOOL CImportPatcher::Patch(const Redirect* pRedirects, size_t nCount)
{
    m_redirects.assign(pRedirects, pRedirects + nCount);
    PatchNewModules();
    return !m_slots.empty();
}

void CImportPatcher::PatchNewModules()
{
    if (m_redirects.empty())
        return;
    for (HMODULE hModule : LoadedModules())
        PatchModule(hModule);
}

void CImportPatcher::Restore()
{
    for (const Slot& slot : m_slots)
    {
        HMODULE hOwner = NULL;
        // A module unloaded since it was patched took its slot with it; writing there could
        // hit whatever is mapped in its place now.
        if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  reinterpret_cast<LPCWSTR>(slot.ppEntry), &hOwner) ||
            hOwner != slot.hModule)
            continue;
        // An entry that someone else has changed since then is left as it is.
        if (*slot.ppEntry == slot.pReplacement)
            WriteSlot(slot.ppEntry, slot.pOriginal);
    }
    m_slots.clear();
    m_redirects.clear();
}
