#pragma once
// One undo step: the edits of one user action in the order they were made. Holds pointers it
// does not own; the undo history deletes them with the step.
#include <QxMfc.h>
#include "UndoObj.h"

class COneDoObjList : public CList<CUndoObj*, CUndoObj*>
{
public:
    explicit COneDoObjList(INT_PTR nBlockSize = 10) : CList<CUndoObj*, CUndoObj*>(nBlockSize) {}
};
