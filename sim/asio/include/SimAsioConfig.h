// SimAsioConfig.h - how tests and scripts reach the simulated ASIO driver (QX47SimAsio.dll).
//
// Registration (DllRegisterServer, or scripts/register-sims <bin folder>):
//   HKLM "SOFTWARE\ASIO\QX47 ASIO Driver": "clsid" = kSimAsioClsidText, "description" = the name.
//   HKLM "SOFTWARE\Classes\CLSID\{...}\InprocServer32": default = the DLL's full path,
//   "ThreadingModel" = "Apartment".
//
// Configuration: HKCU "Software\QX47Sim\Asio" (or, when the process has the environment variable
// QX47_SIM_ASIO_KEY, the HKCU key it names, so tests running side by side need not share one key).
// The driver reads it in IASIO::init, so a change takes effect with the next driver instance.
// Missing values take the defaults shown. DWORD values unless marked (SZ).
//   "Inputs", "Outputs"              channel counts, 0..128                  (2, 2)
//   "SampleType"                     ASIOSampleType of every channel; the integer and float types
//                                    in both byte orders; DSD types are refused  (18 Int32LSB)
//   "SampleRate"                     the rate reported until the host sets one; setSampleRate takes
//                                    44100 and 48000 only (a 0 here lets a host's repair be tested)
//                                                                            (48000)
//   "MinBufferSize", "MaxBufferSize", "PreferredBufferSize", "Granularity" (-1 = powers of two)
//                                                                            (64, 2048, 256, -1)
//   "FreeRun"                        0: blocks come on a real-time clock (block k at k * n / rate
//                                    after start; with a rate of 0 it runs free); 1: the next
//                                    block starts as soon as the host returns    (0)
//   "ClockAwake"                     0: between ticks the clock's thread sleeps, leaving its core to
//                                    others, and yields only the last 0.15 ms; 1: it yields for the
//                                    whole period and never lets its core idle, as a card's own
//                                    clock never wakes late (on a virtual machine an idle core can
//                                    be woken milliseconds after its timer)      (0)
//   "BlockLimit"                     after this many blocks the driver stops calling the host until
//                                    stop(); 0 = no limit                        (0)
//   "DirectProcess"                  directProcess argument of the buffer switch (1)
//   "OutputReady"                    1: outputReady() answers ASE_OK; 0: ASE_NotPresent  (1)
//   "SignalFrequency" (Hz), "SignalLevel" (thousandths of full scale): every input channel gets
//                                    level * sin(2 pi f k / rate), k = frames since start()
//                                                                            (1000, 500)
//   "InputWav" (SZ)                  a WAV file (PCM 16/24/32 or float 32/64) played in a loop to the
//                                    inputs instead of the sine; input c takes file channel c mod n
//   "CaptureWav" (SZ)                the outputs are written to this WAV file at stop()
//   "CaptureMapping" (SZ)            name of a file mapping that holds the captured outputs live
//                                    (SimAsioCaptureHeader, then the frames)
//   "CaptureFrames"                  capture capacity in frames; 0 = BlockLimit blocks when a limit
//                                    is set, else 10 seconds                     (0)
//   "ResetAfterBlocks"               after this many blocks, ask asioMessage(kAsioSelectorSupported,
//                                    kAsioResetRequest) and then send kAsioResetRequest once (0 = never)
//   "RefuseInit", "RefuseCreateBuffers", "RefuseStart", "RefuseStop"   1 makes that call fail (0);
//                                    a refused stop leaves the card streaming until Release
//   "StopHold" (SZ)                  a name N: while a test holds an event "N.Go" open, stop() of a
//                                    running stream sets the event "N.Stopping" (when it exists) and
//                                    waits until "N.Go" is set, at most kSimAsioStopHoldMs, answering
//                                    meanwhile the messages other threads send to the calling
//                                    thread, as a driver whose stop waits for its card through a
//                                    window of its own; without "N.Go" it stops at once
//
// Capture timing: the outputs of block k (buffer half k & 1) are taken when block k + 1 starts,
// the moment a card starts playing them, and the last block's when streaming ends. A host that
// writes its outputs later than that (a work thread fed with DirectProcess 0 in free run) is
// captured as a card would play it: with what the buffer held then.
#pragma once

#include <cstdint>

#include <windows.h>

