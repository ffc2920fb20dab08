#include "DealSpectrumGraph.h"
#include <GdiSelection.h>
#include <KernelHandle.h>
#include <PlugInList.h>
#include <CompatibleDC.h>
#include <CriticalSectionLock.h>
#include <Sonafer.h>
#include <TesselLib.h>
#include <cmath>
#include <mutex>
#include <vector>
#include "GraphHelpers.h"

namespace
{
// The drawers that run, so that a graph change made deep in the editor finds the lock of its
// engine's drawer. Guarded by its own mutex (the UI thread registers and looks up).
std::mutex g_DrawersLock;
std::vector<CDealSpectrumGraph*> g_Drawers;

const CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}
} // namespace

// What the drawer's thread touches, shared by the drawer and the thread. The borrowed four are read
// only by a pass, which holds the lock and first checks the stop flag: once the flag is set under
// the lock, the thread touches nothing of the graph, the view or the engine any more.
class CDealSpectrumGraph::CState
{
public:
    CState(SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CTransform* pTransform, HWND hWnd)
        : m_pEngine(pEngine), m_pPlugInList(pPlugInList), m_pTransform(pTransform), m_hWnd(hWnd),
          m_hPassDone(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          m_hStopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        ::InitializeCriticalSection(&m_csDraw);
    }
    ~CState() { ::DeleteCriticalSection(&m_csDraw); }
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    void Run();
    void Enter();
    void Leave();
    bool HeldHere() const { return m_dwOwner.load() == ::GetCurrentThreadId(); }
    // The drawing calls take the transform a pass copied when it began: a pass held up in the
    // system's drawing calls beyond the close's bounds must not read the view's own, which may be
    // gone by then.
    void DrawOneSpectrm(CSmpEffect* pEffect, const CTransform& view);
    void DrawInputSpectrum(CPoint ptPin, const float* pSamples, int nSamples, const CTransform& view);
    void DrawOutputSpectrum(CPoint ptPin, const float* pSamples, int nSamples, const CTransform& view);
    // The bar area (canvas units) filled with the body colour and, over nLevelPixels from the
    // left or (bFromRight) from the right, the level colour.
    void DrawBar(const CRect& rcCanvas, int nLevelPixels, bool bFromRight, const CTransform& view);

    SonaferDealEntry* const m_pEngine;
    CPlugInList* const m_pPlugInList;
    CTransform* const m_pTransform;
    const HWND m_hWnd;
    CKernelHandle m_hPassDone;
    CKernelHandle m_hStopEvent;   // wakes the thread from its sleep when it must end
    CRITICAL_SECTION m_csDraw;
    std::atomic<int> m_bEnabled{1};
    std::atomic<int> m_bStop{0};
    std::atomic<int> m_nTurns{0};
    std::atomic<int> m_nPasses{0};
    std::atomic<int> m_nUnguarded{0};

private:
    bool ShouldDraw() const;
    void DrawPass();
    std::atomic<DWORD> m_dwOwner{0};
    int m_nDepth = 0;   // the owner's nested entries (owner only)
};

CDealSpectrumGraph::CDealSpectrumGraph() : m_hThread(nullptr), m_pEngine(nullptr) {}

CDealSpectrumGraph::~CDealSpectrumGraph()
{
    CloseThread();
    // A thread that has not ended keeps the state it shares; only the drawer's handle goes.
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
}

void CDealSpectrumGraph::InitSpectrumData(SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CTransform* pTransform,
                                          HWND hWnd)
{
    if (m_pState != nullptr)
        return;
    m_pEngine = pEngine;
    std::shared_ptr<CState> pState = std::make_shared<CState>(pEngine, pPlugInList, pTransform, hWnd);
    if (!pState->m_hPassDone.IsValid() || !pState->m_hStopEvent.IsValid())
        return;
    // The thread owns a reference of its own, dropped when it ends.
    auto* pThreadRef = new std::shared_ptr<CState>(pState);
    m_hThread = ::CreateThread(nullptr, 0, &CDealSpectrumGraph::ThreadPro, pThreadRef, 0, nullptr);
    if (m_hThread == nullptr)
    {
        delete pThreadRef;
        return;
    }
    m_pState = pState;
    InstallListWatch();
    Register(this, true);
}

