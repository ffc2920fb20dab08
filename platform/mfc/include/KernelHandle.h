// Owns one kernel handle (thread, event, file, pipe, mutex, process) and closes it once, when the
// owner ends or takes another. An empty owner holds NULL; INVALID_HANDLE_VALUE, what CreateFile
// answers on failure, is taken as empty too, so a failed open needs no special case.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CKernelHandle
{
public:
    CKernelHandle() = default;
    explicit CKernelHandle(HANDLE hHandle);
    ~CKernelHandle();
    CKernelHandle(CKernelHandle&& other) noexcept;
    CKernelHandle& operator=(CKernelHandle&& other) noexcept;
    CKernelHandle(const CKernelHandle&) = delete;
    CKernelHandle& operator=(const CKernelHandle&) = delete;

    // Closes the handle held and takes hHandle (which may be empty).
    void Reset(HANDLE hHandle = NULL);
    // Gives the handle up without closing it.
    HANDLE Release();
    HANDLE Get() const { return m_hHandle; }
    bool IsValid() const { return m_hHandle != NULL; }
    operator HANDLE() const { return m_hHandle; }

private:
    HANDLE m_hHandle = NULL;
};
