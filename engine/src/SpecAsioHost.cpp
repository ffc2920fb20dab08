#include "SpecAsioHost.h"
#include "AsioConvert.h"
#include "WorkThread.h"
#include <stdlib.h>
#include <string.h>

CSpecAsioHost::CSpecAsioHost(HWND hRackWnd)
    : m_hRackWnd(hRackWnd), m_nMessageCount(0), m_hNotifyWnd(nullptr), m_lDriverInputs(0), m_pWorkThread(nullptr),
      m_nFloatBufferSize(0), m_nCurrentHalf(0), m_nBlockHalf(0), m_nSwitchCount(0), m_nBlockSwitch(0), m_nLateBlocks(0),
      m_bOutputsOpen(0)
{
    memset(m_pInputBuffers, 0, sizeof(m_pInputBuffers));
    memset(m_pInputStore, 0, sizeof(m_pInputStore));
    memset(m_pOutputSources, 0, sizeof(m_pOutputSources));
    memset(m_ChannelEnable, 1, sizeof(m_ChannelEnable));
    for (std::atomic<int>& bWriting : m_bHalfWriting)
        bWriting.store(0);
    m_pZeroBuffer = (float*)calloc(FLOAT_BUFFER_SAMPLES, sizeof(float));
}

CSpecAsioHost::~CSpecAsioHost()
{
    if (GetCurrentHost() != nullptr)
        Stop();
    Close();
    for (float*& p : m_pInputStore)
    {
        free(p);
        p = nullptr;
    }
    memset(m_pInputBuffers, 0, sizeof(m_pInputBuffers));
    free(m_pZeroBuffer);
    m_pZeroBuffer = nullptr;
}

void* CSpecAsioHost::GetSysRef()
{
    return m_hRackWnd;
}

bool CSpecAsioHost::Open(char* pszDriverName, int* pBufferSize)
{
    m_bOutputsOpen.store(0);
    if (!CAsioHost::Open(pszDriverName, pBufferSize))
    {
        KeepOutputsOfLoadedDriver();
        return false;
    }
    if (m_pZeroBuffer == nullptr || !MakeInputBuffers((int)m_lBufferSize))
        return false;
    memset(m_pOutputSources, 0, sizeof(m_pOutputSources));
    m_nBlockSwitch = m_nSwitchCount.load();
    m_bOutputsOpen.store(1);
    return true;
}

bool CSpecAsioHost::Close()
{
    m_bOutputsOpen.store(0);
    while (m_bHalfWriting[0].load() != 0 || m_bHalfWriting[1].load() != 0)
        Sleep(0);
    if (CAsioHost::Close())
        return true;
    KeepOutputsOfLoadedDriver();
    return false;
}

// A close or open refused while a callback is owed leaves the driver and its buffers loaded: once
// that callback is back, streaming again (a bare start) must reach the outputs, not play silence.
void CSpecAsioHost::KeepOutputsOfLoadedDriver()
{
    m_bOutputsOpen.store(IsLoaded() ? 1 : 0);
}

// Buffers hold FLOAT_BUFFER_SAMPLES (the largest buffer size in use) and stay until the host
// goes: a block still running on the work thread never reads a freed buffer, and a new size
// needs no new memory.
bool CSpecAsioHost::MakeInputBuffers(int nSize)
{
    long lInputs = 0, lOutputs = 0;
    GetChannels(lInputs, lOutputs);
    m_lDriverInputs = lInputs;
    const long lUsed = lInputs < MAX_USED_CHANNELS ? lInputs : MAX_USED_CHANNELS;
    for (long i = 0; i < MAX_USED_CHANNELS; ++i)
    {
        if (i < lUsed && m_pInputStore[i] == nullptr)
            m_pInputStore[i] = (float*)calloc(FLOAT_BUFFER_SAMPLES, sizeof(float));
        if (i < lUsed && m_pInputStore[i] == nullptr)
        {
            m_nFloatBufferSize = 0;
            return false;
        }
        m_pInputBuffers[i] = i < lUsed ? m_pInputStore[i] : nullptr;
    }
    m_nFloatBufferSize = nSize;
    return true;
}

void CSpecAsioHost::ConvertInputs(int nHalf)
{
    const long n = m_lBufferSize;
    for (long i = 0; i < m_lInputBuffers; ++i)
    {
        float* pDst = m_pInputBuffers[i];
        if (pDst == nullptr)
            continue;
        const bool bFilled = m_ChannelEnable[i] &&
                             CAsioConvert::ToFloat(m_ChannelInfos[i].type, m_BufferInfos[i].buffers[nHalf], pDst, n);
        if (!bFilled)
            memset(pDst, 0, (size_t)n * sizeof(float));
    }
}

// Both sides are sequentially consistent: either Close sees the half taken and waits, or this
// writer sees the outputs closed and lets the half go untouched.
bool CSpecAsioHost::BeginOutputWrite(int nHalf)
{
    int nFree = 0;
    if (!m_bHalfWriting[nHalf].compare_exchange_strong(nFree, 1))
        return false;
    if (m_bOutputsOpen.load())
        return true;
    m_bHalfWriting[nHalf].store(0, std::memory_order_release);
    return false;
}

void CSpecAsioHost::EndOutputWrite(int nHalf)
{
    m_bHalfWriting[nHalf].store(0, std::memory_order_release);
}

