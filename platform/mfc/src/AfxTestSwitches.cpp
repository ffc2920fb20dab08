/*
 * Passes a tick count chosen by a test to CLateBound.
 */
#include "AfxTestSwitches.h"

#include <LateBound.h>

void AFXAPI AfxTestSetTickCount(DWORD dwNow) { CLateBound::TestSetTickCount(dwNow); }
