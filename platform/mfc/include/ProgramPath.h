// Where the running program lives, whatever the length of its path.
#pragma once
#include "CString.h"

// The full path of the program's .exe; empty when the system cannot answer.
QXMFC_API CString GetProgramFile();
// The folder of the program's .exe, without a closing backslash; empty when unknown.
QXMFC_API CString GetProgramFolder();
