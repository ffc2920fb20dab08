/*
 * Allocates blocks, each a CPlex header followed by room for nMax elements, and chains them so
 * that FreeDataChain on the head frees all.
 */
#include "CPlex.h"
#include "CMemoryException.h"
#include "CInvalidArgException.h"
#include <stdlib.h>

CPlex* PASCAL CPlex::Create(CPlex*& pHead, UINT_PTR nMax, UINT_PTR cbElement)
{
    // Dividing keeps the size check itself from overflowing.
    if (nMax == 0 || cbElement == 0 || nMax > (((UINT_PTR)-1) - sizeof(CPlex)) / cbElement)
        AfxThrowInvalidArgException();
    CPlex* p = (CPlex*)malloc(sizeof(CPlex) + nMax * cbElement);
    if (p == NULL)
        AfxThrowMemoryException();
    p->pNext = pHead;
    pHead = p;
    return p;
}

void CPlex::FreeDataChain()
{
    CPlex* p = this;
    while (p != NULL)
    {
        // Read first, since free invalidates the link.
        CPlex* pNext = p->pNext;
        free(p);
        p = pNext;
    }
}
