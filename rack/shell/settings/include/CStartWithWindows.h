#pragma once
// The rack's entry "Veltaphon" among the programs that start with Windows: the Run key of the
// current user (and, for reading, of the local machine), always in the 64-bit registry view, so a
// 32-bit program and a 64-bit one see the same entry. The compact program's entry is
// "QX47CplSimplified". Threads: any; nothing is kept.
#include <QxMfc.h>

class CStartWithWindows
{
public:
    // Whether the program file pszProgramPath starts with Windows: the value "Veltaphon" of the
    // current user's Run key or, failing a match there, the local machine's names it.
    static bool IsEnabled(LPCWSTR pszProgramPath);
    // Whether a Run value's text names the program file: the text without its last double quote
    // and what follows (when that quote is at index 2 or later) and without everything up to its
    // first double quote, compared with the path, letter case ignored.
    static bool NamesProgram(LPCWSTR pszValue, LPCWSTR pszProgramPath);
    // Writes "Veltaphon" as the quoted path into the current user's Run key; false on failure.
    static bool Enable(LPCWSTR pszProgramPath);
    static void Disable();
    static bool HasCompactEntry();
    static void DeleteCompactEntry();
    // The running program file's full path.
    static CString GetProgramPath();
};
