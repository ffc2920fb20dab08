// QxDesktopHold: keeps a test session's Wine desktop in use, so that the desktop's process is the
// session's and not a test's.
//
// Wine starts its desktop process (explorer.exe /desktop) for the first program of a prefix that
// makes a window, and ends it once no program uses the desktop. Started by a test, that process
// inherits the test's output; CTest waits for the output to close, so the test does not end
// before every other window program overlapping it in the same prefix has ended too, which on a
// busy run with many tests side by side can be past the test's time-out. scripts/wine-session
// starts this program first, with its output going nowhere, and the wineserver's end ends it.
//
// QxDesktopHold [--ready <file>] [--until <file>]
//   --ready: the file is made once this program uses the desktop.
//   --until: the program ends once that file exists (looked for every 50 ms), after 2 minutes at
//            the latest; without it, the program ends after 24 hours at the latest.
#include <windows.h>

#include <cstring>

namespace
{
const DWORD kSessionMs = 24 * 60 * 60 * 1000;
const DWORD kUntilMs = 2 * 60 * 1000;
const DWORD kLookMs = 50;

bool MakeFile(const char* pszPath)
{
    const HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

void WaitForFile(const char* pszPath)
{
    const DWORD dwStart = GetTickCount();
    while (GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES && GetTickCount() - dwStart < kUntilMs)
        Sleep(kLookMs);
}
} // namespace

int main(int argc, char** argv)
{
    const char* pszReady = NULL;
    const char* pszUntil = NULL;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--ready") == 0)
            pszReady = argv[i + 1];
        else if (strcmp(argv[i], "--until") == 0)
            pszUntil = argv[i + 1];
    }
    // A message-only window: the desktop is in use, and no test meets the window among its own.
    const HWND hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    if (hWnd == NULL)
        return 1;
    if (pszReady != NULL && !MakeFile(pszReady))
        return 2;
    if (pszUntil != NULL)
        WaitForFile(pszUntil);
    else
        Sleep(kSessionMs);
    DestroyWindow(hWnd);
    return 0;
}
