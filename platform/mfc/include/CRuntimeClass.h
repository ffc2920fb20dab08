// Run-time class information: the class name, the base class, and a factory for classes that
// can be created by name (pages, views created from a RUNTIME_CLASS).
//
//   class CMyWnd : public CWnd { DECLARE_DYNCREATE(CMyWnd) ... };   // in the header
//   IMPLEMENT_DYNCREATE(CMyWnd, CWnd)                               // in one source file
//   if (pWnd->IsKindOf(RUNTIME_CLASS(CMyWnd))) ...
//   CMyWnd* p = DYNAMIC_DOWNCAST(CMyWnd, pWnd);                     // NULL when it is not one
//
// The base is reached through a function, so a class in one module can name a base exported by
// another (the address of imported data is not a constant).
#pragma once
#include "QxMfcBase.h"

class CObject;

#ifndef PASCAL
#define PASCAL __stdcall
#endif

struct QXMFC_API CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject*(PASCAL* m_pfnCreateObject)();        // NULL for classes that cannot be created by name
    CRuntimeClass*(PASCAL* m_pfnGetBaseClass)();  // NULL for CObject

    // A new object of the class (with new), or NULL when the class has no factory.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                              \
public:                                                          \
    static CRuntimeClass* PASCAL GetThisClass();                 \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                            \
    DECLARE_DYNAMIC(class_name)                                  \
    static CObject* PASCAL CreateObject();

#define QXMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)               \
    CRuntimeClass* PASCAL class_name::GetThisClass()                                     \
    {                                                                                    \
        static CRuntimeClass rc = {#class_name, (int)sizeof(class class_name), 0xFFFF,  \
                                   pfnNew, &base_class_name::GetThisClass};              \
        return &rc;                                                                      \
    }                                                                                    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    QXMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                     \
    CObject* PASCAL class_name::CreateObject() { return new class_name; }    \
    QXMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

// The object as a class_name*, or NULL when it is not one (or is NULL).
#define DYNAMIC_DOWNCAST(class_name, object) \
    ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

QXMFC_API CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
