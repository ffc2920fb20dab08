// Test helper: stands in for a program the shim closes, or for a lingering process it ends.
//   RelaunchTestWindow window <class> <record file>
//     A hidden top-level window of that class. It appends "close" to the record file for each
//     WM_CLOSE (and stays open), "quit" when its message loop gets WM_QUIT, and then exits with 7.
//   RelaunchTestWindow idle
//     Does nothing until it is ended.
// Either way it exits with 9 after a minute, so a failed test cannot leave it behind for long.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

const UINT kLifetimeMs = 60000;
const int kQuitExitCode = 7;
const int kTimeoutExitCode = 9;

std::wstring g_record;

void Append(const char* line)
{
    HANDLE h = CreateFileW(g_record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, line, lstrlenA(line), &written, nullptr);
    CloseHandle(h);
}

LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        Append("close\n");
        return 0;
    case WM_TIMER:
        ExitProcess(kTimeoutExitCode);
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

int RunWindow(const wchar_t* className)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    if (!RegisterClassW(&wc))
        return 1;
    HWND hWnd = CreateWindowExW(0, className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    SetTimer(hWnd, 1, kLifetimeMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    Append("quit\n");
    return kQuitExitCode;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr)
        return 1;
    if (argc == 4 && lstrcmpW(argv[1], L"window") == 0) {
        g_record = argv[3];
        return RunWindow(argv[2]);
    }
    if (argc == 2 && lstrcmpW(argv[1], L"idle") == 0) {
        Sleep(kLifetimeMs);
        return kTimeoutExitCode;
    }
    return 1;
}
