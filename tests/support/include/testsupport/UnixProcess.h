#pragma once
// Starts a program of the build machine (a Unix program, e.g. "Z:/usr/bin/python3 ...") from a
// test program under Wine, in pszFolder (null: the current folder). Wine gives no handle to wait
// on for such a process: the caller learns its end from a file it writes or an answer it gives.
#include <windows.h>
#include <string>

bool StartUnixProcess(std::wstring commandLine, LPCWSTR pszFolder = nullptr);
