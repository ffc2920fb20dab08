// Hashed map from WORD to pointer; the map never owns the pointed-to objects.
#pragma once
#include "CMap.h"

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap<WORD, WORD, void*, void*>(nBlockSize) {}
};
