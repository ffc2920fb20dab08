#include "ProgramCloser.h"

#include <windows.h>
#include <tlhelp32.h>

#include <CardWriteMark.h>

namespace {

// The program gets time to handle WM_CLOSE before its message loop is told to quit, and time to
// exit on its own before a lingering process is ended.
const DWORD kQuitDelayMs = 300;
const DWORD kEndDelayMs = 500;
const DWORD kWritePollMs = 100;

class CSnapshot
{
public:
    CSnapshot() : m_h(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {}
    ~CSnapshot()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

bool InSession(DWORD pid, DWORD session)
{
    DWORD other = 0;
    return ProcessIdToSessionId(pid, &other) && other == session;
}

} // namespace

bool CProgramCloser::Close(const std::wstring& className, bool endProcess, const std::wstring& exeName)
{
    HWND hWnd = FindWindowW(className.c_str(), nullptr);
    if (hWnd == nullptr)
        return false;
    // Each step may end the program that writes: it comes only once no card is being written.
    WaitWhileCardWritten();
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    Sleep(kQuitDelayMs);
    WaitWhileCardWritten();
    PostMessageW(hWnd, WM_QUIT, 0, 0);
    if (endProcess) {
        Sleep(kEndDelayMs);
        WaitWhileCardWritten();
        EndOtherProcess(exeName);
    }
    return true;
}

// A program cut off in the middle of an image leaves the card without working firmware. However
// long a write runs (many images, or one on a slow card), it is waited for while it moves on; a
// writer whose count has not moved for the stall bound is stuck, and the program is ended all the
// same.
void CProgramCloser::WaitWhileCardWritten() const
{
    LONG seen = CCardWriteMark::MarkedProgress();
    DWORD lastMove = GetTickCount();
    while (CCardWriteMark::IsAnyCardMarked()) {
        const LONG now = CCardWriteMark::MarkedProgress();
        if (now != seen) {
            seen = now;
            lastMove = GetTickCount();
        } else if (GetTickCount() - lastMove >= m_stallMs) {
            return;
        }
        Sleep(kWritePollMs);
    }
}

// Ends at most one process: the first of that file name in the caller's own session other than this
// one. A process of another session (another user's desktop) is never a leftover of the program
// whose window was just closed here, so it is left alone.
void CProgramCloser::EndOtherProcess(const std::wstring& exeName)
{
    CSnapshot snapshot;
    if (snapshot.Get() == INVALID_HANDLE_VALUE)
        return;
    const DWORD self = GetCurrentProcessId();
    DWORD session = 0;
    if (!ProcessIdToSessionId(self, &session))
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == self || lstrcmpiW(entry.szExeFile, exeName.c_str()) != 0)
            continue;
        if (!InSession(entry.th32ProcessID, session))
            continue;
        HANDLE hProcess = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (hProcess != nullptr) {
            TerminateProcess(hProcess, 0);
            CloseHandle(hProcess);
        }
        return;
    }
}
