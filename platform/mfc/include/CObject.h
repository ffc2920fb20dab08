// Root of the framework's classes: a virtual destructor, run-time class information and
// serialization through an archive.
#pragma once
#include "QxMfcBase.h"
#include "CRuntimeClass.h"

class CArchive;

class QXMFC_API CObject
{
public:
    virtual ~CObject();
    virtual void Serialize(CArchive& ar);
    virtual BOOL IsSerializable() const;
    virtual void AssertValid() const;

    static CRuntimeClass* PASCAL GetThisClass();
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject();
    // Copyable so that records holding framework containers keep their implicit copies.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
