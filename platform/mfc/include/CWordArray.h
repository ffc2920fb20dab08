// Array of WORD values.
#pragma once
#include "CArray.h"

class CWordArray : public CArray<WORD, WORD>
{
};
