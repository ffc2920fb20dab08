/*
 * Owns m_pData and deletes it when the undo object is destroyed.
 */
#include "UndoObj.h"
#include "SOBJ_DATA.h"

CUndoObj::~CUndoObj()
{
    delete m_pData;
}
