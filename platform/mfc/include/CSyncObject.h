// Base of the synchronization objects: a kernel handle (m_hObject) that can be waited on.
// The object owns the handle and closes it on destruction.
#pragma once
#include "CObject.h"

class QXMFC_API CSyncObject : public CObject
{
public:
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    // Waits up to dwTimeout ms; TRUE when the object was acquired.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL);

    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject;

private:
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;
};
