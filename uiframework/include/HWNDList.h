#pragma once
// A growable list of window handles.
#include <QxMfc.h>
#include "LumarelExport.h"

class LUMAREL_API CHWNDList : public CArray<HWND>
{
public:
    void Remove(HWND hWnd);   // the first equal entry; an absent handle changes nothing
};
