// Memory blocks chained together, from which the lists and maps carve their nodes: nodes are
// allocated nBlockSize at a time and only freed all at once.
#pragma once
#include "QxMfcBase.h"

struct QXMFC_API CPlex
{
    CPlex* pNext;

    void* data() { return this + 1; }

    // Allocates a block of nMax elements of cbElement bytes and links it at the head of the
    // chain; throws CMemoryException on failure.
    static CPlex* PASCAL Create(CPlex*& head, UINT_PTR nMax, UINT_PTR cbElement);
    void FreeDataChain();   // frees this block and every block after it
};