void CDealSpectrumGraph::Register(CDealSpectrumGraph* pDrawer, bool bAdd)
{
    std::lock_guard<std::mutex> guard(g_DrawersLock);
    for (size_t i = 0; i < g_Drawers.size(); ++i)
        if (g_Drawers[i] == pDrawer)
            g_Drawers.erase(g_Drawers.begin() + (ptrdiff_t)i);
    if (bAdd)
        g_Drawers.push_back(pDrawer);
}

CDealSpectrumGraph* CDealSpectrumGraph::ForEngine(const SonaferDealEntry* pEngine)
{
    std::lock_guard<std::mutex> guard(g_DrawersLock);
    for (CDealSpectrumGraph* pDrawer : g_Drawers)
        if (pDrawer->m_pEngine == pEngine)
            return pDrawer;
    return nullptr;
}

// Called by the plug-in list on every change of its nodes (UI thread): a change while the thread
// may draw, made without the lock, is counted.
void CDealSpectrumGraph::OnListChange(const CPlugInList* pList)
{
    std::lock_guard<std::mutex> guard(g_DrawersLock);
    for (CDealSpectrumGraph* pDrawer : g_Drawers)
    {
        CState* pState = pDrawer->m_pState.get();
        if (pState != nullptr && pState->m_pPlugInList == pList && !pState->m_bStop && !pState->HeldHere())
            ++pState->m_nUnguarded;
    }
}

// Called by a channel list on every change of its links (UI thread): the links of an effect of a
// drawn graph, changed while the thread may draw and without the lock, are counted. The owner is
// looked for only when the change does not hold the lock.
void CDealSpectrumGraph::OnChannelListChange(const CChannelList* pLinks)
{
    std::lock_guard<std::mutex> guard(g_DrawersLock);
    for (CDealSpectrumGraph* pDrawer : g_Drawers)
    {
        CState* pState = pDrawer->m_pState.get();
        if (pState == nullptr || pState->m_bStop || pState->HeldHere() || pState->m_pPlugInList == nullptr)
            continue;
        CPlugInList& list = *pState->m_pPlugInList;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CSmpEffect* pEffect = list.GetAt(i);
            if (pEffect != nullptr && &pEffect->m_ChannelList == pLinks)
            {
                ++pState->m_nUnguarded;
                break;
            }
        }
    }
}

void CDealSpectrumGraph::InstallListWatch()
{
    CPlugInList::s_pfnChanged = &CDealSpectrumGraph::OnListChange;
    CChannelList::s_pfnChanged = &CDealSpectrumGraph::OnChannelListChange;
    SonaferDealEntry::s_pfnHoldGraph = &CDealSpectrumGraph::HoldGraph;
    SonaferDealEntry::s_pfnLetGraphGo = &CDealSpectrumGraph::LetGraphGo;
}

// The engine's own changes of its graph (the ASIO nodes of a driver load) hold the lock of the
// drawer that draws that graph, as the editors' changes do.
void* CDealSpectrumGraph::HoldGraph(const SonaferDealEntry* pEngine)
{
    CDealSpectrumGraph* pDrawer = ForEngine(pEngine);
    return pDrawer != nullptr ? new CDrawLock(pDrawer) : nullptr;
}

void CDealSpectrumGraph::LetGraphGo(void* pHeld)
{
    delete static_cast<CDrawLock*>(pHeld);
}

int CDealSpectrumGraph::UnguardedChangeCount() const
{
    return m_pState != nullptr ? m_pState->m_nUnguarded.load() : 0;
}

