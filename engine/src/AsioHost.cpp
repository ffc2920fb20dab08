/*
 * Takes an ASIO driver through load, init, buffer creation, start, stop and release, and receives
 * its callbacks. Open works through OpenStages and then makes this host the current one, Start and
 * Stop switch streaming, and Close gives back the buffers and the driver. ASIO callbacks carry no
 * user pointer, so the static functions find their host through s_pCurrentHost. They can run on
 * the driver's own threads: Detach first unsets the current host and then waits for s_nCallbacks
 * to reach 0, which tells Close whether the driver may be released.
 */
#include "AsioHost.h"
#include <string.h>

// createBuffers hands the driver the address of this table, so it is static and does not depend on
// the life of one host.
ASIOCallbacks CAsioHost::s_Callbacks = {CAsioHost::OnBufferSwitch, CAsioHost::OnSampleRateDidChange,
                                        CAsioHost::OnAsioMessage, CAsioHost::OnBufferSwitchTimeInfo};
std::atomic<CAsioHost*> CAsioHost::s_pCurrentHost{nullptr};
std::atomic<int> CAsioHost::s_nCallbacks{0};
AsioDrivers* CAsioHost::s_pDriverList = nullptr;

CAsioHost::CAsioHost()
{
    memset(&m_DriverInfo, 0, sizeof(m_DriverInfo));
    memset(m_ChannelInfos, 0, sizeof(m_ChannelInfos));
    m_bLoaded = m_bStarted = 0;
    m_lInputChannels = m_lOutputChannels = 0;
    m_lMinSize = m_lMaxSize = m_lPreferredSize = m_lGranularity = 0;
    m_lBufferSize = 0;
    m_dSampleRate = 0.0;
    m_bPostOutput = 0;
    m_lInputLatency = m_lOutputLatency = 0;
    m_lInputBuffers = m_lOutputBuffers = 0;
    memset(m_BufferInfos, 0, sizeof(m_BufferInfos));
    memset(&m_TimeInfo, 0, sizeof(m_TimeInfo));
    m_dNanoSeconds = m_dSamples = m_dTcSamples = 0.0;
    m_dwSysRefTime = 0;
    m_bCallbackOwed = false;
    // The first host lends out its own list; the destructor withdraws it only if it is still this
    // host's.
    if (s_pDriverList == nullptr)
        s_pDriverList = &m_Drivers;
}

// The owner deletes a host only when no callback is owed (CallbackOwed).
CAsioHost::~CAsioHost()
{
    // Done before the driver goes, so that no new callback can pick up this host.
    Detach(GetTickCount());
    if (m_bLoaded)
    {
        m_Drivers.RemoveCurrentDriver();
        AsioDrivers::ClearProcessDriver();
        m_bLoaded = 0;
    }
    if (s_pDriverList == &m_Drivers)
        s_pDriverList = nullptr;
}

// --- Driver operations ---------------------------------------------------------------------------

bool CAsioHost::GetChannels(long& lInputs, long& lOutputs)
{
    // The driver writes int32_t, a different type from long, so the values pass through locals.
    // Both results are written even on failure, as 0 when there is no driver.
    int32_t in = 0, out = 0;
    IASIO* p = Driver();
    const ASIOError e = p ? p->getChannels(&in, &out) : ASE_NotPresent;
    lInputs = in;
    lOutputs = out;
    return e == ASE_OK;
}

bool CAsioHost::GetSampleRate(double& dRate)
{
    IASIO* p = Driver();
    return (p ? p->getSampleRate(&dRate) : ASE_NotPresent) == ASE_OK;
}

bool CAsioHost::SetSampleRate(double dRate)
{
    IASIO* p = Driver();
    return (p ? p->setSampleRate(dRate) : ASE_NotPresent) == ASE_OK;
}

bool CAsioHost::CanSampleRate(double dRate)
{
    IASIO* p = Driver();
    return (p ? p->canSampleRate(dRate) : ASE_NotPresent) == ASE_OK;
}

bool CAsioHost::ControlPanel()
{
    IASIO* p = Driver();
    return (p ? p->controlPanel() : ASE_NotPresent) == ASE_OK;
}

bool CAsioHost::GetDriverBufferSize(long& lMin, long& lMax, long& lPreferred, long& lGranularity)
{
    int32_t mn = 0, mx = 0, pref = 0, gran = 0;
    IASIO* p = Driver();
    const ASIOError e = p ? p->getBufferSize(&mn, &mx, &pref, &gran) : ASE_NotPresent;
    lMin = mn;
    lMax = mx;
    lPreferred = pref;
    lGranularity = gran;
    return e == ASE_OK;
}

