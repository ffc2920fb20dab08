#pragma once
// The folder of the running executable (no trailing backslash): where the program's read-only
// "data" folder lives.
#include <QxMfc.h>

CString GetProgramFolder();
