// List of strings; serializes each string in the archive's string format.
#pragma once
#include "CList.h"

class CStringList : public CList<CString, const CString&>
{
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, const CString&>(nBlockSize) {}
};
