// QxDesktopHold: keeps a test session's Wine desktop in use, so that the desktop's process is the
// session's and not a test's, and keeps the icons of the session's notification area in sight.
//
// Wine starts its desktop process (explorer.exe /desktop) for the first program of a prefix that
// makes a window, and ends it once no program uses the desktop. Started by a test, that process
// inherits the test's output; CTest waits for the output to close, so the test does not end
// before every other window program overlapping it in the same prefix has ended too, which on a
// busy run with many tests side by side can be past the test's time-out. scripts/wine-session
// starts this program first, with its output going nowhere, and the wineserver's end ends it.
//
// On a display without a shell, Wine shows the icons of the notification area in a window of its
// own, one child window per icon. When an icon goes, the icons after it move into its place, but
// the window, which does not clip its children, paints its background over them afterwards, and
// they are not drawn again: the icons of the programs that run on vanish from sight whenever
// another program's icon goes (the control panel's, once the rack that started it ended). While it
// holds the desktop, this program has that window clip its children.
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

// The window is left alone until Wine has shown it: a style written while Wine was still making
// it kept it hidden, icons and all.
void KeepTrayIconsDrawn()
{
    const HWND hTray = FindWindowA("__winex11_standalone_tray", NULL);
    if (hTray == NULL || !IsWindowVisible(hTray))
        return;
    const LONG nStyle = GetWindowLongA(hTray, GWL_STYLE);
    if (!(nStyle & WS_CLIPCHILDREN))
        SetWindowLongA(hTray, GWL_STYLE, nStyle | WS_CLIPCHILDREN);
}

// Until the file exists (with one) or the bound has passed; the notification area's window, which
// comes with the first icon, is looked after meanwhile.
void Hold(const char* pszUntil)
{
    const DWORD dwBound = pszUntil != NULL ? kUntilMs : kSessionMs;
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwBound) {
        if (pszUntil != NULL && GetFileAttributesA(pszUntil) != INVALID_FILE_ATTRIBUTES)
            return;
        KeepTrayIconsDrawn();
        Sleep(kLookMs);
    }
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
    Hold(pszUntil);
    DestroyWindow(hWnd);
    return 0;
}
