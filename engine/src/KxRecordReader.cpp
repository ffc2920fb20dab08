/*
 * Finds the microcode record behind a plug-in's user pointer and checks it before others use it.
 * GetHeader tests only that the header can be read; GetRecord goes on to the format, the names and
 * both data blocks, and returns null at the first failed test.
 */
#include "KxRecordReader.h"
#include <windows.h>
#include <string.h>

static bool AllowsAccess(DWORD protect, bool bWrite)
{
    // Guard and no-access pages are refused before the ordinary protection bits are looked at.
    if (protect & (PAGE_GUARD | PAGE_NOACCESS))
        return false;
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD readable = writable | PAGE_READONLY | PAGE_EXECUTE_READ;
    return (protect & (bWrite ? writable : readable)) != 0;
}

bool CKxRecordReader::IsAccessible(const void* p, size_t cb, bool bWrite)
{
    if (p == nullptr)
        return false;
    const char* pos = (const char*)p;
    const char* end = pos + cb;
    // Catches a range that wraps past the top of the address space.
    if (end < pos)
        return false;
    while (pos < end)
    {
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(pos, &mbi, sizeof(mbi)) != sizeof(mbi))
            return false;
        if (mbi.State != MEM_COMMIT || !AllowsAccess(mbi.Protect, bWrite))
            return false;
        // One query covers one region. For 0x20 bytes at 0x1FF0 with a region ending at 0x2000, a
        // second query must cover the last 0x10.
        pos = (const char*)mbi.BaseAddress + mbi.RegionSize;
    }
    return true;
}

const KxMicrocode* CKxRecordReader::GetHeader(const AEffect* pEffect)
{
    if (pEffect == nullptr || !IsAccessible(pEffect->user, sizeof(KxMicrocode), false))
        return nullptr;
    return (const KxMicrocode*)pEffect->user;
}

const KxMicrocode* CKxRecordReader::GetRecord(const AEffect* pEffect, bool bWritable)
{
    const KxMicrocode* pRecord = GetHeader(pEffect);
    if (pRecord == nullptr || (bWritable && !IsAccessible(pRecord, sizeof(KxMicrocode), true)))
        return nullptr;
    if (pRecord->format != KX_FORMAT_SMALL && pRecord->format != KX_FORMAT_FULL)
        return nullptr;
    // A name that fills its field has no terminator and could not be read as a string.
    if (strnlen(pRecord->name, sizeof(pRecord->name)) == sizeof(pRecord->name))
        return nullptr;
    const size_t cbCode = (size_t)pRecord->InstructionCount() * pRecord->InstructionSize();
    const size_t cbInfo = (size_t)pRecord->RegisterCount() * pRecord->RegisterSize();
    // An empty block is not tested, so its pointer may be anything.
    if (cbCode != 0 && !IsAccessible(pRecord->code, cbCode, bWritable))
        return nullptr;
    if (cbInfo != 0 && !IsAccessible(pRecord->info, cbInfo, bWritable))
        return nullptr;
    for (unsigned i = 0; i < pRecord->RegisterCount(); ++i)
        if (strnlen(pRecord->Register(i)->name, KX_REG_NAME_SIZE) == KX_REG_NAME_SIZE)
            return nullptr;
    return pRecord;
}
