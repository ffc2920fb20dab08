// Array of BYTE values.
#pragma once
#include "CArray.h"

class CByteArray : public CArray<BYTE, BYTE>
{
};
