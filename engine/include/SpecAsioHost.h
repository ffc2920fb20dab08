#pragma once
// The engine's ASIO host: converts the driver's input channels of every buffer into float
// buffers, hands the block to the graph host (inline on the driver's thread when the driver asks
// for direct processing, else through the audio work thread), and converts the buffers the graph
// chose into the driver's output channels. Tells the rack window about reset requests (message
// 1028) and the notification window about driver messages (WM_COMMAND 30005).
//
// Threads: construction, Open, Close and the setters on the UI thread; BufferSwitchTimeInfo and
// AsioMessage on the driver's thread; the output conversion also on the work thread. Nothing
// here allocates or locks on those threads.
// Ownership: the float buffers and the zero buffer belong to the host; the work thread and the
// windows are borrowed.
#include <atomic>
#include "AsioHost.h"

class CWorkThread;

class SONAFER_API CSpecAsioHost : public CAsioHost
{
public:
    enum
    {
        WM_ASIO_RESET_REQUEST = WM_USER + 4,   // 1028, to the rack window
        ID_ASIO_MESSAGE = 30005,               // WM_COMMAND to the notification window
        FLOAT_BUFFER_SAMPLES = MAX_BUFFER_SIZE,
    };

    // The rack window's handle is the system reference handed to the driver.
    explicit CSpecAsioHost(HWND hRackWnd);
    ~CSpecAsioHost() override;

    bool Open(char* pszDriverName, int* pBufferSize) override;
    // Waits until no output conversion is under way before the driver's buffers go.
    bool Close() override;
    void* GetSysRef() override;
    ASIOTime* BufferSwitchTimeInfo(ASIOTime* pTime, long lIndex, ASIOBool bDirectProcess) override;
    long AsioMessage(long lSelector, long lValue, void* pMessage, double* pOpt) override;
    long ResetRequest() override;
    long BufferSizeChange(long lNewSize) override;
    // A rate the driver changed by itself is stored and, like a reset request, makes the program
    // reopen the driver (message 1028), which brings the new rate to the plug-ins.
    void SampleRateDidChange(double dRate) override;

    void SetWorkThread(CWorkThread* pThread) { m_pWorkThread = pThread; }
    CWorkThread* GetWorkThread() const { return m_pWorkThread; }
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }

    // For the graph host, on the thread that runs the block: the source of each used output
    // channel (null: silence), then one conversion into the block's buffer half. A block that
    // ends after the driver's next switch is dropped whole: the driver is already playing its
    // half, which keeps the silence it got at the hand-over. Dropped blocks are counted.
    void SetOutputSource(int nChannel, float* pSource);
    void WriteOutputs();
    int GetLateBlockCount() const { return m_nLateBlocks.load(); }
    // Silence in both halves of every used output channel.
    void SilenceAllOutputs();
    float** GetInputBuffers() { return m_pInputBuffers; }
    const float* GetZeroBuffer() const { return m_pZeroBuffer; }

    HWND m_hRackWnd;
    int m_nMessageCount;
    HWND m_hNotifyWnd;
    long m_lDriverInputs;                          // as read when the float buffers were made
    CWorkThread* m_pWorkThread;
    int m_nFloatBufferSize;                        // samples in use per input float buffer
    float* m_pInputBuffers[MAX_USED_CHANNELS];     // one per used input channel, null beyond
    float* m_pOutputSources[MAX_USED_CHANNELS];
    int m_nCurrentHalf;                            // of the last buffer switch
    unsigned char m_ChannelEnable[MAX_CHANNELS];
    float* m_pZeroBuffer;                          // FLOAT_BUFFER_SAMPLES zeros

private:
    bool MakeInputBuffers(int nSize);
    void ConvertInputs(int nHalf);
    void ConvertOutput(int nChannel, const float* pSource, int nHalf);
    void SilenceHalf(int nHalf);
    // The driver's buffers are written only between Open and Close: a writer takes its half
    // first and then checks that the outputs are open, and Close waits for the (short, bounded)
    // conversions in flight on either half. One writer at a time owns a half: a block that ends
    // late and the driver silencing that half for a dropped block would otherwise interleave
    // their channels; the one that finds the half taken leaves it alone. A block pays one
    // exchange and one release store for it.
    bool BeginOutputWrite(int nHalf);
    void EndOutputWrite(int nHalf);
    void KeepOutputsOfLoadedDriver();

    float* m_pInputStore[MAX_USED_CHANNELS];       // owned, FLOAT_BUFFER_SAMPLES each
    int m_nBlockHalf;                              // half of the block being processed
    std::atomic<unsigned> m_nSwitchCount;          // buffer switches since construction
    unsigned m_nBlockSwitch;                       // the switch the block being processed came with
    std::atomic<int> m_nLateBlocks;
    std::atomic<int> m_bHalfWriting[2];            // 1 while a writer owns the half
    std::atomic<int> m_bOutputsOpen;
};
