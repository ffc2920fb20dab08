// The test program's application object: what AfxGetMainWnd answers from (the fixture makes the
// harness's frame the main window). gtest's main runs the tests; no message loop of its own.
#include <QxMfc.h>

static CWinApp s_TestProgramApp(L"TesselTest");
