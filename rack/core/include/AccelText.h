#pragma once
// The text a user sees for a shortcut, such as "Ctrl+Shift+S": the modifiers in a fixed order,
// then the system's name of the key (so it follows the keyboard layout and language of Windows).
#include <QxMfc.h>

// Names a key from its key-message parameter (scan code in bits 16-23, extended-key bit 24) into
// a buffer, as GetKeyNameTextW does; tests put in a function of their own.
typedef int (WINAPI* PFN_KEYNAMETEXT)(LONG lParam, LPWSTR pszName, int cchName);

CString GetAccelText(const ACCEL& accel, PFN_KEYNAMETEXT pfnKeyName = GetKeyNameTextW);
