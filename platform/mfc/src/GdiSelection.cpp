/*
 * Selects a GDI object into a device context and puts the previous one back on destruction.
 */
#include "GdiSelection.h"

CGdiSelection::CGdiSelection(HDC hDC, HGDIOBJ hObject)
    : m_hDC(hDC), m_hObject(hObject), m_hOld(hDC != NULL && hObject != NULL ? ::SelectObject(hDC, hObject) : NULL)
{
}

CGdiSelection::CGdiSelection(HDC hDC, HGDIOBJ hObject, EOwn) : CGdiSelection(hDC, hObject)
{
    m_owned.Reset(hObject);
}

CGdiSelection::~CGdiSelection()
{
    // Runs before the members are destroyed, so the object is out of the context before m_owned
    // lets go of it.
    if (m_hOld != NULL && m_hOld != HGDI_ERROR)
        ::SelectObject(m_hDC, m_hOld);
}
