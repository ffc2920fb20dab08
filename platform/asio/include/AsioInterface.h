// AsioInterface.h - the binary interface between an ASIO host and an ASIO driver.
//
// An ASIO driver is an in-process COM server listed under HKLM "software\asio\<driver name>" with
// the values "clsid" (the class id as text) and "description". A host converts the class id text
// with CLSIDFromString and creates the driver with CoCreateInstance(clsid, nullptr,
// CLSCTX_INPROC_SERVER, clsid, &p): the class id doubles as the interface id, because the driver
// interface has no id of its own. Everything here must match the drivers that exist in the field,
// which are built with Microsoft's compiler, so the layout and the calling conventions are fixed:
//
// Calling conventions
//   - IASIO's own methods are ordinary C++ member functions of that compiler: __thiscall on 32-bit
//     x86 (this in ECX, arguments on the stack, callee pops). g++ on i686 mingw uses thiscall for
//     member functions by default too, but we say so explicitly (QX47_ASIO_CALL) so a change of
//     compiler default can never break real drivers. The IUnknown part stays __stdcall (COM).
//   - The host's callbacks in ASIOCallbacks are plain __cdecl functions.
//   - On x86_64 there is only the one Windows x64 convention; the keywords are ignored there.
//
// Packing
//   The records are laid out with 4-byte packing, as the drivers' compiler lays them out on both
//   32-bit and 64-bit Windows. It matters where a double or a pointer follows a 4-byte field or
//   ends a record: ASIOTime is 148 bytes with 4-byte packing (152 with natural alignment on x64),
//   ASIODriverInfo is 172 bytes on x64 (176 natural). The static_asserts at the end pin every size
//   and offset for both targets.
//
// Integer widths
//   The interface's integers are Windows "long", 32 bits on both targets; they are declared as
//   int32_t/uint32_t here so the width is explicit. ASIOSamples and ASIOTimeStamp are 64-bit values
//   carried as two 32-bit halves, high half first.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>
#include <unknwn.h>

#if defined(__i386__) || defined(_M_IX86)
#define QX47_ASIO_CALL __thiscall
#else
#define QX47_ASIO_CALL
#endif
#define QX47_ASIO_CALLBACK __cdecl

typedef int32_t ASIOBool;
enum : ASIOBool { ASIOFalse = 0, ASIOTrue = 1 };

typedef int32_t ASIOError;
enum : ASIOError {
    ASE_OK = 0,                     // the operation succeeded
    ASE_SUCCESS = 0x3f4847a0,       // future(): the selector is supported and was carried out
    ASE_NotPresent = -1000,         // no driver, no hardware, or the operation is not supported
    ASE_HWMalfunction = -999,       // the hardware failed
    ASE_InvalidParameter = -998,    // an argument is out of range
    ASE_InvalidMode = -997,         // the call is not allowed in the driver's present state
    ASE_SPNotAdvancing = -996,      // the sample position does not move (not streaming)
    ASE_NoClock = -995,             // no clock for this sample rate
    ASE_NoMemory = -994             // buffers could not be allocated
};

typedef double ASIOSampleRate;      // samples per second

#pragma pack(push, 4)

// A 64-bit count of samples since start(), as two 32-bit halves: value = hi * 2^32 + lo.
struct ASIOSamples {
    uint32_t hi;
    uint32_t lo;
};

// A 64-bit system time in nanoseconds, as two 32-bit halves: value = hi * 2^32 + lo.
struct ASIOTimeStamp {
    uint32_t hi;
    uint32_t lo;
};

typedef int32_t ASIOSampleType;
enum : ASIOSampleType {
    ASIOSTInt16MSB = 0,
    ASIOSTInt24MSB = 1,             // packed 3 bytes
    ASIOSTInt32MSB = 2,
    ASIOSTFloat32MSB = 3,           // IEEE 754 single
    ASIOSTFloat64MSB = 4,           // IEEE 754 double
    // 32-bit containers holding fewer significant bits, right-aligned and sign-extended
    ASIOSTInt32MSB16 = 8,
    ASIOSTInt32MSB18 = 9,
    ASIOSTInt32MSB20 = 10,
    ASIOSTInt32MSB24 = 11,

    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,            // packed 3 bytes
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTFloat64LSB = 20,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,

    // one-bit stream formats, 8 samples per byte
    ASIOSTDSDInt8LSB1 = 32,
    ASIOSTDSDInt8MSB1 = 33,
    ASIOSTDSDInt8NER8 = 40,

    ASIOSTLastEntry
};

// Host-side record filled by the host's own init wrapper (the driver never sees it).
struct ASIODriverInfo {
    int32_t asioVersion;            // the host's interface version (2)
    int32_t driverVersion;
    char name[32];
    char errorMessage[124];
    void* sysRef;                   // the window handle given to IASIO::init
};

