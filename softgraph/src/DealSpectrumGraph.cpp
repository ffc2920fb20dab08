#include "DealSpectrumGraph.h"
#include <GdiSelection.h>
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

CDealSpectrumGraph::CDealSpectrumGraph()
    : m_pPlugInList(nullptr), m_hWnd(nullptr), m_pTransform(nullptr), m_csDraw(), m_hThread(nullptr),
      m_hPassDone(nullptr), m_bEnabled(1), m_bStop(0), m_pEngine(nullptr), m_hStopEvent(nullptr), m_nTurns(0), m_nPasses(0)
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

CDealSpectrumGraph::CDrawLock::CDrawLock(CDealSpectrumGraph* pDrawer)
    : m_pDrawer(pDrawer != nullptr && pDrawer->m_hPassDone != nullptr ? pDrawer : nullptr)
{
    if (m_pDrawer != nullptr)
        ::EnterCriticalSection(&m_pDrawer->m_csDraw);
}

CDealSpectrumGraph::CDrawLock::CDrawLock(const SonaferDealEntry* pEngine) : CDrawLock(ForEngine(pEngine)) {}

CDealSpectrumGraph::CDrawLock::~CDrawLock()
{
    if (m_pDrawer != nullptr)
        ::LeaveCriticalSection(&m_pDrawer->m_csDraw);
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
// touches them after they are gone. A thread that has not ended within the bound keeps them: they
// are closed by a later call once it has ended, or left to the process.
void CDealSpectrumGraph::CloseThread()
{
    Register(this, false);
    m_bEnabled = 0;
    m_bStop = 1;
    if (m_hStopEvent != nullptr)
        ::SetEvent(m_hStopEvent);
    ::Sleep(CLOSE_WAIT_MS);
    if (m_hThread != nullptr)
    {
        if (::WaitForSingleObject(m_hThread, JOIN_WAIT_MS) != WAIT_OBJECT_0)
            return;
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
        if (ShouldDraw())
            DrawPass();
        ++m_nTurns;
        ::SetEvent(m_hPassDone);
        ::WaitForSingleObject(m_hStopEvent, PASS_MS);
    }
}

// ---- drawing (the drawer's thread)

bool CDealSpectrumGraph::ShouldDraw() const
{
    return m_bEnabled && (Config().m_ShowLeftSpectrum || Config().m_ShowRightSpectrum) && m_pEngine != nullptr &&
           m_pPlugInList != nullptr && m_pTransform != nullptr && m_pEngine->IsAsioLoaded();
}

// A pass never waits for the lock: while the UI thread changes the graph this turn draws nothing,
// so that a pause (which waits for the turn's end) is not held up by the change.
void CDealSpectrumGraph::DrawPass()
{
    CCriticalSectionLock lock(m_csDraw, CCriticalSectionLock::TRY);
    if (!lock.Owns())
        return;
    ++m_nPasses;
    for (int i = 0; i < m_pPlugInList->GetCount() && m_bEnabled; ++i)
        DrawOneSpectrm(m_pPlugInList->GetAt(i));
}

// An inactive box keeps its new-block flag, so that its bars come back with its first pass. The
// engine copies a block for the bars only when asked: an active box asks for the next one once it
// has drawn the last (or has none yet); an inactive box, or a graph whose bars are hidden, costs
// the engine nothing.
void CDealSpectrumGraph::DrawOneSpectrm(CSmpEffect* pEffect)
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
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& end = pEffect->m_ChannelList.GetAt(i);
        const bool bInput = end.m_nDirection == 0;
        const int nCopies = bInput ? pEffect->m_nInputBufferCount : pEffect->m_nOutputBufferCount;
        float** ppCopies = bInput ? pEffect->m_ppInputCopies : pEffect->m_ppOutputCopies;
        if (end.m_nPin < 0 || end.m_nPin >= nCopies || ppCopies == nullptr)
            continue;
        const CPoint ptPin = GraphKit::LinkEnd(*pEffect, !bInput, end.m_nPin);
        if (bInput && Config().m_ShowLeftSpectrum)
            DrawInputSpectrum(ptPin, ppCopies[end.m_nPin], nFrames);
        else if (!bInput && end.m_nDirection == 1 && Config().m_ShowRightSpectrum)
            DrawOutputSpectrum(ptPin, ppCopies[end.m_nPin], nFrames);
    }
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
    const int nLength = std::min<int>(BarLength(CalcAverage(nSamples, pSamples)), BAR_UNITS);
    const int nPixels = m_pTransform->Scale(ptPin.x + nLength) - m_pTransform->Scale(ptPin.x);
    DrawBar(CRect(ptPin.x + 1, ptPin.y + BAR_TOP, ptPin.x + 1 + BAR_UNITS, ptPin.y + BAR_BOTTOM), nPixels, false);
}

void CDealSpectrumGraph::DrawOutputSpectrum(CPoint ptPin, const float* pSamples, int nSamples)
{
    const int nLength = std::min<int>(BarLength(CalcAverage(nSamples, pSamples)), BAR_UNITS);
    const int nLeft = ptPin.x - (BAR_UNITS + 1);
    const int nPixels = m_pTransform->Scale(nLeft + nLength) - m_pTransform->Scale(nLeft);
    DrawBar(CRect(nLeft, ptPin.y + BAR_TOP, ptPin.x - 1, ptPin.y + BAR_BOTTOM), nPixels, true);
}

// Each bar gets its own DC, memory DC and brushes: the pass runs beside the UI thread's painting.
void CDealSpectrumGraph::DrawBar(const CRect& rcCanvas, int nLevelPixels, bool bFromRight)
{
    const CRect rcWindow = m_pTransform->PhyToLog(rcCanvas);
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
