/*
 * Sets its own ready time, finds the rack window by class whatever its title, and limits both
 * batch counts to 512.
 */
#include "ProtocolTest2.h"

CProtocolTest2::CProtocolTest2() { m_nReadyMs = 3000; }

HWND CProtocolTest2::FindRackWindow() { return FindWindowW(L"11D52D1506C11402CE1D", nullptr); }

void CProtocolTest2::GetBatchLimits(int* registers, int* triWords)
{
    if (registers)
        *registers = 512;
    if (triWords)
        *triWords = 512;
}