struct ASIOClockSource {
    int32_t index;                  // the number to pass to setClockSource
    int32_t associatedChannel;      // -1: not tied to a channel
    int32_t associatedGroup;        // -1: not tied to a channel group
    ASIOBool isCurrentSource;
    char name[32];
};

struct ASIOChannelInfo {
    int32_t channel;                // in: channel number
    ASIOBool isInput;               // in: input or output
    ASIOBool isActive;              // out: a buffer was created for the channel
    int32_t channelGroup;
    ASIOSampleType type;
    char name[32];
};

struct ASIOBufferInfo {
    ASIOBool isInput;               // in
    int32_t channelNum;             // in
    void* buffers[2];               // out: the two halves of the double buffer
};

// AsioTimeInfo::flags
enum : uint32_t {
    kSystemTimeValid = 1,
    kSamplePositionValid = 1 << 1,
    kSampleRateValid = 1 << 2,
    kSpeedValid = 1 << 3,
    kSampleRateChanged = 1 << 4,
    kClockSourceChanged = 1 << 5
};

struct AsioTimeInfo {
    double speed;                   // 1.0 is normal speed
    ASIOTimeStamp systemTime;       // system time of the first sample of the block, ns
    ASIOSamples samplePosition;     // position of the first sample of the block
    ASIOSampleRate sampleRate;
    uint32_t flags;
    char reserved[12];
};

// ASIOTimeCode::flags
enum : uint32_t {
    kTcValid = 1,
    kTcRunning = 1 << 1,
    kTcReverse = 1 << 2,
    kTcOnspeed = 1 << 3,
    kTcStill = 1 << 4,
    kTcSpeedValid = 1 << 8
};

struct ASIOTimeCode {
    double speed;
    ASIOSamples timeCodeSamples;
    uint32_t flags;
    char future[64];
};

struct ASIOTime {
    int32_t reserved[4];
    AsioTimeInfo timeInfo;
    ASIOTimeCode timeCode;
};

// The host's callbacks, all called on the driver's thread. None has a user pointer, so a host
// reaches its own object through a process-wide pointer (only one driver is open per process).
struct ASIOCallbacks {
    // Process the given buffer half. directProcess: the host should process now, on this thread.
    void (QX47_ASIO_CALLBACK* bufferSwitch)(int32_t doubleBufferIndex, ASIOBool directProcess);
    void (QX47_ASIO_CALLBACK* sampleRateDidChange)(ASIOSampleRate sRate);
    int32_t (QX47_ASIO_CALLBACK* asioMessage)(int32_t selector, int32_t value, void* message,
                                              double* opt);
    // Used instead of bufferSwitch when the host answers kAsioSupportsTimeInfo with 1.
    ASIOTime* (QX47_ASIO_CALLBACK* bufferSwitchTimeInfo)(ASIOTime* params, int32_t doubleBufferIndex,
                                                        ASIOBool directProcess);
};

#pragma pack(pop)

// Selectors of ASIOCallbacks::asioMessage.
enum : int32_t {
    kAsioSelectorSupported = 1,     // value: a selector; answer 1 when the host handles it
    kAsioEngineVersion,             // answer the host's interface version (2)
    kAsioResetRequest,              // the driver wants to be closed and opened again
    kAsioBufferSizeChange,          // value: the new buffer size; answer 1 when handled
    kAsioResyncRequest,             // the driver lost samples; the host should resynchronise
    kAsioLatenciesChanged,          // the host should call getLatencies again
    kAsioSupportsTimeInfo,          // answer 1 when the host wants bufferSwitchTimeInfo
    kAsioSupportsTimeCode,          // answer 1 when the host reads time code
    kAsioMMCCommand,                // value: an MMC command; message: its data
    kAsioSupportsInputMonitor,
    kAsioSupportsInputGain,
    kAsioSupportsInputMeter,
    kAsioSupportsOutputGain,
    kAsioSupportsOutputMeter,
    kAsioOverload,                  // the driver detected an overload

    kAsioNumMessageSelectors
};

// Selectors of IASIO::future; a supported selector answers ASE_SUCCESS.
enum : int32_t {
    kAsioEnableTimeCodeRead = 1,
    kAsioDisableTimeCodeRead,
    kAsioSetInputMonitor,
    kAsioTransport,
    kAsioSetInputGain,
    kAsioGetInputMeter,
    kAsioSetOutputGain,
    kAsioGetOutputMeter,
    kAsioCanInputMonitor,
    kAsioCanTimeInfo,
    kAsioCanTimeCode,
    kAsioCanTransport,
    kAsioCanInputGain,
    kAsioCanInputMeter,
    kAsioCanOutputGain,
    kAsioCanOutputMeter,
    kAsioOptionalOne
};

