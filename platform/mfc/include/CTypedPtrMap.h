// Type-safe view of a pointer map (BASE_CLASS is CMapPtrToPtr, CMapStringToPtr, ...): KEY and
// VALUE pointer types in and out. The map never owns the pointed-to objects.
#pragma once
#include "CMapPtrToPtr.h"
#include "CMapStringToPtr.h"
#include "CMapWordToPtr.h"

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        void* pValue = NULL;
        BOOL bFound = BASE_CLASS::Lookup(key, pValue);
        rValue = (VALUE)pValue;
        return bFound;
    }
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        typename BASE_CLASS::BASE_KEY baseKey;
        void* pValue = NULL;
        BASE_CLASS::GetNextAssoc(rPosition, baseKey, pValue);
        rKey = (KEY)baseKey;
        rValue = (VALUE)pValue;
    }
};
