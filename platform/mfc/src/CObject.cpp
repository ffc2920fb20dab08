#include "CObject.h"

CObject::CObject() {}
CObject::~CObject() {}
void CObject::Serialize(CArchive&) {}
BOOL CObject::IsSerializable() const { return FALSE; }
void CObject::AssertValid() const {}
