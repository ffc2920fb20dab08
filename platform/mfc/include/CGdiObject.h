// Base of the GDI object wrappers (pens, brushes, fonts, bitmaps, regions).
//
// An object owns the handle it created or attached: the destructor and DeleteObject delete it;
// Detach hands it back undeleted. FromHandle answers the object that has the handle attached on
// the calling thread, or else a temporary wrapper that never deletes the handle and that the
// framework frees when the thread is idle (AfxDeleteTempGdiObjects). Keep a temporary pointer
// no longer than the current message.
#pragma once
#include "CObject.h"

class QXMFC_API CGdiObject : public CObject
{
public:
    CGdiObject();
    ~CGdiObject() override;

    HGDIOBJ m_hObject;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    static void PASCAL DeleteTempMap();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject();

    BOOL operator==(const CGdiObject& obj) const { return m_hObject == obj.m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return m_hObject != obj.m_hObject; }

protected:
    // Attaches a handle just made by a Create call; deletes it when this object already holds
    // one (a second Create on one object is a caller's error, and must not leak).
    BOOL AttachCreated(HGDIOBJ hObject);
    // For the constructors that create: a failed creation raises CResourceException.
    void AttachOrThrow(HGDIOBJ hObject);

private:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
};

// Frees the calling thread's temporary CDC and CGdiObject wrappers (from FromHandle). The
// message loop calls it when the thread is idle; the handles themselves are not touched.
QXMFC_API void AFXAPI AfxDeleteTempGdiObjects();
