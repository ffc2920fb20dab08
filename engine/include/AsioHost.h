#pragma once
// One opened ASIO driver: opens it with a buffer size and sample rate that it settles itself,
// creates the driver's buffers and receives the driver's callbacks. The driver's callbacks carry
// no user pointer, so they reach the one current host through a process-wide pointer; only one
// driver and one current host exist at a time.
//
// Threads: Open, Close, Start and Stop on the UI thread, with streaming stopped or not yet
// started when the members change; the driver calls the callbacks on its own thread, which only
// reads the members. A callback counts itself in while it uses the current host, and a host
// that stops being current waits until no callback is inside (Detach), so a host is never
// deleted or closed under a callback. The wait is bounded: a callback that has not come back
// CALLBACK_WAIT_MS after the driver was asked to stop (a plug-in stuck in a block the driver's
// thread runs) is owed, and while it is the host keeps the driver, its buffers and itself as
// they are: Close answers false, Open and Start refuse, and the owner leaves the host in memory.
// Ownership: the host owns its driver list and, through it, the driver object.
#include <atomic>
#include <AsioInterface.h>
#include "SonaferExport.h"
#include "AsioDrivers.h"

class SONAFER_API CAsioHost
{
public:
    enum
    {
        MAX_CHANNELS = 64,        // channel information and buffer descriptors
        MAX_USED_CHANNELS = 32,   // per direction
        MAX_BUFFER_SIZE = 2048,
        SAFE_SAMPLE_RATE = 44100,
        MAX_SAMPLE_RATE = 96000,
        ENGINE_VERSION = 2,
        CALLBACK_WAIT_MS = 5000,  // from the stop request until the callback in flight is back
    };

    CAsioHost();
    virtual ~CAsioHost();
    CAsioHost(const CAsioHost&) = delete;
    CAsioHost& operator=(const CAsioHost&) = delete;

    virtual bool Open(char* pszDriverName, int* pBufferSize);
    virtual bool Close();
    virtual void* GetSysRef();
    virtual ASIOTime* BufferSwitchTimeInfo(ASIOTime* pTime, long lIndex, ASIOBool bDirectProcess);
    virtual void SampleRateDidChange(double dRate);
    virtual long AsioMessage(long lSelector, long lValue, void* pMessage, double* pOpt);
    virtual long SelectorSupported(long lSelector);
    virtual long EngineVersion();
    virtual long ResetRequest();
    virtual long BufferSizeChange(long lNewSize);
    virtual long ResyncRequest();
    virtual long LatenciesChanged();
    virtual long SupportsTimeInfo();
    virtual long SupportsTimeCode();

    // Streaming: Start makes this host current and starts the driver; Stop stops the driver and
    // clears the current host, or answers false when the driver refused and goes on streaming
    // (the host stays current and started).
    bool Start();
    bool Stop();

    // The buffer size rule: the preferred size fitted to the granularity (-1: powers of two),
    // then to the driver's minimum and maximum, and never above MAX_BUFFER_SIZE.
    static long ChooseBufferSize(long lMin, long lMax, long lPreferred, long lGranularity);
    static CAsioHost* GetCurrentHost() { return s_pCurrentHost.load(); }
    static AsioDrivers* GetProcessDriverList() { return s_pDriverList; }

    bool IsLoaded() const { return m_bLoaded != 0; }
    // A callback was still inside this host when it was taken off the driver, and none has been
    // seen to end since: what it may touch stays (the host, the driver object and its buffers).
    bool CallbackOwed();
    bool IsStarted() const { return m_bStarted != 0; }
    AsioDrivers& GetDriverList() { return m_Drivers; }
    // Wrappers of the driver's operations: true exactly when the driver answered 0; a missing
    // driver answers -1000 (not present).
    bool GetChannels(long& lInputs, long& lOutputs);
    bool GetSampleRate(double& dRate);
    bool SetSampleRate(double dRate);
    bool CanSampleRate(double dRate);
    bool ControlPanel();
    bool GetDriverBufferSize(long& lMin, long& lMax, long& lPreferred, long& lGranularity);

    AsioDrivers m_Drivers;
    ASIODriverInfo m_DriverInfo;
    ASIOChannelInfo m_ChannelInfos[MAX_CHANNELS];   // used inputs first, then used outputs
    unsigned char m_bLoaded;
    unsigned char m_bStarted;
    long m_lInputChannels;                           // as the driver reports them
    long m_lOutputChannels;
    long m_lMinSize;
    long m_lMaxSize;
    long m_lPreferredSize;
    long m_lGranularity;
    long m_lBufferSize;                              // in use, samples
    double m_dSampleRate;
    int m_bPostOutput;                               // the driver accepts outputReady
    long m_lInputLatency;
    long m_lOutputLatency;
    long m_lInputBuffers;                            // used inputs, at most 32
    long m_lOutputBuffers;                           // used outputs, at most 32
    ASIOBufferInfo m_BufferInfos[MAX_CHANNELS];      // used inputs first, then used outputs
    ASIOTime m_TimeInfo;                             // of the last buffer switch
    double m_dNanoSeconds;
    double m_dSamples;
    double m_dTcSamples;
    DWORD m_dwSysRefTime;

protected:
    static IASIO* Driver() { return AsioDrivers::GetProcessDriver(); }
    void OutputReady();

private:
    // 0 on success, else the failing stage (1 load, 2 init, 3 channels, 4 buffer size, 5 rate,
    // 6 set rate, 7 rate again, 8 buffers).
    int OpenStages(char* pszDriverName, int* pBufferSize);
    bool InitDriver();
    bool CreateBuffers();
    static double TwoWords(uint32_t hi, uint32_t lo) { return (double)hi * 4294967296.0 + (double)lo; }
    // Takes this host off the driver's callbacks and waits for the ones in progress until the
    // bound counted from dwSince: false when one is still inside (owed).
    bool Detach(DWORD dwSince);
    static bool WaitNoCallback(DWORD dwSince, DWORD dwBoundMs);
    struct CCallbackScope
    {
        CCallbackScope() { s_nCallbacks.fetch_add(1); }
        ~CCallbackScope() { s_nCallbacks.fetch_sub(1); }
    };

    static void QX47_ASIO_CALLBACK OnBufferSwitch(int32_t lIndex, ASIOBool bDirectProcess);
    static void QX47_ASIO_CALLBACK OnSampleRateDidChange(ASIOSampleRate dRate);
    static int32_t QX47_ASIO_CALLBACK OnAsioMessage(int32_t lSelector, int32_t lValue, void* pMessage,
                                                   double* pOpt);
    static ASIOTime* QX47_ASIO_CALLBACK OnBufferSwitchTimeInfo(ASIOTime* pTime, int32_t lIndex,
                                                              ASIOBool bDirectProcess);

    bool m_bCallbackOwed;                            // UI thread only

    static ASIOCallbacks s_Callbacks;
    static std::atomic<CAsioHost*> s_pCurrentHost;
    static std::atomic<int> s_nCallbacks;   // driver callbacks in progress
    static AsioDrivers* s_pDriverList;
};
