// The VST 2 plug-in binary interface, as the suite's hosts and plug-ins use it.
//
// Both sides meet only through this memory layout and these numbers: a host loads a plug-in
// library, calls its entry function with the host callback and gets back an AEffect; after that
// every request travels through the AEffect's function pointers (host to plug-in) and the host
// callback (plug-in to host). Real third-party plug-ins are built for exactly this layout, so it
// must match them on both targets: all integers are fixed-width except the pointer-sized
// VstIntPtr, the structures keep 8-byte packing (which is the natural alignment of every member
// on both i686 and x86_64), and every function pointer is __cdecl. The static_asserts at the end
// pin every size and offset that crosses the boundary.
//
// Only what the suite uses is declared. Records that the host merely passes through to a plug-in
// (offline tasks, variable-IO, MIDI program names) are left incomplete on purpose: nothing here
// reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

typedef int16_t VstInt16;
typedef int32_t VstInt32;
typedef int64_t VstInt64;
typedef intptr_t VstIntPtr;

struct AEffect;

// --- Function pointer types -----------------------------------------------------------------------

// Plug-in to host. `value` and the result are pointer-sized: hosts hand back addresses through them
// (the time record, the plug-in's directory).
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                    VstIntPtr value, void* ptr, float opt);

// Host to plug-in.
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// The library's entry function. Current plug-ins export it as "VSTPluginMain"; older ones only as
// "main". Both have this signature; a null result means the plug-in refused to start.
typedef AEffect*(VSTCALLBACK* VstPluginMainProc)(audioMasterCallback host);

#define VST_ENTRY_NAME "VSTPluginMain"
#define VST_OLD_ENTRY_NAME "main"

// --- AEffect ------------------------------------------------------------------------------------

// 'VstP' as a four-character constant.
constexpr VstInt32 kEffectMagic = 0x56737450;

enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

#pragma pack(push, 8)

struct AEffect {
    VstInt32 magic;  // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating: adds into the outputs
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;  // VstAEffectFlags
    VstIntPtr resvd1;  // reserved for the host; 0
    VstIntPtr resvd2;  // reserved for the host; 0
    VstInt32 initialDelay;  // latency in samples
    VstInt32 realQualities;  // unused, 0
    VstInt32 offQualities;  // unused, 0
    float ioRatio;  // unused, 0
    void* object;  // the plug-in's own object
    void* user;  // free for the plug-in (the KX plug-ins put their DSP code record here)
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;  // overwrites the outputs
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];  // zero
};

// --- Dispatcher opcodes (host to plug-in) ---------------------------------------------------------

enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose = 1,  // the plug-in frees itself; the AEffect is gone afterwards
    effSetProgram = 2,  // value: program
    effGetProgram = 3,
    effSetProgramName = 4,  // ptr: char[24]
    effGetProgramName = 5,  // ptr: char[24]
    effGetParamLabel = 6,  // index: parameter, ptr: char[8]
    effGetParamDisplay = 7,  // index: parameter, ptr: char[8]
    effGetParamName = 8,  // index: parameter, ptr: char[8]
    effGetVu = 9,
    effSetSampleRate = 10,  // opt: rate
    effSetBlockSize = 11,  // value: maximum frames per process call
    effMainsChanged = 12,  // value: 1 resume, 0 suspend
    effEditGetRect = 13,  // ptr: ERect** receiving the editor's rectangle
    effEditOpen = 14,  // ptr: parent window
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,  // index: 1 program, 0 bank; ptr: void** receiving the data; result: size
    effSetChunk = 24,  // index: 1 program, 0 bank; value: size; ptr: data
    effProcessEvents = 25,  // ptr: VstEvents*
    effCanBeAutomated = 26,  // index: parameter
    effString2Parameter = 27,  // index: parameter, ptr: text
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,  // index: program, value: category, ptr: char[24]
    effCopyProgram = 30,
    effConnectInput = 31,  // index: pin, value: connected
    effConnectOutput = 32,  // index: pin, value: connected
    effGetInputProperties = 33,  // index: pin, ptr: VstPinProperties*
    effGetOutputProperties = 34,  // index: pin, ptr: VstPinProperties*
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,  // index: start, value: count, ptr: VstAudioFile*
    effOfflinePrepare = 39,  // value: count, ptr: VstOfflineTask*
    effOfflineRun = 40,  // value: count, ptr: VstOfflineTask*
    effProcessVarIo = 41,  // ptr: VstVariableIo*
    effSetSpeakerArrangement = 42,  // value: input VstSpeakerArrangement*, ptr: output one
    effSetBlockSizeAndSampleRate = 43,  // value: block size, opt: rate
    effSetBypass = 44,  // value: on
    effGetEffectName = 45,  // ptr: char[32]
    effGetErrorText = 46,  // ptr: char[256]
    effGetVendorString = 47,  // ptr: char[64]
    effGetProductString = 48,  // ptr: char[64]
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,  // ptr: query text; result 1 yes, -1 no, 0 don't know
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,  // index: x, value: y
    effGetParameterProperties = 56,  // index: parameter, ptr: VstParameterProperties*
    effKeysRequired = 57,
    effGetVstVersion = 58,  // result: 2400 for a 2.4 plug-in
    effEditKeyDown = 59,  // index: character, value: virtual key, opt: modifiers
    effEditKeyUp = 60,  // index: character, value: virtual key, opt: modifiers
    effSetEditKnobMode = 61,  // value: mode
    effGetMidiProgramName = 62,  // index: channel, ptr: MidiProgramName*
    effGetCurrentMidiProgram = 63,  // index: channel, ptr: MidiProgramName*
    effGetMidiProgramCategory = 64,  // index: channel, ptr: MidiProgramCategory*
    effHasMidiProgramsChanged = 65,  // index: channel
    effGetMidiKeyName = 66,  // index: channel, ptr: MidiKeyName*
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,  // value: VstSpeakerArrangement** input, ptr: ** output
    effShellGetNextPlugin = 70,  // ptr: char[64] name; result: next unique id, 0 at the end
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,  // value: frames
    effSetPanLaw = 74,  // value: law type, opt: gain
    effBeginLoadBank = 75,  // ptr: VstPatchChunkInfo*
    effBeginLoadProgram = 76,  // ptr: VstPatchChunkInfo*
    effSetProcessPrecision = 77,  // value: 0 single, 1 double
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// --- Host callback opcodes (plug-in to host) ------------------------------------------------------

enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,  // index: parameter, opt: value
    audioMasterVersion = 1,  // result: host's VST version, e.g. 2400
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,  // index: pin, value: 0 input, 1 output; result 0 = connected
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,  // value: VstTimeInfoFlags wanted; result: VstTimeInfo* or 0
    audioMasterProcessEvents = 8,  // ptr: VstEvents*
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,  // index: width, value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,  // ptr: char[64]
    audioMasterGetProductString = 33,  // ptr: char[64]
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,  // ptr: query text
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,  // ptr: VstWindow*
    audioMasterCloseWindow = 40,  // ptr: VstWindow*
    audioMasterGetDirectory = 41,  // result: char* or 0
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,  // index: parameter
    audioMasterEndEdit = 44,  // index: parameter
    audioMasterOpenFileSelector = 45,  // ptr: VstFileSelect*
    audioMasterCloseFileSelector = 46,  // ptr: VstFileSelect*
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49,
};

// The last audioMaster opcode a VST 2.4 host knows.
constexpr VstInt32 kAudioMasterLastOpcode = audioMasterGetInputSpeakerArrangement;

// --- Editor rectangle -----------------------------------------------------------------------------

struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// --- Time information ---------------------------------------------------------------------------

enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// SMPTE frame-rate codes of VstTimeInfo::smpteFrameRate.
enum VstSmpteFrameRate : VstInt32 {
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

struct VstTimeInfo {
    double samplePos;  // current position in samples
    double sampleRate;
    double nanoSeconds;  // system time
    double ppqPos;  // position in quarter notes
    double tempo;  // beats per minute
    double barStartPos;  // quarter-note position of the last bar start
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;  // in 1/80 of a frame
    VstInt32 smpteFrameRate;  // VstSmpteFrameRate
    VstInt32 samplesToNextClock;  // MIDI clock, 24 per quarter note
    VstInt32 flags;  // VstTimeInfoFlags
};

// --- Events -------------------------------------------------------------------------------------

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

enum VstMidiEventFlags : VstInt32 {
    kVstMidiEventIsRealtime = 1,
};

// The common head of every event; `byteSize` counts the bytes after the first two fields.
struct VstEvent {
    VstInt32 type;  // VstEventTypes
    VstInt32 byteSize;
    VstInt32 deltaFrames;  // offset into the current block
    VstInt32 flags;
    char data[16];
};

struct VstMidiEvent {
    VstInt32 type;  // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;  // VstMidiEventFlags
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];  // status and up to two data bytes, then 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    VstInt32 type;  // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// A list of events; `events` really has numEvents entries (the record is allocated larger).
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// --- Pins, speakers and parameters ---------------------------------------------------------------

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// Speaker arrangement codes used in VstPinProperties::arrangementType and VstSpeakerArrangement.
enum VstSpeakerArrangementType : VstInt32 {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

struct VstPinProperties {
    char label[64];
    VstInt32 flags;  // VstPinPropertiesFlags
    VstInt32 arrangementType;  // VstSpeakerArrangementType
    char shortLabel[8];
    char future[48];
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

struct VstSpeakerArrangement {
    VstInt32 type;  // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];  // really numChannels entries
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};

// --- Keys, windows and file selection ------------------------------------------------------------

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;  // virtual key code
    unsigned char modifier;  // modifier keys
};

// A window a plug-in asks its host to open (audioMasterOpenWindow) or close.
struct VstWindow {
    char title[128];
    VstInt16 xPos;
    VstInt16 yPos;
    VstInt16 width;
    VstInt16 height;
    VstInt16 style;
    void* parent;
    void* userHandle;
    void* winHandle;  // the window's handle (HWND)
    char future[104];
};

enum VstFileSelectCommand : VstInt32 {
    kVstFileLoad = 0,
    kVstFileSave = 1,
    kVstMultipleFilesLoad = 2,
    kVstDirectorySelect = 3,
};

struct VstFileType {
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};

struct VstFileSelect {
    VstInt32 command;  // VstFileSelectCommand
    VstInt32 type;
    VstInt32 macCreator;
    VstInt32 nbFileTypes;
    VstFileType* fileTypes;
    char title[1024];
    char* initialPath;
    char* returnPath;  // selected path; allocated by the host when `reserved` is 1
    VstInt32 sizeReturnPath;
    char** returnMultiplePaths;
    VstInt32 nbReturnPaths;
    VstIntPtr reserved;  // host's own: 1 when the host allocated `returnPath`
    char future[116];
};

#pragma pack(pop)

// Records that hosts only pass through to the plug-in; nothing in the suite looks inside them.
struct VstOfflineTask;
struct VstAudioFile;
struct VstVariableIo;
struct VstPatchChunkInfo;
struct MidiProgramName;
struct MidiProgramCategory;
struct MidiKeyName;

// --- Layout checks: these numbers are what compiled plug-ins expect --------------------------------

static_assert(sizeof(VstInt32) == 4 && sizeof(VstInt16) == 2 && sizeof(float) == 4 && sizeof(double) == 8);
static_assert(sizeof(VstIntPtr) == sizeof(void*));

#if defined(_WIN64)
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40);
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstWindow) == 272);
static_assert(offsetof(VstWindow, parent) == 144);
static_assert(offsetof(VstWindow, userHandle) == 152);
static_assert(offsetof(VstWindow, winHandle) == 160);
static_assert(offsetof(VstWindow, future) == 168);
static_assert(offsetof(VstFileSelect, fileTypes) == 16);
static_assert(offsetof(VstFileSelect, title) == 24);
static_assert(offsetof(VstFileSelect, initialPath) == 1048);
static_assert(offsetof(VstFileSelect, returnPath) == 1056);
static_assert(offsetof(VstFileSelect, sizeReturnPath) == 1064);
static_assert(offsetof(VstFileSelect, returnMultiplePaths) == 1072);
static_assert(offsetof(VstFileSelect, nbReturnPaths) == 1080);
static_assert(offsetof(VstFileSelect, reserved) == 1088);
static_assert(offsetof(VstFileSelect, future) == 1096);
static_assert(sizeof(VstFileSelect) == 1216);
#else
static_assert(sizeof(AEffect) == 144);
static_assert(offsetof(AEffect, dispatcher) == 4);
static_assert(offsetof(AEffect, process) == 8);
static_assert(offsetof(AEffect, setParameter) == 12);
static_assert(offsetof(AEffect, getParameter) == 16);
static_assert(offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, numParams) == 24);
static_assert(offsetof(AEffect, numInputs) == 28);
static_assert(offsetof(AEffect, numOutputs) == 32);
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, resvd1) == 40);
static_assert(offsetof(AEffect, resvd2) == 44);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, realQualities) == 52);
static_assert(offsetof(AEffect, offQualities) == 56);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, processDoubleReplacing) == 84);
static_assert(offsetof(AEffect, future) == 88);
static_assert(sizeof(VstMidiSysexEvent) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 20);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 24);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 28);
static_assert(sizeof(VstEvents) == 16);
static_assert(offsetof(VstEvents, reserved) == 4);
static_assert(offsetof(VstEvents, events) == 8);
static_assert(sizeof(VstWindow) == 256);
static_assert(offsetof(VstWindow, parent) == 140);
static_assert(offsetof(VstWindow, userHandle) == 144);
static_assert(offsetof(VstWindow, winHandle) == 148);
static_assert(offsetof(VstWindow, future) == 152);
static_assert(offsetof(VstFileSelect, fileTypes) == 16);
static_assert(offsetof(VstFileSelect, title) == 20);
static_assert(offsetof(VstFileSelect, initialPath) == 1044);
static_assert(offsetof(VstFileSelect, returnPath) == 1048);
static_assert(offsetof(VstFileSelect, sizeReturnPath) == 1052);
static_assert(offsetof(VstFileSelect, returnMultiplePaths) == 1056);
static_assert(offsetof(VstFileSelect, nbReturnPaths) == 1060);
static_assert(offsetof(VstFileSelect, reserved) == 1064);
static_assert(offsetof(VstFileSelect, future) == 1068);
static_assert(sizeof(VstFileSelect) == 1184);
#endif

// The same on both targets.
static_assert(offsetof(AEffect, magic) == 0);
static_assert(sizeof(((AEffect*)nullptr)->future) == 56);

static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6);

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);

static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);

static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);

static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);

static_assert(sizeof(VstKeyCode) == 8);
static_assert(offsetof(VstKeyCode, virt) == 4 && offsetof(VstKeyCode, modifier) == 5);
static_assert(offsetof(VstWindow, xPos) == 128 && offsetof(VstWindow, style) == 136);
static_assert(sizeof(VstFileType) == 408);