void CAsioHost::OutputReady()
{
    if (IASIO* p = Driver())
        p->outputReady();
}

// --- Opening and closing -----------------------------------------------------------------------

long CAsioHost::ChooseBufferSize(long lMin, long lMax, long lPreferred, long lGranularity)
{
    // A granularity of -1 asks for a power of two, one above 1 is a step size, and 0 or 1 leaves
    // the preferred size as it is. With a step of 64, a preferred 500 becomes (7 + 1) * 64 = 512.
    long lSize = lPreferred;
    if (lGranularity == -1)
    {
        int h = -1;
        // Finds the highest set bit h. For 600 that is 9, and (600 + 511) & ~511 gives 1024, while
        // 512 stays 512. A preferred size of 0 has no set bit and becomes 4.
        for (int bit = 18; bit >= 0 && h < 0; --bit)
            if (lPreferred & (1L << bit))
                h = bit;
        // The preferred size raised to the next power of two unless it is one.
        lSize = h < 0 ? 4 : (long)(((unsigned long)lPreferred + (1UL << h) - 1) & ~((1UL << h) - 1));
    }
    else if (lGranularity > 1 && lPreferred % lGranularity != 0)
        lSize = (lPreferred / lGranularity + 1) * lGranularity;
    if (lSize < lMin)
        lSize = lMin;
    else if (lSize > lMax)
        lSize = lMax;
    // Applied last, so this limit wins over the driver's own range.
    if (lSize > MAX_BUFFER_SIZE)
        lSize = MAX_BUFFER_SIZE;
    return lSize;
}

bool CAsioHost::InitDriver()
{
    m_DriverInfo.driverVersion = 0;
    // This name stands when there is no driver or its init fails.
    strcpy(m_DriverInfo.name, "No ASIO Driver");
    IASIO* p = Driver();
    if (p == nullptr)
        return false;
    if (p->init(m_DriverInfo.sysRef) == ASIOFalse)
    {
        // The driver writes into a zeroed local as large as the field, and the last byte is forced
        // to 0 before the copy, so the stored text is terminated whatever the driver wrote there.
        // The driver name below is handled the same way.
        char szError[sizeof(m_DriverInfo.errorMessage)] = {0};
        p->getErrorMessage(szError);
        szError[sizeof(szError) - 1] = 0;
        memcpy(m_DriverInfo.errorMessage, szError, sizeof(szError));
        AsioDrivers::ClearProcessDriver();
        return false;
    }
    strcpy(m_DriverInfo.errorMessage, "No ASIO Driver Error");
    char szName[sizeof(m_DriverInfo.name)] = {0};
    p->getDriverName(szName);
    szName[sizeof(szName) - 1] = 0;
    memcpy(m_DriverInfo.name, szName, sizeof(szName));
    m_DriverInfo.driverVersion = p->getDriverVersion();
    return true;
}

bool CAsioHost::CreateBuffers()
{
    IASIO* p = Driver();
    if (p == nullptr)
        return false;
    // Negative counts become 0 below, so lTotal lies between 0 and twice MAX_USED_CHANNELS.
    m_lInputBuffers = m_lInputChannels < MAX_USED_CHANNELS ? m_lInputChannels : MAX_USED_CHANNELS;
    m_lOutputBuffers = m_lOutputChannels < MAX_USED_CHANNELS ? m_lOutputChannels : MAX_USED_CHANNELS;
    if (m_lInputBuffers < 0)
        m_lInputBuffers = 0;
    if (m_lOutputBuffers < 0)
        m_lOutputBuffers = 0;
    memset(m_BufferInfos, 0, sizeof(m_BufferInfos));
    const long lTotal = m_lInputBuffers + m_lOutputBuffers;
    for (long i = 0; i < lTotal; ++i)
    {
        // Inputs come first, then outputs, each numbered from 0: with 2 inputs and 2 outputs, slot
        // 2 is output 0. m_ChannelInfos follows the same order.
        const bool bInput = i < m_lInputBuffers;
        m_BufferInfos[i].isInput = bInput ? ASIOTrue : ASIOFalse;
        m_BufferInfos[i].channelNum = bInput ? i : i - m_lInputBuffers;
    }
    if (p->createBuffers(m_BufferInfos, lTotal, m_lBufferSize, &s_Callbacks) != ASE_OK)
        return false;
    for (long i = 0; i < lTotal; ++i)
    {
        // getChannelInfo reads channel and isInput to know which channel to describe, so both are
        // set before the call.
        m_ChannelInfos[i].channel = m_BufferInfos[i].channelNum;
        m_ChannelInfos[i].isInput = m_BufferInfos[i].isInput;
        if (p->getChannelInfo(&m_ChannelInfos[i]) != ASE_OK)
            return false;
        m_ChannelInfos[i].name[sizeof(m_ChannelInfos[i].name) - 1] = 0;
    }
    int32_t in = 0, out = 0;
    // Asked after createBuffers, since ASIO latencies depend on the buffer size in use.
    if (p->getLatencies(&in, &out) != ASE_OK)
        return false;
    m_lInputLatency = in;
    m_lOutputLatency = out;
    return true;
}

