#pragma once
// Starts a program of the build machine (a Unix program, e.g. "Z:/usr/bin/python3 ...") from a
// test program under Wine, in pszFolder (null: the current folder). Wine gives no handle to wait
// on for such a process: the caller learns its end from a file it writes or an answer it gives.
#include <windows.h>
#include <string>

bool StartUnixProcess(std::wstring commandLine, LPCWSTR pszFolder = nullptr);

// The build machine's path of a file that Wine reaches through drive Z:, the Unix root.
std::string UnixPath(const std::wstring& windowsPath);

// Starts "sh -c command" on the build machine and returns at once.
bool StartUnixShell(const std::string& command);

// Runs "sh -c command" on the build machine and waits at most boundMs for it to end; false when
// it could not start or did not end in time. Its end is learned from a marker file the shell
// writes into markerFolder (a Windows folder with a trailing backslash).
bool RunUnixShell(const std::string& command, const std::wstring& markerFolder, DWORD boundMs);
