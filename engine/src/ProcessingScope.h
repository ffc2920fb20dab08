#pragma once
// Marks the thread as inside a plug-in's processing routine for the scope's lifetime. What a
// plug-in asks its host from there runs on the audio thread, where the host answers but changes
// nothing in the plug-in (a new rate or block size reaches it only suspended, on the UI thread).
// The depth is kept in a slot of the system's thread-local storage, whose value is read straight
// from the thread's own block: the compiler's thread_local goes through an emulation on this
// platform (a call into the runtime, a once-lock and a key per variable), which a profile of the
// engine's block showed costing more than the block's hand-over bookkeeping together. The slot
// is taken when the library loads and kept for the process. One of the first 64 slots lives in
// the thread's environment block itself, where the scope reads and writes it without the
// system's calls (each also sets the thread's last error); a later slot goes through them.
#include <windows.h>
#include <winternl.h>
#include <stdint.h>

class CProcessingScope
{
public:
    CProcessingScope() : m_nOuter(Depth()) { SetDepth(m_nOuter + 1); }
    ~CProcessingScope() { SetDepth(m_nOuter); }
    CProcessingScope(const CProcessingScope&) = delete;
    CProcessingScope& operator=(const CProcessingScope&) = delete;

    static bool IsInside() { return Depth() > 0; }

private:
    enum { SLOTS_IN_BLOCK = 64 };
    static intptr_t Depth()
    {
        if (s_dwSlot < SLOTS_IN_BLOCK)
            return (intptr_t)SlotsInBlock()[s_dwSlot];
        return (intptr_t)TlsGetValue(s_dwSlot);
    }
    static void SetDepth(intptr_t nDepth)
    {
        if (s_dwSlot < SLOTS_IN_BLOCK)
            SlotsInBlock()[s_dwSlot] = (void*)nDepth;
        else
            TlsSetValue(s_dwSlot, (void*)nDepth);
    }
    // NtCurrentTeb reads the block's address through the thread's segment register at a small
    // fixed offset, which the compiler takes for a read of that low address and warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    static void** SlotsInBlock() { return NtCurrentTeb()->TlsSlots; }
#pragma GCC diagnostic pop

    static inline const DWORD s_dwSlot = TlsAlloc();
    intptr_t m_nOuter;
};
