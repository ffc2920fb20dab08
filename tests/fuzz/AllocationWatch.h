#pragma once
// Watches the heap requests of the modules under test: the largest single block that their C
// runtime allocation calls asked for while the watch was armed. A reader that follows a damaged
// count or length to a huge allocation shows up here even when the allocation fails or is
// freed at once (process memory counters under Wine do not move for that).
//
// It patches the import address tables of the named modules (and of the test program) for the
// C runtime's malloc, calloc and realloc; operator new of every module calls its own imported
// malloc. Created and destroyed on the test's thread; the counter is atomic, so allocations on
// other threads are counted too. One watch at a time.
#include <windows.h>
#include <atomic>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

class CAllocationWatch
{
public:
    explicit CAllocationWatch(const std::vector<std::string>& modules)
    {
        std::vector<HMODULE> handles = {GetModuleHandleW(nullptr)};
        for (const std::string& name : modules)
            if (HMODULE h = GetModuleHandleA(name.c_str()))
                handles.push_back(h);
        for (HMODULE h : handles)
            PatchModule(h);
    }
    ~CAllocationWatch()
    {
        for (const SPatch& p : m_Patches)
            WriteSlot(p.slot, p.original);
    }
    CAllocationWatch(const CAllocationWatch&) = delete;
    CAllocationWatch& operator=(const CAllocationWatch&) = delete;

    // Starts a new measurement; the largest request since then.
    void Reset() { Largest() = 0; }
    size_t LargestRequest() const { return Largest(); }
    // Whether any module's allocation calls pass through the watch.
    bool IsWatching() const { return !m_Patches.empty(); }

private:
    struct SPatch
    {
        void** slot;
        void* original;
    };
    typedef void* (__cdecl* PFN_MALLOC)(size_t);
    typedef void* (__cdecl* PFN_CALLOC)(size_t, size_t);
    typedef void* (__cdecl* PFN_REALLOC)(void*, size_t);

    static std::atomic<size_t>& Largest()
    {
        static std::atomic<size_t> s_nLargest{0};
        return s_nLargest;
    }
    static void Note(size_t n)
    {
        size_t seen = Largest().load();
        while (n > seen && !Largest().compare_exchange_weak(seen, n))
        {
        }
    }
    static HMODULE Runtime() { return GetModuleHandleA("msvcrt.dll"); }
    static void* __cdecl WatchedMalloc(size_t n)
    {
        Note(n);
        static PFN_MALLOC f = (PFN_MALLOC)(void*)GetProcAddress(Runtime(), "malloc");
        return f(n);
    }
    static void* __cdecl WatchedCalloc(size_t n, size_t size)
    {
        Note(size != 0 && n > SIZE_MAX / size ? SIZE_MAX : n * size);
        static PFN_CALLOC f = (PFN_CALLOC)(void*)GetProcAddress(Runtime(), "calloc");
        return f(n, size);
    }
    static void* __cdecl WatchedRealloc(void* p, size_t n)
    {
        Note(n);
        static PFN_REALLOC f = (PFN_REALLOC)(void*)GetProcAddress(Runtime(), "realloc");
        return f(p, n);
    }

    static void WriteSlot(void** slot, void* value)
    {
        DWORD old;
        VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
        *slot = value;
        VirtualProtect(slot, sizeof(void*), old, &old);
    }

    void PatchModule(HMODULE hModule)
    {
        BYTE* base = (BYTE*)hModule;
        const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0)
            return;
        for (const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); d->Name != 0; ++d)
        {
            if (_stricmp((const char*)(base + d->Name), "msvcrt.dll") != 0 || d->OriginalFirstThunk == 0)
                continue;
            const IMAGE_THUNK_DATA* names = (const IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
            void** slots = (void**)(base + d->FirstThunk);
            for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i)
            {
                if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal))
                    continue;
                const char* name = (const char*)((const IMAGE_IMPORT_BY_NAME*)(base + names[i].u1.AddressOfData))->Name;
                void* watched = strcmp(name, "malloc") == 0    ? (void*)&WatchedMalloc
                                : strcmp(name, "calloc") == 0  ? (void*)&WatchedCalloc
                                : strcmp(name, "realloc") == 0 ? (void*)&WatchedRealloc
                                                               : nullptr;
                if (watched == nullptr)
                    continue;
                m_Patches.push_back({&slots[i], slots[i]});
                WriteSlot(&slots[i], watched);
            }
        }
    }

    std::vector<SPatch> m_Patches;
};