// Returns 0, or the number of the stage that failed. Releasing the driver after a failure is left
// to Open.
int CAsioHost::OpenStages(char* pszDriverName, int* pBufferSize)
{
    if (!m_Drivers.LoadDriver(pszDriverName))
        return 1;
    // Wipes the previous driver's texts; sysRef has to be set again before InitDriver passes it to
    // init.
    memset(&m_DriverInfo, 0, sizeof(m_DriverInfo));
    m_DriverInfo.asioVersion = ENGINE_VERSION;
    m_DriverInfo.sysRef = GetSysRef();
    m_bLoaded = 1;
    if (!InitDriver())
        return 2;
    if (!GetChannels(m_lInputChannels, m_lOutputChannels) || Driver() == nullptr)
        return 3;
    if (!GetDriverBufferSize(m_lMinSize, m_lMaxSize, m_lPreferredSize, m_lGranularity))
        return 4;
    m_lBufferSize = ChooseBufferSize(m_lMinSize, m_lMaxSize, m_lPreferredSize, m_lGranularity);
    // Handed out before the later stages, so the caller may receive a size although the open then
    // fails.
    if (pBufferSize != nullptr)
        *pBufferSize = (int)m_lBufferSize;
    if (!GetSampleRate(m_dSampleRate))
        return 5;
    // A rate that is not positive or lies beyond the limit is replaced, then read back so that
    // m_dSampleRate is what the driver reports and not what was asked for.
    if (m_dSampleRate <= 0.0 || m_dSampleRate > (double)MAX_SAMPLE_RATE)
    {
        if (!SetSampleRate(SAFE_SAMPLE_RATE))
            return 6;
        if (!GetSampleRate(m_dSampleRate))
            return 7;
    }
    // The answer shows whether the driver makes use of outputReady, so this first call serves as a
    // probe.
    m_bPostOutput = Driver()->outputReady() == ASE_OK ? 1 : 0;
    if (!CreateBuffers())
        return 8;
    return 0;
}

bool CAsioHost::Open(char* pszDriverName, int* pBufferSize)
{
    CAsioHost* pCurrent = s_pCurrentHost.load();
    // Only one host can receive callbacks, so another current host blocks the open, as does a
    // callback that may still be inside this one.
    if ((pCurrent != nullptr && pCurrent != this) || CallbackOwed())
        return false;
    if (m_bLoaded)
        Close();
    if (OpenStages(pszDriverName, pBufferSize) != 0)
    {
        // Fits a failure at any stage, since RemoveCurrentDriver releases nothing when no driver
        // was loaded.
        m_Drivers.RemoveCurrentDriver();
        AsioDrivers::ClearProcessDriver();
        m_bLoaded = 0;
        return false;
    }
    // From here on the driver's callbacks reach this host, before streaming starts.
    s_pCurrentHost.store(this);
    return true;
}

// A callback still inside keeps the driver: its thread returns into the driver object, and may
// still read the buffers, so neither is given back; the driver is left to the process end.
bool CAsioHost::Close()
{
    if (!m_bLoaded)
        return false;
    // No host is current after a completed Stop or a failed Start; the driver is then not stopped
    // again and only the release below remains.
    if (s_pCurrentHost.load() != nullptr)
    {
        const DWORD dwStop = GetTickCount();
        if (IASIO* p = Driver())
            p->stop();
        Detach(dwStop);
        m_bStarted = 0;
    }
    // m_bLoaded stays set, so a later Close can finish the work: with no host current it skips the
    // stop, and CallbackOwed looks at the count again.
    if (CallbackOwed())
        return false;
    // Hosts give the buffers back before they let the driver go.
    if (IASIO* p = Driver())
        p->disposeBuffers();
    m_Drivers.RemoveCurrentDriver();
    AsioDrivers::ClearProcessDriver();
    m_bLoaded = 0;
    return true;
}

