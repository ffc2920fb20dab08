#include "SimAsioDriver.h"

#include <cstdio>
#include <cstring>

#include "SimAsioConfig.h"

using namespace qx47sim;

namespace {

std::atomic<long> g_objects{0};

const char kThreadStuck[] = "The driver's thread is still inside the host's callback.";

void CopyText(char* out, size_t size, const std::string& text)
{
    std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

// The module counts its live objects for DllCanUnloadNow.
long SimAsioLiveObjects()
{
    return g_objects.load();
}

CSimAsioDriver::CSimAsioDriver()
{
    ++g_objects;
}

CSimAsioDriver::~CSimAsioDriver()
{
    m_stream.Stop();
    EndRun();
    --g_objects;
}

HRESULT STDMETHODCALLTYPE CSimAsioDriver::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // Hosts ask for the driver's interface by the class id they created it with.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kSimAsioClsid) || IsEqualIID(riid, kMakersAsioClsid) ||
        IsEqualIID(riid, kType11AsioClsid)) {
        *object = static_cast<IASIO*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CSimAsioDriver::AddRef()
{
    return ++m_refs;
}

// A thread still inside the host's callback returns into this object: it is then left to the
// process end rather than freed under that thread (it also keeps the module counted as used).
ULONG STDMETHODCALLTYPE CSimAsioDriver::Release()
{
    const ULONG left = --m_refs;
    if (left == 0 && m_stream.Stop())
        delete this;
    return left;
}

ASIOError CSimAsioDriver::Fail(ASIOError code, const std::string& message)
{
    m_error = message;
    return code;
}

bool CSimAsioDriver::IsSupportedRate(double rate)
{
    return rate == 44100.0 || rate == 48000.0;
}

// The configuration is read here so that a test can change it between driver instances; while
// buffers exist the present one stays (they were made for it).
ASIOBool QX47_ASIO_CALL CSimAsioDriver::init(void* /*sysHandle*/)
{
    if (m_buffers.Exists())
        return ASIOTrue;
    m_settings = CSimAsioSettings::Load();
    const std::string problem = m_settings.Problem();
    m_initialised = problem.empty();
    if (!m_initialised) {
        m_error = problem;
        return ASIOFalse;
    }
    m_codec = CAsioSampleCodec(m_settings.sampleType);
    m_sampleRate = m_settings.sampleRate;
    m_error.clear();
    return ASIOTrue;
}

void QX47_ASIO_CALL CSimAsioDriver::getDriverName(char* name)
{
    if (name)
        CopyText(name, 32, kSimAsioDriverName);
}

int32_t QX47_ASIO_CALL CSimAsioDriver::getDriverVersion()
{
    return kDriverVersion;
}

void QX47_ASIO_CALL CSimAsioDriver::getErrorMessage(char* string)
{
    if (string)
        CopyText(string, 124, m_error);
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::start()
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!m_buffers.Exists())
        return Fail(ASE_InvalidMode, "start() needs buffers.");
    if (m_stream.Running())
        return ASE_OK;
    if (m_settings.refuseStart)
        return Fail(ASE_HWMalfunction, "The simulated card refused to start (RefuseStart).");
    CSimAsioStream::Setup setup;
    setup.buffers = &m_buffers;
    setup.signal = &m_signal;
    setup.codec = &m_codec;
    setup.capture = &m_capture;
    setup.callbacks = m_callbacks;
    setup.timeInfo = m_timeInfo;
    setup.freeRun = m_settings.freeRun;
    setup.clockAwake = m_settings.clockAwake;
    setup.directProcess = m_settings.directProcess;
    setup.blockLimit = m_settings.blockLimit;
    setup.resetAfterBlocks = m_settings.resetAfterBlocks;
    setup.sampleRate = static_cast<uint32_t>(m_sampleRate);
    if (!m_stream.Stop())    // waits for a thread that a callback asked to stop
        return Fail(ASE_HWMalfunction, kThreadStuck);
    EndRun();
    m_capture.Begin(setup.sampleRate);
    if (!m_stream.Start(setup))
        return Fail(ASE_HWMalfunction, "The driver's thread cannot be started.");
    m_runToWrite = true;
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::stop()
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!m_stream.Running())
        return ASE_OK;
    if (m_settings.refuseStop)
        return Fail(ASE_HWMalfunction, "The simulated card refused to stop (RefuseStop).");
    HoldStop();
    // Stopped once asked: no block follows, also when the one in flight has not come back from
    // the host within the stream's wait (it then keeps the run's buffers and capture).
    m_stream.Stop();
    EndRun();
    return ASE_OK;
}

