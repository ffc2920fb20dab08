#pragma once
// The Windows version code of the running system: 1 Windows XP, 3 Windows 7, 4 Windows 8 or
// 8.1, 0 for any other version or when the version cannot be read.
int GetWindowsVersionCode();
