#pragma once
// The level-bar drawer of the software canvas: a thread of its own that, every 50 ms while the
// editor lives, draws a small level bar beside every linked port of every active box from the
// copies of the last processed block that the engine keeps, straight onto the canvas window (the
// next canvas paint covers them until the next pass). It rests (checking once a second) while the
// main window is minimised, and can be paused and resumed.
//
// Threads: the UI thread calls every method; the thread draws, holding the drawer's lock for the
// whole pass. Whoever adds, removes or relinks effects of the graph (loads, paste, deletion,
// links, undo and redo, new, open and import) holds the same lock (CDrawLock), and so does the
// engine when a driver load makes the ASIO nodes (through the hold it installs in the engine), so
// that no pass reads a list or an effect being changed or freed; a pass that finds the lock taken
// skips its turn.
// Ownership: the facade embeds it. What the thread touches (its lock, events, flags and the
// borrowed engine, plug-in list, transform and window) lives in a state block that the drawer and
// the thread share: a thread that does not end within its bound keeps the block alive after the
// drawer (and the facade around it) are gone, and it touches nothing borrowed once told to stop.
#include <QxMfc.h>
#include <atomic>
#include <memory>
#include "CalvexExport.h"

class CChannelList;
class CPlugInList;
class CSmpEffect;
class CTransform;
class SonaferDealEntry;

class CALVEX_API CDealSpectrumGraph
{
public:
    class CState;

    enum { PASS_MS = 50, MINIMISED_MS = 1000, PAUSE_WAIT_MS = 500, CLOSE_WAIT_MS = 20, JOIN_WAIT_MS = 2000 };
    // A bar spans 29 canvas units beside its pin, from 4 to 8 units below it.
    enum { BAR_UNITS = 29, FULL_LENGTH = 30, BAR_TOP = 4, BAR_BOTTOM = 8 };

    // Holds the drawer's lock for a scope (nothing when the drawer has no thread): a change of
    // the graph's effects or links waits for the pass in progress and keeps the next one out.
    class CALVEX_API CDrawLock
    {
    public:
        explicit CDrawLock(CDealSpectrumGraph* pDrawer);
        // The lock of the drawer that draws this engine's graph, if one runs.
        explicit CDrawLock(const SonaferDealEntry* pEngine);
        ~CDrawLock();
        CDrawLock(const CDrawLock&) = delete;
        CDrawLock& operator=(const CDrawLock&) = delete;

    private:
        std::shared_ptr<CState> m_pState;
    };
    // The drawer that draws the graph of this engine, null when none runs (one per editor).
    static CDealSpectrumGraph* ForEngine(const SonaferDealEntry* pEngine);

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
    // Ends the thread; safe to call more than once. A thread that does not end within
    // JOIN_WAIT_MS is told, under the lock, to leave the graph alone, and keeps the shared state
    // (m_hThread stays set until a later call finds it ended, or the drawer goes).
    void CloseThread();
    // Loop turns the thread finished, and drawing passes it ran (for whoever checks that it runs).
    int TurnCount() const;
    int PassCount() const;
    // The thread was told to end.
    bool StopAsked() const;
    // The lock and events of a thread are still held (a thread runs or has not been closed).
    bool HoldsThreadState() const { return m_pState != nullptr; }
    // Changes of the plug-in list, or of the links of an effect in it, made while a pass could run
    // and without the drawer's lock: each could meet a drawing pass. Stays 0 when every change
    // holds the lock.
    int UnguardedChangeCount() const;
    void SetSpectrumState() {}

    // The mean absolute sample value, summed in single precision; 0 without samples.
    static float CalcAverage(int nSamples, const float* pSamples);
    // The bar length in canvas units for a mean level: above FULL_LENGTH it is BAR_UNITS, while
    // FULL_LENGTH itself stays (and is clipped when drawn).
    static int BarLength(float fAverage);
    // One bar at a pin point (canvas units), drawn on the window's DC.
    void DrawInputSpectrum(CPoint ptPin, const float* pSamples, int nSamples);
    void DrawOutputSpectrum(CPoint ptPin, const float* pSamples, int nSamples);
    // The bars of one effect, then its new-block flag is cleared (nothing for an inactive box).
    void DrawOneSpectrm(CSmpEffect* pEffect);

    HANDLE m_hThread;
    SonaferDealEntry* m_pEngine;

private:
    static DWORD WINAPI ThreadPro(LPVOID pParam);
    static void Register(CDealSpectrumGraph* pDrawer, bool bAdd);
    static void OnListChange(const CPlugInList* pList);
    static void OnChannelListChange(const CChannelList* pLinks);
    static void InstallListWatch();
    static void* HoldGraph(const SonaferDealEntry* pEngine);
    static void LetGraphGo(void* pHeld);
    bool WaitPassOut();
    std::shared_ptr<CState> m_pState;   // shared with the thread; null before Init and after close
};
