// Owns one GDI object (pen, brush, font, bitmap, region) and deletes it once, when the owner ends
// or takes another. Stock objects may be held: deleting them does nothing. An object still
// selected into a DC must be put back first (CGdiSelection does, when declared after the owner).
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CGdiObjectOwner
{
public:
    CGdiObjectOwner() = default;
    explicit CGdiObjectOwner(HGDIOBJ hObject);
    ~CGdiObjectOwner();
    CGdiObjectOwner(CGdiObjectOwner&& other) noexcept;
    CGdiObjectOwner& operator=(CGdiObjectOwner&& other) noexcept;
    CGdiObjectOwner(const CGdiObjectOwner&) = delete;
    CGdiObjectOwner& operator=(const CGdiObjectOwner&) = delete;

    void Reset(HGDIOBJ hObject = NULL);
    HGDIOBJ Release();
    HGDIOBJ Get() const { return m_hObject; }
    bool IsValid() const { return m_hObject != NULL; }
    operator HGDIOBJ() const { return m_hObject; }

private:
    HGDIOBJ m_hObject = NULL;
};
