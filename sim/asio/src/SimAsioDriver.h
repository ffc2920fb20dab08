// SimAsioDriver.h - the simulated card's ASIO driver: the COM object a host creates from the
// class id registered under HKLM "software\asio\QX47 ASIO Driver".
//
// Threads and ownership: the host creates the object (through CSimAsioFactory) and ends it with
// Release. All IASIO calls come from the host's threads, one at a time, as the ASIO calling rules
// require; none of them takes a lock. The object owns the buffers, the input signal, the capture
// store and the stream (its own thread, see CSimAsioStream), which calls the host's callbacks.
// While streaming, the calls that would change what that thread reads are refused.
#pragma once

#include <atomic>
#include <string>

#include "AsioInterface.h"
#include "AsioSampleCodec.h"
#include "SimAsioBuffers.h"
#include "SimAsioCapture.h"
#include "SimAsioSettings.h"
#include "SimAsioSignal.h"
#include "SimAsioStream.h"

class CSimAsioDriver final : public IASIO {
public:
    CSimAsioDriver();
    ~CSimAsioDriver();
    CSimAsioDriver(const CSimAsioDriver&) = delete;
    CSimAsioDriver& operator=(const CSimAsioDriver&) = delete;

    // IUnknown: the driver answers IID_IUnknown and its own class id (hosts use it as the IID).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    ASIOBool QX47_ASIO_CALL init(void* sysHandle) override;
    void QX47_ASIO_CALL getDriverName(char* name) override;
    int32_t QX47_ASIO_CALL getDriverVersion() override;
    void QX47_ASIO_CALL getErrorMessage(char* string) override;
    ASIOError QX47_ASIO_CALL start() override;
    ASIOError QX47_ASIO_CALL stop() override;
    ASIOError QX47_ASIO_CALL getChannels(int32_t* numInputChannels, int32_t* numOutputChannels) override;
    ASIOError QX47_ASIO_CALL getLatencies(int32_t* inputLatency, int32_t* outputLatency) override;
    ASIOError QX47_ASIO_CALL getBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                           int32_t* granularity) override;
    ASIOError QX47_ASIO_CALL canSampleRate(ASIOSampleRate sampleRate) override;
    ASIOError QX47_ASIO_CALL getSampleRate(ASIOSampleRate* sampleRate) override;
    ASIOError QX47_ASIO_CALL setSampleRate(ASIOSampleRate sampleRate) override;
    ASIOError QX47_ASIO_CALL getClockSources(ASIOClockSource* clocks, int32_t* numSources) override;
    ASIOError QX47_ASIO_CALL setClockSource(int32_t reference) override;
    ASIOError QX47_ASIO_CALL getSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp) override;
    ASIOError QX47_ASIO_CALL getChannelInfo(ASIOChannelInfo* info) override;
    ASIOError QX47_ASIO_CALL createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels,
                                           int32_t bufferSize, ASIOCallbacks* callbacks) override;
    ASIOError QX47_ASIO_CALL disposeBuffers() override;
    ASIOError QX47_ASIO_CALL controlPanel() override;
    ASIOError QX47_ASIO_CALL future(int32_t selector, void* opt) override;
    ASIOError QX47_ASIO_CALL outputReady() override;

    static constexpr int32_t kDriverVersion = 1;

private:
    ASIOError Fail(ASIOError code, const std::string& message);
    static bool IsSupportedRate(double rate);
    void EndRun();
    // The stop held by a test (StopHold), answering sent messages meanwhile.
    void HoldStop() const;

    std::atomic<ULONG> m_refs{1};
    bool m_initialised = false;
    CSimAsioSettings m_settings;
    CAsioSampleCodec m_codec{ASIOSTInt32LSB};
    double m_sampleRate = 0.0;
    std::string m_error;
    CSimAsioBuffers m_buffers;
    ASIOCallbacks m_callbacks{};
    bool m_timeInfo = false;
    bool m_runToWrite = false;      // a run's capture still has to go to the WAV file
    CSimAsioSignal m_signal;
    CSimAsioCapture m_capture;
    CSimAsioStream m_stream;        // declared last: its thread ends before the rest goes
};
