/*
 * Ties GDI handles to C++ objects through a handle map kept per thread. Attach records the owning
 * object, Detach removes the record, and creation goes through AttachCreated so that a handle
 * which cannot be stored is not leaked. FromHandle goes from a handle back to an object, with
 * MakeTemp supplying a wrapper of the right class.
 */
#include "CGdiObject.h"
#include "CBitmap.h"
#include "CBrush.h"
#include "CDC.h"
#include "CFont.h"
#include "CPen.h"
#include "CResourceException.h"
#include "CRgn.h"
#include "ThreadHandleMaps.h"

namespace
{
// A temporary wrapper of the handle's own class, so that a cast to CPen* (or CBrush*, ...) from
// FromHandle points at a real object of that class.
CGdiObject* MakeTemp(HGDIOBJ hObject)
{
    CGdiObject* pObject;
    switch (::GetObjectType(hObject))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN: pObject = new CPen; break;
    case OBJ_BRUSH: pObject = new CBrush; break;
    case OBJ_FONT: pObject = new CFont; break;
    case OBJ_BITMAP: pObject = new CBitmap; break;
    case OBJ_REGION: pObject = new CRgn; break;
    default: pObject = new CGdiObject; break;
    }
    // Set directly instead of through Attach, so the wrapper is not recorded as the handle's
    // permanent owner.
    pObject->m_hObject = hObject;
    return pObject;
}
} // namespace

CGdiObject::CGdiObject() : m_hObject(NULL) {}

CGdiObject::~CGdiObject()
{
    // Destroying the object destroys the GDI handle too; call Detach first to keep it.
    DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    return ThreadHandleMaps::Current().m_objects.FromHandle(hObject, MakeTemp);
}

void PASCAL CGdiObject::DeleteTempMap()
{
    ThreadHandleMaps::Current().m_objects.DeleteTemp();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // An object holds one handle at a time, so an occupied one refuses a second instead of losing
    // the first.
    if (hObject == NULL || m_hObject != NULL)
        return FALSE;
    m_hObject = hObject;
    ThreadHandleMaps::Current().m_objects.SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    // The record must go before the handle is given away, since Windows may reuse its value for
    // another object.
    if (hObject != NULL)
        ThreadHandleMaps::Current().m_objects.RemoveHandle(hObject);
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    HGDIOBJ hObject = Detach();
    return hObject != NULL && ::DeleteObject(hObject);
}

BOOL CGdiObject::AttachCreated(HGDIOBJ hObject)
{
    // The new handle has no other owner, so it is deleted here when the object is already
    // occupied. A NULL handle falls through to Attach, which returns FALSE.
    if (hObject != NULL && m_hObject != NULL)
    {
        ::DeleteObject(hObject);
        return FALSE;
    }
    return Attach(hObject);
}

void CGdiObject::AttachOrThrow(HGDIOBJ hObject)
{
    if (!AttachCreated(hObject))
        AfxThrowResourceException();
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return m_hObject == NULL ? 0 : ::GetObjectW(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return m_hObject == NULL ? 0 : (UINT)::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are shared by the whole process: deleting one later is a harmless no-op.
    return AttachCreated(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject()
{
    return m_hObject != NULL && ::UnrealizeObject(m_hObject);
}

void AFXAPI AfxDeleteTempGdiObjects()
{
    // Device contexts have their own temporary map, so both are emptied. Pointers obtained from
    // FromHandle should not be kept beyond this point.
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}
