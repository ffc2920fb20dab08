// What a path names on disk. Each answers false for an empty or missing path.
#pragma once
#include "QxMfcBase.h"

// A file (not a folder) exists at the path.
QXMFC_API bool FileExists(LPCWSTR pszPath);
// A folder exists at the path.
QXMFC_API bool FolderExists(LPCWSTR pszPath);
// A file or a folder exists at the path.
QXMFC_API bool PathExists(LPCWSTR pszPath);
// PathExists of a path in the system's ANSI code page, as stored in the project files.
QXMFC_API bool PathExistsAnsi(const char* pszPath);
