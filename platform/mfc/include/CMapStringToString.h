// Hashed map from string to string (keys compare case-sensitively).
#pragma once
#include "CMap.h"

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR>
{
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap<CString, LPCTSTR, CString, LPCTSTR>(nBlockSize) {}
};
