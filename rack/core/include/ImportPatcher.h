// Redirects calls that loaded modules make through their import tables: every import slot that
// holds one of the given function addresses is made to hold its replacement instead, and is put
// back on Restore. Slots are found by the address they hold, not by the name of the library
// they were imported from, so imports that reach a function through another name still match.
//
// Threads: Patch and Restore run on one thread at a time (the UI thread at start, attach and
// exit); a slot is a single aligned pointer write, so other threads see the old or the new target.
#pragma once
#include <windows.h>
#include <vector>

class CImportPatcher
{
public:
    struct Redirect
    {
        void* pOriginal;
        void* pReplacement;
    };

    CImportPatcher() = default;
    CImportPatcher(const CImportPatcher&) = delete;
    CImportPatcher& operator=(const CImportPatcher&) = delete;

    // Sets the redirects (nCount entries, copied) and patches every module loaded now; FALSE
    // when no entry could be redirected in any module.
    BOOL Patch(const Redirect* pRedirects, size_t nCount);
    // Patches modules loaded since the last call (slots already redirected are left alone).
    void PatchNewModules();
    // Puts every patched slot back, as far as its module is still loaded and the slot still holds
    // our replacement, and forgets the redirects.
    void Restore();

    size_t PatchedSlotCount() const { return m_slots.size(); }

private:
    struct Slot
    {
        HMODULE hModule;
        void** ppEntry;
        void* pOriginal;
        void* pReplacement;
    };

    void PatchModule(HMODULE hModule);
    const Redirect* FindRedirect(void* pTarget) const;
    static BOOL WriteSlot(void** ppEntry, void* pValue);

    std::vector<Redirect> m_redirects;
    std::vector<Slot> m_slots;
};
