#include "DealSpectrumGraph.h"
#include <Sonafer.h>

CDealSpectrumGraph::CDealSpectrumGraph()
    : m_pPlugInList(nullptr), m_hWnd(nullptr), m_pTransform(nullptr), m_csDraw(), m_hThread(nullptr),
      m_hPassDone(nullptr), m_bEnabled(1), m_bStop(0), m_pEngine(nullptr), m_hStopEvent(nullptr), m_nTurns(0)
{
}

CDealSpectrumGraph::~CDealSpectrumGraph()
{
    CloseThread();
}

void CDealSpectrumGraph::InitSpectrumData(SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CTransform* pTransform,
                                          HWND hWnd)
{
    m_pEngine = pEngine;
    m_pPlugInList = pPlugInList;
    m_pTransform = pTransform;
    m_hWnd = hWnd;
    if (m_hPassDone != nullptr)
        return;
    ::InitializeCriticalSection(&m_csDraw);
    m_hPassDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_hPassDone == nullptr)
        return;
    m_hStopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_bStop = 0;
    m_hThread = ::CreateThread(nullptr, 0, &CDealSpectrumGraph::ThreadPro, this, 0, nullptr);
}

int CDealSpectrumGraph::Pause()
{
    if (m_hPassDone == nullptr)
        return 0;
    m_bEnabled = 0;
    ::ResetEvent(m_hPassDone);
    return ::WaitForSingleObject(m_hPassDone, PAUSE_WAIT_MS) == WAIT_OBJECT_0 ? 1 : 0;
}

void CDealSpectrumGraph::Continue()
{
    m_bEnabled = 1;
}

// The thread is woken and joined (bounded) before its handles and the lock go, so that it never
// touches them, or this object, after they are gone.
void CDealSpectrumGraph::CloseThread()
{
    m_bEnabled = 0;
    m_bStop = 1;
    if (m_hStopEvent != nullptr)
        ::SetEvent(m_hStopEvent);
    ::Sleep(CLOSE_WAIT_MS);
    if (m_hThread != nullptr)
    {
        ::WaitForSingleObject(m_hThread, JOIN_WAIT_MS);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_hPassDone != nullptr)
    {
        ::DeleteCriticalSection(&m_csDraw);
        ::CloseHandle(m_hPassDone);
        m_hPassDone = nullptr;
    }
    if (m_hStopEvent != nullptr)
    {
        ::CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
    }
}

DWORD WINAPI CDealSpectrumGraph::ThreadPro(LPVOID pParam)
{
    if (pParam != nullptr)
        static_cast<CDealSpectrumGraph*>(pParam)->Run();
    return 0;
}

void CDealSpectrumGraph::Run()
{
    const HWND hParent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    while (!m_bStop)
    {
        if (hParent != nullptr && ::IsIconic(hParent))
        {
            ::WaitForSingleObject(m_hStopEvent, MINIMISED_MS);
            continue;
        }
        ++m_nTurns;
        ::SetEvent(m_hPassDone);
        ::WaitForSingleObject(m_hStopEvent, PASS_MS);
    }
}
