// Array of strings; serializes each string in the archive's string format.
#pragma once
#include "CArray.h"

class CStringArray : public CArray<CString, const CString&>
{
};
