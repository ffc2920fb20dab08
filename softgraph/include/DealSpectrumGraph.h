#pragma once
// The level-bar drawer of the software canvas: a thread of its own that loops every 50 ms while
// the editor lives, signals each finished turn, rests (checking once a second) while the main
// window is minimised, and can be paused and resumed. The bars themselves are not drawn yet (the
// drawing pass will hold m_csDraw); a turn only signals that it ended.
//
// Threads: the UI thread calls every method; the thread only reads the flags and signals
// m_hPassDone. Ownership: the facade embeds it; it creates and closes its event, its thread and
// its critical section; the engine, the plug-in list, the transform and the window are borrowed.
#include <windows.h>
#include <atomic>
#include "CalvexExport.h"

class CPlugInList;
class CTransform;
class SonaferDealEntry;

class CALVEX_API CDealSpectrumGraph
{
public:
    enum { PASS_MS = 50, MINIMISED_MS = 1000, PAUSE_WAIT_MS = 500, CLOSE_WAIT_MS = 20, JOIN_WAIT_MS = 2000 };

    CDealSpectrumGraph();
    ~CDealSpectrumGraph();
    CDealSpectrumGraph(const CDealSpectrumGraph&) = delete;
    CDealSpectrumGraph& operator=(const CDealSpectrumGraph&) = delete;

    // Stores the four and starts the thread once its event exists.
    void InitSpectrumData(SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CTransform* pTransform, HWND hWnd);
    // 1 when the thread finished a turn within PAUSE_WAIT_MS after drawing was switched off (so no
    // pass runs any more); 0 without a thread or on time-out.
    int Pause();
    void Continue();
    // Ends the thread; safe to call more than once.
    void CloseThread();
    // Loop turns the thread finished (for whoever checks that it runs).
    int TurnCount() const { return m_nTurns.load(); }

    CPlugInList* m_pPlugInList;
    HWND m_hWnd;
    CTransform* m_pTransform;
    CRITICAL_SECTION m_csDraw;
    HANDLE m_hThread;
    HANDLE m_hPassDone;
    std::atomic<int> m_bEnabled;
    std::atomic<int> m_bStop;
    SonaferDealEntry* m_pEngine;

private:
    static DWORD WINAPI ThreadPro(LPVOID pParam);
    void Run();
    HANDLE m_hStopEvent;   // wakes the thread from its sleep when it must end
    std::atomic<int> m_nTurns;
};