namespace qx47sim {

// {10D6F443-8A74-45A7-9EF8-039E42B4674A}
inline constexpr GUID kSimAsioClsid = {
    0x10d6f443, 0x8a74, 0x45a7, {0x9e, 0xf8, 0x03, 0x9e, 0x42, 0xb4, 0x67, 0x4a}};
inline constexpr wchar_t kSimAsioClsidText[] = L"{10D6F443-8A74-45A7-9EF8-039E42B4674A}";
inline constexpr char kSimAsioDriverName[] = "QX47 ASIO Driver";
// The card makers' own driver's class id. The simulation serves it as well, so a test can point
// the driver entry's "clsid" at it (with this id's InprocServer32 naming the DLL) to run the
// rules the programs keep for the makers' driver; DllRegisterServer does not register it.
// {AAE3A280-9E84-455E-AE17-003CDB719FDC}
inline constexpr GUID kMakersAsioClsid = {
    0xaae3a280, 0x9e84, 0x455e, {0xae, 0x17, 0x00, 0x3c, 0xdb, 0x71, 0x9f, 0xdc}};
inline constexpr wchar_t kMakersAsioClsidText[] = L"{AAE3A280-9E84-455E-AE17-003CDB719FDC}";
// The driver class id of the card of protocol type 11, served like the makers' id above (not
// registered by DllRegisterServer either): a test points the driver entry at it to show the rack
// a driver that belongs to another card.
// {C1243C5E-3991-40EF-B039-4BBA894276BB}
inline constexpr GUID kType11AsioClsid = {
    0xc1243c5e, 0x3991, 0x40ef, {0xb0, 0x39, 0x4b, 0xba, 0x89, 0x42, 0x76, 0xbb}};
inline constexpr wchar_t kType11AsioClsidText[] = L"{C1243C5E-3991-40EF-B039-4BBA894276BB}";
inline constexpr wchar_t kSimAsioDllName[] = L"QX47SimAsio.dll";

inline constexpr wchar_t kSimAsioConfigKey[] = L"Software\\QX47Sim\\Asio";
inline constexpr wchar_t kSimAsioConfigKeyEnv[] = L"QX47_SIM_ASIO_KEY";

inline constexpr wchar_t kValInputs[] = L"Inputs";
inline constexpr wchar_t kValOutputs[] = L"Outputs";
inline constexpr wchar_t kValSampleType[] = L"SampleType";
inline constexpr wchar_t kValSampleRate[] = L"SampleRate";
inline constexpr wchar_t kValMinBufferSize[] = L"MinBufferSize";
inline constexpr wchar_t kValMaxBufferSize[] = L"MaxBufferSize";
inline constexpr wchar_t kValPreferredBufferSize[] = L"PreferredBufferSize";
inline constexpr wchar_t kValGranularity[] = L"Granularity";
inline constexpr wchar_t kValFreeRun[] = L"FreeRun";
inline constexpr wchar_t kValClockAwake[] = L"ClockAwake";
inline constexpr wchar_t kValBlockLimit[] = L"BlockLimit";
inline constexpr wchar_t kValDirectProcess[] = L"DirectProcess";
inline constexpr wchar_t kValOutputReady[] = L"OutputReady";
inline constexpr wchar_t kValSignalFrequency[] = L"SignalFrequency";
inline constexpr wchar_t kValSignalLevel[] = L"SignalLevel";
inline constexpr wchar_t kValInputWav[] = L"InputWav";
inline constexpr wchar_t kValCaptureWav[] = L"CaptureWav";
inline constexpr wchar_t kValCaptureMapping[] = L"CaptureMapping";
inline constexpr wchar_t kValCaptureFrames[] = L"CaptureFrames";
inline constexpr wchar_t kValResetAfterBlocks[] = L"ResetAfterBlocks";
inline constexpr wchar_t kValRefuseInit[] = L"RefuseInit";
inline constexpr wchar_t kValRefuseCreateBuffers[] = L"RefuseCreateBuffers";
inline constexpr wchar_t kValRefuseStart[] = L"RefuseStart";
inline constexpr wchar_t kValRefuseStop[] = L"RefuseStop";
inline constexpr wchar_t kValStopHold[] = L"StopHold";
inline constexpr wchar_t kSimAsioStopHoldGo[] = L".Go";
inline constexpr wchar_t kSimAsioStopHoldStopping[] = L".Stopping";
inline constexpr DWORD kSimAsioStopHoldMs = 60000;

// The start of the capture mapping. The frames follow at offset headerSize: interleaved, one
// column per output channel of the driver (channels the host made no buffer for stay 0), each
// sample exactly as the host wrote it (sampleType, bytesPerSample bytes, the type's byte order).
// The driver writes a block's frames first and then raises framesCaptured (interlocked), so a
// reader in another thread or process sees only complete frames. The counters are written by the
// driver only; readers use them after the driver has counted what they wait for.
struct SimAsioCaptureHeader {
    uint32_t magic;                 // kSimAsioCaptureMagic
    uint32_t headerSize;            // sizeof(SimAsioCaptureHeader)
    uint32_t channels;              // output channels of the driver
    int32_t sampleType;             // ASIOSampleType
    uint32_t bytesPerSample;
    uint32_t sampleRate;            // Hz, at start()
    uint32_t bufferSize;            // frames per block
    uint32_t capacityFrames;
    volatile uint32_t framesCaptured;
    volatile uint32_t blocksSwitched;      // buffer switches that returned since start()
    volatile uint32_t timeInfoMode;        // 1: bufferSwitchTimeInfo is used; 0: bufferSwitch
    volatile uint32_t resetRequestsSent;   // kAsioResetRequest messages sent
    volatile int32_t lastResetAnswer;      // the host's answer to the last one
    volatile uint32_t outputReadyCalls;    // since start()
    volatile uint32_t controlPanelCalls;   // since createBuffers
    volatile uint32_t streaming;           // 1 from start() until the stream thread has ended
    volatile uint32_t starts;              // start() calls while the mapping lived, across driver
                                           // instances (a host's reset loads a new one)
    uint32_t reserved[15];
};
static_assert(sizeof(SimAsioCaptureHeader) == 128);
inline constexpr uint32_t kSimAsioCaptureMagic = 0x41535851;  // "QXSA"

}  // namespace qx47sim
