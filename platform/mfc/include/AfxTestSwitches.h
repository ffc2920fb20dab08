// Switches that tests turn, exported only by a build of the layer with the tests; the shipped
// build has none, and code that calls one does not link there.
#pragma once
#include "QxMfcBase.h"

// The layer's GetTickCount stand-in (used where the system lacks GetTickCount64, which the test
// switch QX47_TEST_OLD_WINDOWS makes so) reads dwNow from now on, so a test can bring its
// wrap-around on.
QXMFC_API void AFXAPI AfxTestSetTickCount(DWORD dwNow);
