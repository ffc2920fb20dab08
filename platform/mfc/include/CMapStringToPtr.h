// Hashed map from string to untyped pointer; the map never owns the pointed-to objects.
#pragma once
#include "CMap.h"

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*>
{
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap<CString, LPCTSTR, void*, void*>(nBlockSize) {}
};
