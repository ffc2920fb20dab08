// Selects a GDI object into a DC for one scope and puts the DC's previous object back when the
// scope ends, on every return and exception. With OWN the guard also deletes the object, after
// putting the previous one back (a selected object cannot be deleted). A null object (a failed
// Create...) selects nothing. Not for regions, whose selection answers no previous object.
#pragma once
#include "GdiObjectOwner.h"

class QXMFC_API CGdiSelection
{
public:
    enum EOwn { OWN };

    CGdiSelection(HDC hDC, HGDIOBJ hObject);
    CGdiSelection(HDC hDC, HGDIOBJ hObject, EOwn);
    ~CGdiSelection();
    CGdiSelection(const CGdiSelection&) = delete;
    CGdiSelection& operator=(const CGdiSelection&) = delete;

    HGDIOBJ Get() const { return m_hObject; }

private:
    CGdiObjectOwner m_owned;   // destroyed after the destructor's body has put the old one back
    HDC m_hDC;
    HGDIOBJ m_hObject;
    HGDIOBJ m_hOld;
};