CDealSpectrumGraph::CDrawLock::CDrawLock(CDealSpectrumGraph* pDrawer)
    : m_pState(pDrawer != nullptr ? pDrawer->m_pState : nullptr)
{
    if (m_pState != nullptr)
        m_pState->Enter();
}

CDealSpectrumGraph::CDrawLock::CDrawLock(const SonaferDealEntry* pEngine) : CDrawLock(ForEngine(pEngine)) {}

CDealSpectrumGraph::CDrawLock::~CDrawLock()
{
    if (m_pState != nullptr)
        m_pState->Leave();
}

void CDealSpectrumGraph::CState::Enter()
{
    ::EnterCriticalSection(&m_csDraw);
    if (m_nDepth++ == 0)
        m_dwOwner = ::GetCurrentThreadId();
}

void CDealSpectrumGraph::CState::Leave()
{
    if (--m_nDepth == 0)
        m_dwOwner = 0;
    ::LeaveCriticalSection(&m_csDraw);
}

int CDealSpectrumGraph::Pause()
{
    if (m_pState == nullptr)
        return 0;
    m_pState->m_bEnabled = 0;
    ::ResetEvent(m_pState->m_hPassDone);
    return ::WaitForSingleObject(m_pState->m_hPassDone, PAUSE_WAIT_MS) == WAIT_OBJECT_0 ? 1 : 0;
}

void CDealSpectrumGraph::Continue()
{
    if (m_pState != nullptr)
        m_pState->m_bEnabled = 1;
}

int CDealSpectrumGraph::TurnCount() const
{
    return m_pState != nullptr ? m_pState->m_nTurns.load() : 0;
}

int CDealSpectrumGraph::PassCount() const
{
    return m_pState != nullptr ? m_pState->m_nPasses.load() : 0;
}

bool CDealSpectrumGraph::StopAsked() const
{
    return m_pState == nullptr || m_pState->m_bStop.load() != 0;
}

