/*
 * Keeps a kernel handle under one owner, closing it on replacement or destruction; moves empty the
 * source through Release.
 */
#include "KernelHandle.h"

#include <utility>

namespace
{
HANDLE Normalised(HANDLE hHandle)
{
    // CreateFile fails with INVALID_HANDLE_VALUE, many other calls with NULL; folding both into
    // NULL lets the later checks test one value.
    return hHandle == INVALID_HANDLE_VALUE ? NULL : hHandle;
}
} // namespace

CKernelHandle::CKernelHandle(HANDLE hHandle) : m_hHandle(Normalised(hHandle)) {}

CKernelHandle::~CKernelHandle()
{
    Reset();
}

CKernelHandle::CKernelHandle(CKernelHandle&& other) noexcept : m_hHandle(other.Release()) {}

CKernelHandle& CKernelHandle::operator=(CKernelHandle&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void CKernelHandle::Reset(HANDLE hHandle)
{
    HANDLE hOld = std::exchange(m_hHandle, Normalised(hHandle));
    // Compared with the stored, normalised value, so resetting to the same handle leaves it open.
    if (hOld != NULL && hOld != m_hHandle)
        ::CloseHandle(hOld);
}

HANDLE CKernelHandle::Release()
{
    return std::exchange(m_hHandle, static_cast<HANDLE>(NULL));
}
