#pragma once
// Base of the ASIO nodes' lists: Add returns nothing, and RemoveAt takes the framework's count
// but removes the one element at the index.
#include "RecordList.h"

template <class TYPE>
class CAsioRecordList : public CRecordList<TYPE>
{
public:
    void Add(const TYPE& element) { this->AddElement(element); }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        (void)nCount;
        CRecordList<TYPE>::RemoveAt(nIndex);
    }
};
