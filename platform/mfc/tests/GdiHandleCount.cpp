/*
 * Asks GetGuiResources first and walks the process's GDI handle table only when that answers 0; a
 * result of -1 means the table could not be reached either.
 */
#include "GdiHandleCount.h"
#include <windows.h>
#include <winternl.h>
#include <stdint.h>

namespace
{
// One entry of Wine's GDI handle table (24 bytes on both targets).
struct GdiHandleEntry
{
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;      // 0: free
    uint8_t flags;
    uint64_t userPointer;
};
// The table is indexed in steps of this size, so a changed field would misread the entries after
// the first.
static_assert(sizeof(GdiHandleEntry) == 24, "GDI handle table entry layout");

const int kHandleTableSize = 0x10000;
#ifdef _WIN64
const size_t kPebHandleTableOffset = 0xF8;
#else
const size_t kPebHandleTableOffset = 0x94;
#endif

int CountHandleTable()
{
    PROCESS_BASIC_INFORMATION info = {};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof(info), NULL) != 0)
        return -1;
    const BYTE* pPeb = (const BYTE*)info.PebBaseAddress;
    const GdiHandleEntry* pTable = *(const GdiHandleEntry* const*)(pPeb + kPebHandleTableOffset);
    if (pTable == NULL)
        return -1;
    int n = 0;
    for (int i = 0; i < kHandleTableSize; i++)
        if (pTable[i].type != 0)
            n++;
    return n;
}
} // namespace

int GdiHandleCount()
{
    DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A failed call also answers 0, which is why 0 is never returned straight from here.
    return n != 0 ? (int)n : CountHandleTable();
}
