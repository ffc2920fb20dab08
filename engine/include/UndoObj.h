#pragma once
// One recorded edit of the undo history: what happened and the history's own copy of the record.
// Owns the record: deleting the edit deletes it.
#include "SonaferExport.h"
#include "OP_TYPE.h"

struct SOBJ_DATA;

class SONAFER_API CUndoObj
{
public:
    CUndoObj(OP_TYPE op, SOBJ_DATA* pData) : m_op(op), m_pData(pData) {}
    ~CUndoObj();
    CUndoObj(const CUndoObj&) = delete;
    CUndoObj& operator=(const CUndoObj&) = delete;

    OP_TYPE m_op;
    SOBJ_DATA* m_pData;
};