// The thread is told to stop and joined (bounded). A pass checks the flag under the lock before
// it reads the graph, so once the flag is set and the lock is seen free, no pass reads the graph
// again. A thread that has not ended keeps the shared state: the drawer keeps its handle, so that
// a later call can close it once the thread is gone.
void CDealSpectrumGraph::CloseThread()
{
    Register(this, false);
    if (m_pState != nullptr)
    {
        m_pState->m_bEnabled = 0;
        m_pState->m_bStop = 1;
        ::SetEvent(m_pState->m_hStopEvent);
    }
    if (m_hThread != nullptr)
    {
        if (::WaitForSingleObject(m_hThread, JOIN_WAIT_MS) != WAIT_OBJECT_0)
        {
            WaitPassOut();
            return;
        }
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    m_pState.reset();
}

// A pass in progress when the stop was asked may still read the graph; its end is waited for
// (bounded) by taking the lock once. A pass that does not end even then is stuck in the system's
// drawing calls: it stops before its next bar, and draws on its own copy of the view's transform.
bool CDealSpectrumGraph::WaitPassOut()
{
    const DWORD dwStart = ::GetTickCount();
    do
    {
        if (::TryEnterCriticalSection(&m_pState->m_csDraw))
        {
            ::LeaveCriticalSection(&m_pState->m_csDraw);
            return true;
        }
    } while (::WaitForSingleObject(m_hThread, PASS_MS) == WAIT_TIMEOUT && ::GetTickCount() - dwStart < JOIN_WAIT_MS);
    return ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0;
}

DWORD WINAPI CDealSpectrumGraph::ThreadPro(LPVOID pParam)
{
    std::unique_ptr<std::shared_ptr<CState>> pRef(static_cast<std::shared_ptr<CState>*>(pParam));
    if (pRef != nullptr && *pRef != nullptr)
        (*pRef)->Run();
    return 0;
}

void CDealSpectrumGraph::CState::Run()
{
    const HWND hParent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    while (!m_bStop)
    {
        if (hParent != nullptr && ::IsIconic(hParent))
        {
            ::WaitForSingleObject(m_hStopEvent, MINIMISED_MS);
            continue;
        }
        DrawPass();
        ++m_nTurns;
        ::SetEvent(m_hPassDone);
        ::WaitForSingleObject(m_hStopEvent, PASS_MS);
    }
}

// ---- drawing (the drawer's thread)

bool CDealSpectrumGraph::CState::ShouldDraw() const
{
    return m_bEnabled && !m_bStop && (Config().m_ShowLeftSpectrum || Config().m_ShowRightSpectrum) &&
           m_pEngine != nullptr && m_pPlugInList != nullptr && m_pTransform != nullptr && m_pEngine->IsAsioLoaded();
}

// A pass never waits for the lock: while the UI thread changes the graph this turn draws nothing,
// so that a pause (which waits for the turn's end) is not held up by the change.
void CDealSpectrumGraph::CState::DrawPass()
{
    CCriticalSectionLock lock(m_csDraw, CCriticalSectionLock::TRY);
    if (!lock.Owns() || !ShouldDraw())
        return;
    ++m_nPasses;
    const CTransform view = *m_pTransform;
    // The flags first: once told to stop, the pass reads not even the list's count.
    for (int i = 0; m_bEnabled && !m_bStop && i < m_pPlugInList->GetCount(); ++i)
        DrawOneSpectrm(m_pPlugInList->GetAt(i), view);
}

void CDealSpectrumGraph::DrawOneSpectrm(CSmpEffect* pEffect)
{
    if (m_pState != nullptr)
        m_pState->DrawOneSpectrm(pEffect, *m_pState->m_pTransform);
}

// An inactive box keeps its new-block flag, so that its bars come back with its first pass. The
// engine copies a block for the bars only when asked: an active box asks for the next one once it
// has drawn the last (or has none yet); an inactive box, or a graph whose bars are hidden, costs
// the engine nothing.
void CDealSpectrumGraph::CState::DrawOneSpectrm(CSmpEffect* pEffect, const CTransform& view)
{
    if (pEffect == nullptr || GraphKit::IsAsioNode(pEffect->m_nPlugInID))
        return;
    if (pEffect->m_bBypass || pEffect->m_bMute || !pEffect->m_bUIAttrSet || pEffect->m_bDisconnected)
        return;
    if (!pEffect->m_bCopiesValid.load(std::memory_order_acquire))
    {
        pEffect->AskForLevelCopies();
        return;
    }
    const int nFrames = pEffect->m_nCopyFrames;
    for (int i = 0; !m_bStop && i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& end = pEffect->m_ChannelList.GetAt(i);
        const bool bInput = end.m_nDirection == 0;
        const int nCopies = bInput ? pEffect->m_nInputBufferCount : pEffect->m_nOutputBufferCount;
        float** ppCopies = bInput ? pEffect->m_ppInputCopies : pEffect->m_ppOutputCopies;
        if (end.m_nPin < 0 || end.m_nPin >= nCopies || ppCopies == nullptr)
            continue;
        const CPoint ptPin = GraphKit::LinkEnd(*pEffect, !bInput, end.m_nPin);
        if (bInput && Config().m_ShowLeftSpectrum)
            DrawInputSpectrum(ptPin, ppCopies[end.m_nPin], nFrames, view);
        else if (!bInput && end.m_nDirection == 1 && Config().m_ShowRightSpectrum)
            DrawOutputSpectrum(ptPin, ppCopies[end.m_nPin], nFrames, view);
    }
    if (m_bStop)
        return;
    pEffect->m_bCopiesValid.store(0, std::memory_order_release);
    pEffect->AskForLevelCopies();
}

float CDealSpectrumGraph::CalcAverage(int nSamples, const float* pSamples)
{
    if (nSamples <= 0 || pSamples == nullptr)
        return 0.0f;
    float fSum = 0.0f;
    for (int i = 0; i < nSamples; ++i)
        fSum += std::fabs(pSamples[i]);
    return fSum / (float)nSamples;
}

int CDealSpectrumGraph::BarLength(float fAverage)
{
    const float fTenfold = fAverage * 10.0f;
    const int nLength = (int)std::trunc((double)fTenfold * 2.5 + 0.5);
    return nLength > FULL_LENGTH ? BAR_UNITS : nLength;
}

void CDealSpectrumGraph::DrawInputSpectrum(CPoint ptPin, const float* pSamples, int nSamples)
{
    if (m_pState != nullptr)
        m_pState->DrawInputSpectrum(ptPin, pSamples, nSamples, *m_pState->m_pTransform);
}

void CDealSpectrumGraph::DrawOutputSpectrum(CPoint ptPin, const float* pSamples, int nSamples)
{
    if (m_pState != nullptr)
        m_pState->DrawOutputSpectrum(ptPin, pSamples, nSamples, *m_pState->m_pTransform);
}

void CDealSpectrumGraph::CState::DrawInputSpectrum(CPoint ptPin, const float* pSamples, int nSamples,
                                                   const CTransform& view)
{
    const int nLength = std::min<int>(BarLength(CalcAverage(nSamples, pSamples)), BAR_UNITS);
    const int nPixels = view.Scale(ptPin.x + nLength) - view.Scale(ptPin.x);
    DrawBar(CRect(ptPin.x + 1, ptPin.y + BAR_TOP, ptPin.x + 1 + BAR_UNITS, ptPin.y + BAR_BOTTOM), nPixels, false,
            view);
}

void CDealSpectrumGraph::CState::DrawOutputSpectrum(CPoint ptPin, const float* pSamples, int nSamples,
                                                    const CTransform& view)
{
    const int nLength = std::min<int>(BarLength(CalcAverage(nSamples, pSamples)), BAR_UNITS);
    const int nLeft = ptPin.x - (BAR_UNITS + 1);
    const int nPixels = view.Scale(nLeft + nLength) - view.Scale(nLeft);
    DrawBar(CRect(nLeft, ptPin.y + BAR_TOP, ptPin.x - 1, ptPin.y + BAR_BOTTOM), nPixels, true, view);
}

// Each bar gets its own DC, memory DC and brushes: the pass runs beside the UI thread's painting.
void CDealSpectrumGraph::CState::DrawBar(const CRect& rcCanvas, int nLevelPixels, bool bFromRight,
                                         const CTransform& view)
{
    const CRect rcWindow = view.PhyToLog(rcCanvas);
    const int cx = rcWindow.Width(), cy = rcWindow.Height();
    if (cx <= 0 || cy <= 0)
        return;
    const HDC hDC = ::GetDC(m_hWnd);
    if (hDC == nullptr)
        return;
    {
        CCompatibleDC hMem(hDC);
        CGdiSelection bitmap(hMem, ::CreateCompatibleBitmap(hDC, cx, cy), CGdiSelection::OWN);
        const CGdiObjectOwner body(::CreateSolidBrush((COLORREF)Config().m_ColorPlugMain));
        RECT rcAll = {0, 0, cx, cy};
        ::FillRect(hMem, &rcAll, static_cast<HBRUSH>(body.Get()));
        const int nLevel = std::max(0, std::min(nLevelPixels, cx));
        if (nLevel > 0)
        {
            const CGdiObjectOwner level(::CreateSolidBrush((COLORREF)Config().m_SpectrumColor));
            RECT rcLevel = {bFromRight ? cx - nLevel : 0, 0, bFromRight ? cx : nLevel, cy};
            ::FillRect(hMem, &rcLevel, static_cast<HBRUSH>(level.Get()));
        }
        ::BitBlt(hDC, rcWindow.left, rcWindow.top, cx, cy, hMem, 0, 0, SRCCOPY);
    }
    ::ReleaseDC(m_hWnd, hDC);
}
