// Array of UINT values.
#pragma once
#include "CArray.h"

class CUIntArray : public CArray<UINT, UINT>
{
};