bool CAsioHost::Start()
{
    CAsioHost* pCurrent = s_pCurrentHost.load();
    if ((pCurrent != nullptr && pCurrent != this) || CallbackOwed())
        return false;
    // Set before start, because the driver may call back before start returns.
    s_pCurrentHost.store(this);
    IASIO* p = Driver();
    if ((p ? p->start() : ASE_NotPresent) == ASE_OK)
    {
        m_bStarted = 1;
        return true;
    }
    s_pCurrentHost.store(nullptr);
    return false;
}

// A driver that refuses to stop goes on calling back: this host stays current and started, so
// its blocks are still converted and written (silence while processing is off), and Close takes
// it off the driver later whatever the driver answers then. A driver that stopped with a
// callback still inside this host (owed) has stopped all the same: no new block comes.
bool CAsioHost::Stop()
{
    const DWORD dwStop = GetTickCount();
    if (s_pCurrentHost.load() != nullptr)
    {
        IASIO* p = Driver();
        // A driver may answer messages sent to this thread while it stops: they wait for the stop.
        CModalLoop answering(CModalLoop::WAIT, nullptr);
        const ASIOError result = p ? p->stop() : ASE_NotPresent;
        answering.Leave();
        // A missing driver has nothing left to stop, so that case goes on to Detach as if stopped.
        if (result != ASE_OK && p != nullptr && s_pCurrentHost.load() == this)
            return false;
    }
    Detach(dwStop);
    m_bStarted = 0;
    return true;
}

// A callback takes the current host only inside its count; once the host is no longer current
// and the count has been 0, no callback can still be inside this host. The driver's stop may
// itself have waited for the callback: the bound runs from the stop request, not from here.
bool CAsioHost::Detach(DWORD dwSince)
{
    // A failed exchange overwrites its expected value, hence the copy of this. It fails when this
    // host is not current, and then no new wait is made.
    CAsioHost* pThis = this;
    if (s_pCurrentHost.compare_exchange_strong(pThis, nullptr))
        m_bCallbackOwed = !WaitNoCallback(dwSince, CALLBACK_WAIT_MS);
    return !CallbackOwed();
}

// A stuck callback is not waited for again: one look whether it has come back since.
bool CAsioHost::CallbackOwed()
{
    // The count is shared by all hosts, so 0 proves that this host's late callback has left too.
    if (m_bCallbackOwed && s_nCallbacks.load() == 0)
        m_bCallbackOwed = false;
    return m_bCallbackOwed;
}

bool CAsioHost::WaitNoCallback(DWORD dwSince, DWORD dwBoundMs)
{
    // The count is looked at before the clock, so 0 succeeds even when the bound has already
    // passed. Called from inside a callback, this would use up the whole bound, as that callback
    // itself keeps the count above 0.
    for (int i = 0; s_nCallbacks.load() != 0; ++i)
    {
        // The unsigned subtraction survives the wrap of GetTickCount after about 49.7 days: from
        // 0xFFFFFFF0 to 0x10 it gives 32 ms.
        if (GetTickCount() - dwSince >= dwBoundMs)
            return false;
        // The first 64 rounds only yield, which suits a callback about to return; later rounds
        // sleep so that a long wait does not keep a processor busy.
        Sleep(i < 64 ? 0 : 1);
    }
    return true;
}

// --- Callbacks -----------------------------------------------------------------------------------

void* CAsioHost::GetSysRef()
{
    return nullptr;
}

ASIOTime* CAsioHost::BufferSwitchTimeInfo(ASIOTime* pTime, long, ASIOBool)
{
    if (pTime == nullptr)
        return nullptr;
    // Copied so that the values outlast the driver's call. Each position below becomes 0.0 unless
    // its flag is set, so 0.0 can also mean unknown.
    m_TimeInfo = *pTime;
    const AsioTimeInfo& t = m_TimeInfo.timeInfo;
    m_dNanoSeconds = (t.flags & kSystemTimeValid) ? TwoWords(t.systemTime.hi, t.systemTime.lo) : 0.0;
    m_dSamples = (t.flags & kSamplePositionValid) ? TwoWords(t.samplePosition.hi, t.samplePosition.lo) : 0.0;
    const ASIOTimeCode& tc = m_TimeInfo.timeCode;
    m_dTcSamples = (tc.flags & kTcValid) ? TwoWords(tc.timeCodeSamples.hi, tc.timeCodeSamples.lo) : 0.0;
    m_dwSysRefTime = GetTickCount();
    return pTime;
}