void CSpecAsioHost::ConvertOutput(int nChannel, const float* pSource, int nHalf)
{
    const long k = m_lInputBuffers + nChannel;
    if (!m_ChannelEnable[k])
        return;
    if (!CAsioConvert::FromFloat(m_ChannelInfos[k].type, pSource, m_BufferInfos[k].buffers[nHalf], m_lBufferSize))
    {
        const int nBytes = CAsioConvert::BytesPerSample(m_ChannelInfos[k].type);
        if (nBytes > 0 && m_BufferInfos[k].buffers[nHalf] != nullptr)
            memset(m_BufferInfos[k].buffers[nHalf], 0, (size_t)m_lBufferSize * nBytes);
    }
}

void CSpecAsioHost::SetOutputSource(int nChannel, float* pSource)
{
    if (nChannel >= 0 && nChannel < MAX_USED_CHANNELS)
        m_pOutputSources[nChannel] = pSource;
}

// A channel without a source plays silence: keeping the buffer would repeat the last audio.
void CSpecAsioHost::WriteOutputs()
{
    const int nHalf = m_nBlockHalf;
    if (m_nSwitchCount.load() != m_nBlockSwitch)
    {
        m_nLateBlocks.fetch_add(1);
        return;
    }
    if (!BeginOutputWrite(nHalf))
        return;
    for (long j = 0; j < m_lOutputBuffers; ++j)
        ConvertOutput((int)j, m_pOutputSources[j] ? m_pOutputSources[j] : m_pZeroBuffer, nHalf);
    if (m_bPostOutput)
        OutputReady();
    EndOutputWrite(nHalf);
}

void CSpecAsioHost::SilenceHalf(int nHalf)
{
    if (!BeginOutputWrite(nHalf))
        return;
    for (long j = 0; j < m_lOutputBuffers; ++j)
        ConvertOutput((int)j, m_pZeroBuffer, nHalf);
    EndOutputWrite(nHalf);
}

void CSpecAsioHost::SilenceAllOutputs()
{
    SilenceHalf(0);
    SilenceHalf(1);
}

ASIOTime* CSpecAsioHost::BufferSwitchTimeInfo(ASIOTime* pTime, long lIndex, ASIOBool bDirectProcess)
{
    CAsioHost::BufferSwitchTimeInfo(pTime, lIndex, bDirectProcess);
    const int nHalf = lIndex ? 1 : 0;
    m_nCurrentHalf = nHalf;
    // The driver's thread alone counts switches: a plain increment, without a locked instruction.
    const unsigned nSwitch = m_nSwitchCount.load(std::memory_order_relaxed) + 1;
    m_nSwitchCount.store(nSwitch, std::memory_order_release);
    CWorkThread* pThread = m_pWorkThread;
    // A block that arrives while the previous one still runs is dropped: its inputs are not
    // converted (the running block reads those buffers) and its half plays silence.
    if (pThread == nullptr || pThread->IsBusy())
    {
        SilenceHalf(nHalf);
        return pTime;
    }
    ConvertInputs(nHalf);
    m_nBlockHalf = nHalf;
    m_nBlockSwitch = nSwitch;
    const unsigned long ulTimeStamp = (unsigned long)(m_dNanoSeconds / 1000.0);
    if (bDirectProcess == ASIOTrue)
    {
        pThread->ProcessInline(m_pInputBuffers, (int)m_lBufferSize, (int)m_lInputBuffers, ulTimeStamp);
        return pTime;
    }
    // The work thread may miss the card's next switch: the half then plays silence, not the
    // audio of two blocks before that it still holds.
    SilenceHalf(nHalf);
    pThread->HandOver(m_pInputBuffers, (int)m_lBufferSize, (int)m_lInputBuffers, ulTimeStamp);
    return pTime;
}

long CSpecAsioHost::AsioMessage(long lSelector, long lValue, void* pMessage, double* pOpt)
{
    const long lResult = CAsioHost::AsioMessage(lSelector, lValue, pMessage, pOpt);
    if (lSelector != kAsioResetRequest && ++m_nMessageCount >= 2)
    {
        m_nMessageCount = 0;
        if (m_hNotifyWnd != nullptr && IsWindow(m_hNotifyWnd))
            PostMessageW(m_hNotifyWnd, WM_COMMAND, ID_ASIO_MESSAGE, 0);
    }
    return lResult;
}

long CSpecAsioHost::ResetRequest()
{
    if (m_hRackWnd == nullptr || !IsWindow(m_hRackWnd))
        return 0;
    PostMessageW(m_hRackWnd, WM_ASIO_RESET_REQUEST, 0, 0);
    return 1;
}

// Called on the driver's thread: the plug-ins may take a new rate only on the UI thread, suspended
// and with no block running, which the program's reset of the driver does.
void CSpecAsioHost::SampleRateDidChange(double dRate)
{
    const double dOld = m_dSampleRate;
    CAsioHost::SampleRateDidChange(dRate);
    if (dRate != dOld)
        ResetRequest();
}

// The driver's buffers keep the size they were created with until the driver is opened again,
// so the host keeps converting that size and has the program reopen the driver (as for a reset
// request); resizing anything here would race the block in progress.
long CSpecAsioHost::BufferSizeChange(long)
{
    return ResetRequest();
}