// The driver object. Vtable order after IUnknown is part of the binary interface.
struct IASIO : public IUnknown {
    virtual ASIOBool QX47_ASIO_CALL init(void* sysHandle) = 0;
    virtual void QX47_ASIO_CALL getDriverName(char* name) = 0;          // at most 32 bytes
    virtual int32_t QX47_ASIO_CALL getDriverVersion() = 0;
    virtual void QX47_ASIO_CALL getErrorMessage(char* string) = 0;      // at most 124 bytes
    virtual ASIOError QX47_ASIO_CALL start() = 0;
    virtual ASIOError QX47_ASIO_CALL stop() = 0;
    virtual ASIOError QX47_ASIO_CALL getChannels(int32_t* numInputChannels,
                                                 int32_t* numOutputChannels) = 0;
    virtual ASIOError QX47_ASIO_CALL getLatencies(int32_t* inputLatency, int32_t* outputLatency) = 0;
    virtual ASIOError QX47_ASIO_CALL getBufferSize(int32_t* minSize, int32_t* maxSize,
                                                   int32_t* preferredSize, int32_t* granularity) = 0;
    virtual ASIOError QX47_ASIO_CALL canSampleRate(ASIOSampleRate sampleRate) = 0;
    virtual ASIOError QX47_ASIO_CALL getSampleRate(ASIOSampleRate* sampleRate) = 0;
    virtual ASIOError QX47_ASIO_CALL setSampleRate(ASIOSampleRate sampleRate) = 0;
    virtual ASIOError QX47_ASIO_CALL getClockSources(ASIOClockSource* clocks, int32_t* numSources) = 0;
    virtual ASIOError QX47_ASIO_CALL setClockSource(int32_t reference) = 0;
    virtual ASIOError QX47_ASIO_CALL getSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp) = 0;
    virtual ASIOError QX47_ASIO_CALL getChannelInfo(ASIOChannelInfo* info) = 0;
    virtual ASIOError QX47_ASIO_CALL createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels,
                                                   int32_t bufferSize, ASIOCallbacks* callbacks) = 0;
    virtual ASIOError QX47_ASIO_CALL disposeBuffers() = 0;
    virtual ASIOError QX47_ASIO_CALL controlPanel() = 0;
    virtual ASIOError QX47_ASIO_CALL future(int32_t selector, void* opt) = 0;
    virtual ASIOError QX47_ASIO_CALL outputReady() = 0;
};

// ---- layout checks (4-byte packing; pointers 4 bytes on x86, 8 on x86_64) -------------------
static_assert(sizeof(ASIOBool) == 4 && sizeof(ASIOError) == 4 && sizeof(ASIOSampleType) == 4);
static_assert(sizeof(ASIOSampleRate) == 8);
static_assert(sizeof(ASIOSamples) == 8 && offsetof(ASIOSamples, lo) == 4);
static_assert(sizeof(ASIOTimeStamp) == 8 && offsetof(ASIOTimeStamp, lo) == 4);
static_assert(sizeof(ASIOClockSource) == 48 && offsetof(ASIOClockSource, name) == 16);
static_assert(sizeof(ASIOChannelInfo) == 52 && offsetof(ASIOChannelInfo, type) == 16 &&
              offsetof(ASIOChannelInfo, name) == 20);
static_assert(offsetof(AsioTimeInfo, systemTime) == 8 && offsetof(AsioTimeInfo, samplePosition) == 16 &&
              offsetof(AsioTimeInfo, sampleRate) == 24 && offsetof(AsioTimeInfo, flags) == 32 &&
              sizeof(AsioTimeInfo) == 48);
static_assert(offsetof(ASIOTimeCode, timeCodeSamples) == 8 && offsetof(ASIOTimeCode, flags) == 16 &&
              offsetof(ASIOTimeCode, future) == 20 && sizeof(ASIOTimeCode) == 84);
static_assert(offsetof(ASIOTime, timeInfo) == 16 && offsetof(ASIOTime, timeCode) == 64 &&
              sizeof(ASIOTime) == 148);
static_assert(offsetof(ASIODriverInfo, name) == 8 && offsetof(ASIODriverInfo, errorMessage) == 40 &&
              offsetof(ASIODriverInfo, sysRef) == 164);
static_assert(offsetof(ASIOBufferInfo, channelNum) == 4 && offsetof(ASIOBufferInfo, buffers) == 8);
#if defined(_WIN64)
static_assert(sizeof(void*) == 8);
static_assert(sizeof(ASIODriverInfo) == 172);
static_assert(sizeof(ASIOBufferInfo) == 24);
static_assert(sizeof(ASIOCallbacks) == 32 && offsetof(ASIOCallbacks, bufferSwitchTimeInfo) == 24);
#else
static_assert(sizeof(void*) == 4);
static_assert(sizeof(ASIODriverInfo) == 168);
static_assert(sizeof(ASIOBufferInfo) == 16);
static_assert(sizeof(ASIOCallbacks) == 16 && offsetof(ASIOCallbacks, bufferSwitchTimeInfo) == 12);
#endif