void CAsioHost::SampleRateDidChange(double dRate)
{
    m_dSampleRate = dRate;
}

long CAsioHost::AsioMessage(long lSelector, long lValue, void*, double*)
{
    switch (lSelector)
    {
    case kAsioSelectorSupported: return SelectorSupported(lValue);
    case kAsioEngineVersion: return EngineVersion();
    case kAsioResetRequest: return ResetRequest();
    case kAsioBufferSizeChange: return BufferSizeChange(lValue);
    case kAsioResyncRequest: return ResyncRequest();
    case kAsioLatenciesChanged: return LatenciesChanged();
    case kAsioSupportsTimeInfo: return SupportsTimeInfo();
    case kAsioSupportsTimeCode: return SupportsTimeCode();
    default: return 0;
    }
}

long CAsioHost::SelectorSupported(long lSelector)
{
    // A range test, so it holds only while AsioMessage has a case for each selector between these
    // two.
    return lSelector >= kAsioSelectorSupported && lSelector <= kAsioSupportsTimeCode ? 1 : 0;
}

long CAsioHost::EngineVersion() { return ENGINE_VERSION; }
long CAsioHost::ResetRequest() { return 1; }
// Answers 0 to decline the new size: the buffers keep the one given to createBuffers.
long CAsioHost::BufferSizeChange(long) { return 0; }
long CAsioHost::ResyncRequest() { return 0; }

long CAsioHost::LatenciesChanged()
{
    // The stored latencies change only if the driver answers with ASE_OK; the reply is 1 either
    // way.
    int32_t in = 0, out = 0;
    if (IASIO* p = Driver())
        if (p->getLatencies(&in, &out) == ASE_OK)
        {
            m_lInputLatency = in;
            m_lOutputLatency = out;
        }
    return 1;
}

long CAsioHost::SupportsTimeInfo() { return 1; }
long CAsioHost::SupportsTimeCode() { return 1; }

void QX47_ASIO_CALLBACK CAsioHost::OnBufferSwitch(int32_t lIndex, ASIOBool bDirectProcess)
{
    // The scope must come before the load. The other way round, Detach could see a count of 0
    // while this thread already holds the host. The other callbacks keep the same order.
    CCallbackScope scope;
    CAsioHost* pHost = s_pCurrentHost.load();
    if (pHost == nullptr)
        return;
    ASIOTime time;
    memset(&time, 0, sizeof(time));
    // This callback brings no time structure, so one is built from the driver's sample position.
    // If that fails the flags stay 0, and BufferSwitchTimeInfo records the positions as 0.0.
    IASIO* p = Driver();
    if (p != nullptr && p->getSamplePosition(&time.timeInfo.samplePosition, &time.timeInfo.systemTime) == ASE_OK)
        time.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
    pHost->BufferSwitchTimeInfo(&time, lIndex, bDirectProcess);
}

void QX47_ASIO_CALLBACK CAsioHost::OnSampleRateDidChange(ASIOSampleRate dRate)
{
    CCallbackScope scope;
    if (CAsioHost* pHost = s_pCurrentHost.load())
        pHost->SampleRateDidChange(dRate);
}

int32_t QX47_ASIO_CALLBACK CAsioHost::OnAsioMessage(int32_t lSelector, int32_t lValue, void* pMessage, double* pOpt)
{
    CCallbackScope scope;
    CAsioHost* pHost = s_pCurrentHost.load();
    // With no current host the answer is 0, the same as for an unknown selector.
    return pHost ? (int32_t)pHost->AsioMessage(lSelector, lValue, pMessage, pOpt) : 0;
}

ASIOTime* QX47_ASIO_CALLBACK CAsioHost::OnBufferSwitchTimeInfo(ASIOTime* pTime, int32_t lIndex, ASIOBool bDirectProcess)
{
    CCallbackScope scope;
    CAsioHost* pHost = s_pCurrentHost.load();
    return pHost ? pHost->BufferSwitchTimeInfo(pTime, lIndex, bDirectProcess) : nullptr;
}