void CSimAsioDriver::HoldStop() const
{
    if (m_settings.stopHold.empty())
        return;
    const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (m_settings.stopHold + kSimAsioStopHoldGo).c_str());
    if (!go)
        return;
    if (const HANDLE stopping =
            OpenEventW(EVENT_MODIFY_STATE, FALSE, (m_settings.stopHold + kSimAsioStopHoldStopping).c_str())) {
        SetEvent(stopping);
        CloseHandle(stopping);
    }
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= kSimAsioStopHoldMs ||
            MsgWaitForMultipleObjects(1, &go, FALSE, kSimAsioStopHoldMs - spent, QS_SENDMESSAGE) != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(go);
}

// The capture is complete once the thread has ended; a stop() issued from inside a callback
// leaves the thread to end by itself, and the file is then written by the call that waits for it
// (start, disposeBuffers or the destructor).
void CSimAsioDriver::EndRun()
{
    if (m_runToWrite && m_stream.Ended()) {
        m_capture.WriteWav();
        m_runToWrite = false;
    }
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::getChannels(int32_t* numInputChannels,
                                                     int32_t* numOutputChannels)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (numInputChannels)
        *numInputChannels = m_settings.inputs;
    if (numOutputChannels)
        *numOutputChannels = m_settings.outputs;
    return ASE_OK;
}

// The input arrives one block after the card sampled it; the output leaves after the block being
// played and the one being written.
ASIOError QX47_ASIO_CALL CSimAsioDriver::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (!m_initialised)
        return ASE_NotPresent;
    const int32_t n = m_buffers.Exists() ? m_buffers.Frames() : m_settings.preferredBufferSize;
    if (inputLatency)
        *inputLatency = n;
    if (outputLatency)
        *outputLatency = 2 * n;
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::getBufferSize(int32_t* minSize, int32_t* maxSize,
                                                       int32_t* preferredSize, int32_t* granularity)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (minSize)
        *minSize = m_settings.minBufferSize;
    if (maxSize)
        *maxSize = m_settings.maxBufferSize;
    if (preferredSize)
        *preferredSize = m_settings.preferredBufferSize;
    if (granularity)
        *granularity = m_settings.granularity;
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::canSampleRate(ASIOSampleRate sampleRate)
{
    if (!m_initialised)
        return ASE_NotPresent;
    return IsSupportedRate(sampleRate) ? ASE_OK : ASE_NoClock;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::getSampleRate(ASIOSampleRate* sampleRate)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!sampleRate)
        return ASE_InvalidParameter;
    *sampleRate = m_sampleRate;
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::setSampleRate(ASIOSampleRate sampleRate)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!IsSupportedRate(sampleRate))
        return Fail(ASE_NoClock, "The simulated card runs at 44100 or 48000 Hz only.");
    if (m_stream.Running() && sampleRate != m_sampleRate)
        return Fail(ASE_InvalidMode, "The sample rate cannot change while streaming.");
    m_sampleRate = sampleRate;
    return ASE_OK;
}

