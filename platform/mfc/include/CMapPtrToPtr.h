// Hashed map from pointer to pointer; the map never owns the pointed-to objects.
#pragma once
#include "CMap.h"

class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap<void*, void*, void*, void*>(nBlockSize) {}
};
