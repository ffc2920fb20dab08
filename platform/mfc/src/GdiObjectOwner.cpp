/*
 * Keeps a GDI handle under one owner: moves empty the source through Release, and Reset deletes
 * whatever handle it replaces.
 */
#include "GdiObjectOwner.h"

#include <utility>

CGdiObjectOwner::CGdiObjectOwner(HGDIOBJ hObject) : m_hObject(hObject) {}

CGdiObjectOwner::~CGdiObjectOwner()
{
    Reset();
}

CGdiObjectOwner::CGdiObjectOwner(CGdiObjectOwner&& other) noexcept : m_hObject(other.Release()) {}

CGdiObjectOwner& CGdiObjectOwner::operator=(CGdiObjectOwner&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void CGdiObjectOwner::Reset(HGDIOBJ hObject)
{
    HGDIOBJ hOld = std::exchange(m_hObject, hObject);
    // Resetting to the handle already held must not delete it, since the member still refers to
    // it.
    if (hOld != NULL && hOld != hObject)
        ::DeleteObject(hOld);
}

HGDIOBJ CGdiObjectOwner::Release()
{
    return std::exchange(m_hObject, static_cast<HGDIOBJ>(NULL));
}
