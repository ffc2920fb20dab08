#pragma once
// The undo history: its steps from the oldest to the newest. Holds pointers it does not own; the
// undo history deletes the steps.
#include <QxMfc.h>
#include "OneDoObjList.h"

class CAllDoObjList : public CList<COneDoObjList*, COneDoObjList*>
{
public:
    explicit CAllDoObjList(INT_PTR nBlockSize = 10) : CList<COneDoObjList*, COneDoObjList*>(nBlockSize) {}
};