// One clock: the card's own.
ASIOError QX47_ASIO_CALL CSimAsioDriver::getClockSources(ASIOClockSource* clocks, int32_t* numSources)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!clocks || !numSources || *numSources < 1)
        return ASE_InvalidParameter;
    clocks[0] = ASIOClockSource{};
    clocks[0].index = 0;
    clocks[0].associatedChannel = -1;
    clocks[0].associatedGroup = -1;
    clocks[0].isCurrentSource = ASIOTrue;
    CopyText(clocks[0].name, sizeof(clocks[0].name), "Internal");
    *numSources = 1;
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::setClockSource(int32_t reference)
{
    if (!m_initialised)
        return ASE_NotPresent;
    return reference == 0 ? ASE_OK : ASE_InvalidParameter;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::getSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp)
{
    if (!m_initialised)
        return ASE_NotPresent;
    int64_t samples = 0, nanoseconds = 0;
    if (!m_stream.Running() || !m_stream.Position(samples, nanoseconds))
        return ASE_SPNotAdvancing;
    if (sPos) {
        sPos->hi = static_cast<uint32_t>(static_cast<uint64_t>(samples) >> 32);
        sPos->lo = static_cast<uint32_t>(samples);
    }
    if (tStamp) {
        tStamp->hi = static_cast<uint32_t>(static_cast<uint64_t>(nanoseconds) >> 32);
        tStamp->lo = static_cast<uint32_t>(nanoseconds);
    }
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (!info)
        return ASE_InvalidParameter;
    const bool input = info->isInput != ASIOFalse;
    const int32_t count = input ? m_settings.inputs : m_settings.outputs;
    if (info->channel < 0 || info->channel >= count)
        return ASE_InvalidParameter;
    const bool active = input ? m_buffers.Input(info->channel, 0) != nullptr
                              : m_buffers.Output(info->channel, 0) != nullptr;
    info->isActive = active ? ASIOTrue : ASIOFalse;
    info->channelGroup = 0;
    info->type = m_settings.sampleType;
    char name[32];
    std::snprintf(name, sizeof(name), "%s %d", input ? "Input" : "Output", info->channel + 1);
    CopyText(info->name, sizeof(info->name), name);
    return ASE_OK;
}

// Any size from 1 to 65536 frames is taken, as many drivers do: the reported range is advice.
ASIOError QX47_ASIO_CALL CSimAsioDriver::createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels,
                                                       int32_t bufferSize, ASIOCallbacks* callbacks)
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (m_stream.Running())
        return Fail(ASE_InvalidMode, "Buffers cannot change while streaming.");
    if (m_settings.refuseCreateBuffers)
        return Fail(ASE_InvalidMode, "The simulated card refused the buffers (RefuseCreateBuffers).");
    if (!callbacks || !callbacks->bufferSwitch || bufferSize < 1 ||
        bufferSize > CSimAsioSettings::kMaxBufferFrames)
        return Fail(ASE_InvalidParameter, "createBuffers: invalid buffer size or callbacks.");
    disposeBuffers();
    const ASIOError made = m_buffers.Create(bufferInfos, numChannels, bufferSize,
                                            m_codec.BytesPerSample(), m_settings.inputs,
                                            m_settings.outputs);
    if (made != ASE_OK)
        return Fail(made, "createBuffers: invalid channels, or no memory.");
    std::string problem;
    if (!m_signal.Prepare(m_settings, problem) ||
        !m_capture.Open(m_settings, m_codec, bufferSize, problem)) {
        disposeBuffers();
        return Fail(ASE_InvalidParameter, problem);
    }
    m_callbacks = *callbacks;
    m_timeInfo = m_callbacks.bufferSwitchTimeInfo && m_callbacks.asioMessage &&
                 m_callbacks.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
    m_capture.SetTimeInfoMode(m_timeInfo);
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::disposeBuffers()
{
    if (!m_initialised)
        return ASE_NotPresent;
    if (m_stream.Running())
        return Fail(ASE_InvalidMode, "Buffers cannot be disposed while streaming.");
    if (!m_buffers.Exists())
        return ASE_InvalidMode;
    if (!m_stream.Stop())    // waits for a thread that a callback asked to stop
        return Fail(ASE_InvalidMode, kThreadStuck);
    EndRun();
    m_buffers.Dispose();
    m_signal.Release();
    m_capture.Close();
    m_callbacks = ASIOCallbacks{};
    return ASE_OK;
}

// The simulated card has no settings window; the call is counted so a test can see it.
ASIOError QX47_ASIO_CALL CSimAsioDriver::controlPanel()
{
    m_capture.CountControlPanel();
    return ASE_OK;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::future(int32_t selector, void* /*opt*/)
{
    if (selector == kAsioCanTimeInfo)
        return ASE_SUCCESS;
    if (selector >= kAsioEnableTimeCodeRead && selector <= kAsioOptionalOne)
        return ASE_NotPresent;
    return ASE_InvalidParameter;
}

ASIOError QX47_ASIO_CALL CSimAsioDriver::outputReady()
{
    if (!m_initialised || !m_settings.outputReady)
        return ASE_NotPresent;
    m_capture.CountOutputReady();
    return ASE_OK;
}
