#pragma once
// Asks a window, from a thread of its own, whether it answers (a sent WM_NULL), over and over
// until stopped, and keeps the longest time an answer took: a test's measure of whether the
// window's thread kept answering its sent messages while it did something.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace uitest {

// The longest one answer of a window that keeps answering may take on a busy machine, where a
// scheduling stall of a few hundred milliseconds comes now and then. A thread that waits without
// answering holds the question for the whole of its wait, which in the tests that ask is longer.
constexpr DWORD kAnsweringBoundMs = 1000;

class CAnswerProbe {
public:
    explicit CAnswerProbe(HWND hWnd)
        : m_hStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this, hWnd] { Run(hWnd); })
    {
    }
    ~CAnswerProbe()
    {
        Stop();
        CloseHandle(m_hStop);
    }
    CAnswerProbe(const CAnswerProbe&) = delete;
    CAnswerProbe& operator=(const CAnswerProbe&) = delete;

    // Ends the asking; the longest answer time (ms). Called on the window's thread, it answers
    // the last question while it waits for the asking thread to end.
    DWORD Stop()
    {
        SetEvent(m_hStop);
        while (!m_bDone.load()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        if (m_thread.joinable())
            m_thread.join();
        return m_dwWorst.load();
    }
    int Asks() const { return m_nAsks.load(); }
    DWORD Worst() const { return m_dwWorst.load(); }

private:
    void Run(HWND hWnd)
    {
        do {
            const DWORD dwStart = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
            m_dwWorst.store(std::max(m_dwWorst.load(), GetTickCount() - dwStart));
            ++m_nAsks;
        } while (WaitForSingleObject(m_hStop, 20) == WAIT_TIMEOUT);
        m_bDone.store(true);
    }
    HANDLE m_hStop;
    std::atomic<DWORD> m_dwWorst{0};
    std::atomic<int> m_nAsks{0};
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;  // last: it starts once the members it uses are made
};

}  // namespace uitest
