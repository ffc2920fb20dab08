#pragma once
// A list of float values (parameter values).
#include "RecordList.h"

class CFloatDataList : public CRecordList<float>
{
public:
    int Add(float value) { return (int)AddElement(value); }
};
