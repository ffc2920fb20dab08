#pragma once
// Marks of a program's start, for the start benchmark's timeline (bench/RackStartBench). They are
// a test switch: only a build with the tests has them (QX47_TEST_SWITCHES, which
// qx47_start_marks gives the modules that mark), so the shipped programs never write a file; a
// mark there does nothing. With the tests they are off unless the environment variable
// QX47_START_MARKS names a file, which only the benchmark sets: then each mark appends one line
// "<system time in 100 ns units> <name>" to that file. Off, a mark costs the test of a handle that
// each module looks up once.
//
// Header only, so that every library of the start (those that link no other one too) can mark;
// each module opens the file once for appending and keeps the handle until the process ends.
// Any thread may mark: each line is one append.
#include <windows.h>

#ifdef QX47_TEST_SWITCHES
#include "LateBound.h"

#include <cstdio>
#endif

namespace qx47 {

#ifdef QX47_TEST_SWITCHES

inline HANDLE StartMarkFile()
{
    static const HANDLE hFile = [] {
        wchar_t szPath[MAX_PATH];
        const DWORD n = ::GetEnvironmentVariableW(L"QX47_START_MARKS", szPath, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
        return ::CreateFileW(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    }();
    return hFile;
}

inline bool StartMarksOn()
{
    return StartMarkFile() != INVALID_HANDLE_VALUE;
}

inline void StartMark(const char* pszName)
{
    const HANDLE hFile = StartMarkFile();
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    CLateBound::PreciseSystemTime(&now);
    const unsigned long long ullNow = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    char szLine[160];
    const int n = std::snprintf(szLine, sizeof(szLine), "%llu %s\n", ullNow, pszName);
    if (n <= 0 || n >= static_cast<int>(sizeof(szLine)))
        return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, szLine, static_cast<DWORD>(n), &dwWritten, NULL);
}

#else

inline bool StartMarksOn()
{
    return false;
}

inline void StartMark(const char*)
{
}

#endif

} // namespace qx47
