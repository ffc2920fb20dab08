/*
 * Wraps one VST 2 plug-in: loads its DLL, keeps the AEffect record that the entry function
 * returns, and turns host requests into calls on that record. Load has to succeed first; until
 * then the dispatcher wrappers return 0 and the audio calls do nothing. The Eff wrappers mostly go
 * through EffDispatch and differ in which of its slots (index, value, pointer, float) carries
 * which argument. FreeLibraryAndRecord undoes Load, and it is reached through Unload from the
 * destructor, from assignment and from a new Load.
 */
#include "Effect.h"
#include "VSTHost.h"
#include "ProcessingScope.h"
#include <string.h>

CEffect::CEffect(CVSTHost* pHost)
    : m_nKind(0), m_pNotify(nullptr), m_pHost(pHost), m_pEffect(nullptr), m_bEditOpen(false), m_bNeedIdle(false),
      m_bInEditIdle(false), m_bWantEvents(false), m_bInSetProgram(false), m_bResumed(false), m_nIndex(-1),
      m_nUniqueID(0), m_nPlugInID(0), m_hModule(nullptr), m_pszDirectory(nullptr)
{
    memset(m_szPath, 0, sizeof(m_szPath));
    memset(m_szDaFileName, 0, sizeof(m_szDaFileName));
}

CEffect::CEffect() : CEffect(nullptr)
{
}

// A copy describes the same plug-in but holds neither its library nor its record: two objects
// owning one library would close and free it twice.
CEffect::CEffect(const CEffect& src) : CEffect(src.m_pHost)
{
    // The delegated constructor has already set the module and record to null and they stay that
    // way, so the copy needs its own Load before it can dispatch anything.
    m_nKind = src.m_nKind;
    m_pNotify = src.m_pNotify;
    memcpy(m_szDaFileName, src.m_szDaFileName, sizeof(m_szDaFileName));
    CopyDescription(src);
}

CEffect& CEffect::operator=(const CEffect& src)
{
    if (this != &src)
    {
        // The old plug-in goes first, while m_pHost is still the host it was loaded with, because
        // Unload does nothing when the host is null. The kind, the notify pointer and the Da file
        // name of the target are kept.
        Unload();
        m_pHost = src.m_pHost;
        CopyDescription(src);
    }
    return *this;
}

// Shared by copy construction and assignment. The flags for an open editor, a running idle call
// and a program change are reset rather than copied, since they describe calls on the source's own
// live record.
void CEffect::CopyDescription(const CEffect& src)
{
    m_nPlugInID = src.m_nPlugInID;
    memcpy(m_szPath, src.m_szPath, sizeof(m_szPath));
    m_bEditOpen = false;
    m_bNeedIdle = src.m_bNeedIdle;
    m_bInEditIdle = false;
    m_bWantEvents = src.m_bWantEvents;
    m_bInSetProgram = false;
    m_nIndex = src.m_nIndex;
    m_nUniqueID = src.m_nUniqueID;
    // Each object owns its own directory string, so the old one is freed and the source's is
    // duplicated; a null directory stays null.
    free(m_pszDirectory);
    m_pszDirectory = src.m_pszDirectory ? _strdup(src.m_pszDirectory) : nullptr;
}

CEffect::~CEffect()
{
    // By the time this runs a derived part is already destroyed, so cleanup that a derived class
    // needs belongs in its own destructor.
    CEffect::Unload();
}

// Only a C++ exception that a plug-in lets out of its entry is caught here. mingw's catch (...)
// does not catch access violations or other system exceptions (there is no structured exception
// handling under this compiler), so a plug-in that crashes in its entry still ends the program.
AEffect* CEffect::CallEntry(VstPluginMainProc pfnEntry, audioMasterCallback pfnHost)
{
    try
    {
        return pfnEntry(pfnHost);
    }
    catch (...)
    {
        // Load treats null as a failed entry and releases the library.
        return nullptr;
    }
}

// Returns true only when library, entry point, record magic and unique ID have all been accepted;
// a failure at one of these steps leaves no library or record held. A required ID of 0 accepts
// whatever ID the plug-in reports. nKind is stored even when loading fails.
bool CEffect::Load(const char* pszPath, int nKind, int nRequiredUniqueId)
{
    m_nKind = nKind;
    if (m_pHost == nullptr)
        return false;
    // Runs before the path is checked, so a refused path also ends with the previous plug-in
    // unloaded.
    Unload();
    // The path is kept in a fixed field: refuse what does not fit rather than cut it.
    if (pszPath == nullptr || strnlen(pszPath, PATH_SIZE) >= PATH_SIZE)
        return false;
    // The kind picks the callback through which the plug-in talks to the host. Kinds other than 0
    // and 1 are refused before a library is opened.
    audioMasterCallback pfnHost = nKind == 0 ? CVSTHost::AudioMasterCallback
                                  : nKind == 1 ? CVSTHost::AudioMasterCallbackForHard
                                               : nullptr;
    if (pfnHost == nullptr)
        return false;
    m_hModule = LoadLibraryA(pszPath);
    if (m_hModule == nullptr)
        return false;
    // The current entry name is tried first, then the older one that early VST plug-ins export.
    // The cast by way of void* avoids a direct conversion between unrelated function pointer
    // types.
    auto pfnEntry = (VstPluginMainProc)(void*)GetProcAddress(m_hModule, VST_ENTRY_NAME);
    if (pfnEntry == nullptr)
        pfnEntry = (VstPluginMainProc)(void*)GetProcAddress(m_hModule, VST_OLD_ENTRY_NAME);
    AEffect* pEffect = pfnEntry ? CallEntry(pfnEntry, pfnHost) : nullptr;
    // Without the magic value the memory cannot be taken as an AEffect, so effClose is not sent
    // here and only the library is released. m_pEffect is still null at this point.
    if (pEffect == nullptr || pEffect->magic != kEffectMagic)
    {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
        return false;
    }
    m_pEffect = pEffect;
    memset(m_szPath, 0, sizeof(m_szPath));
    // The length check above leaves room for the terminator.
    strcpy(m_szPath, pszPath);
    m_nUniqueID = pEffect->uniqueID;
    // The record is already held by now, so this failure goes through Unload, which sends effClose
    // before freeing the library.
    if (nRequiredUniqueId != 0 && nRequiredUniqueId != m_nUniqueID)
    {
        Unload();
        return false;
    }
    // Keeps the part before the last backslash, without the backslash: for C:\fx\a.dll the slash
    // is at offset 5 and the directory is C:\fx. A path with no backslash leaves m_pszDirectory
    // null.
    const char* pSlash = strrchr(m_szPath, '\\');
    if (pSlash != nullptr)
    {
        size_t n = (size_t)(pSlash - m_szPath);
        m_pszDirectory = (char*)malloc(n + 1);
        memcpy(m_pszDirectory, m_szPath, n);
        m_pszDirectory[n] = 0;
    }
    return true;
}

// A plug-in is suspended before it is closed, as VST 2 plug-ins expect.
void CEffect::FreeLibraryAndRecord()
{
    // The dispatcher's code lives inside the DLL, so these calls must come before FreeLibrary. For
    // a node without a library both the calls and the release are skipped, and its pointers are
    // only dropped.
    if (m_pEffect != nullptr && !IsNodeWithoutLibrary())
    {
        // The suspend call is sent only if EffMainsChanged last switched the plug-in on.
        if (m_bResumed)
            m_pEffect->dispatcher(m_pEffect, effMainsChanged, 0, 0, nullptr, 0.0f);
        m_pEffect->dispatcher(m_pEffect, effClose, 0, 0, nullptr, 0.0f);
    }
    m_bResumed = false;
    m_pEffect = nullptr;
    if (m_hModule != nullptr && !IsNodeWithoutLibrary())
        FreeLibrary(m_hModule);
    m_hModule = nullptr;
    free(m_pszDirectory);
    m_pszDirectory = nullptr;
}

// Load refuses to work without a host, and the same test here returns false with nothing released.
// With a host, a second call finds the pointers already null and does no further work.
bool CEffect::Unload()
{
    if (m_pHost == nullptr)
        return false;
    FreeLibraryAndRecord();
    return true;
}

bool CEffect::LoadBank(char*)
{
    return true;
}

bool CEffect::SaveBank(char*)
{
    return false;
}

// The common path to the plug-in's dispatcher. A result of 0 can mean that no plug-in is loaded or
// that the plug-in itself answered 0, and callers cannot tell these apart.
VstIntPtr CEffect::EffDispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (m_pEffect == nullptr)
        return 0;
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

// Uses the older VST call, which adds its result to what the output buffers already hold instead
// of overwriting them.
void CEffect::EffProcess(float** inputs, float** outputs, long frames)
{
    if (m_pEffect == nullptr || m_pEffect->process == nullptr)
        return;
    // Created after the checks, so that it spans just the plug-in call and ends when the function
    // returns.
    CProcessingScope scope;
    m_pEffect->process(m_pEffect, inputs, outputs, frames);
}

// Needs both the capability flag and the function pointer. When either is missing the output
// buffers stay as they were, so a caller must not assume they have been written.
void CEffect::EffProcessReplacing(float** inputs, float** outputs, long frames)
{
    if (m_pEffect == nullptr || !(m_pEffect->flags & effFlagsCanReplacing) || m_pEffect->processReplacing == nullptr)
        return;
    CProcessingScope scope;
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

// Follows the same rule as the float version, but with the flag and pointer for 64-bit samples.
void CEffect::EffProcessDoubleReplacing(double** inputs, double** outputs, long frames)
{
    if (m_pEffect == nullptr || !(m_pEffect->flags & effFlagsCanDoubleReplacing) ||
        m_pEffect->processDoubleReplacing == nullptr)
        return;
    CProcessingScope scope;
    m_pEffect->processDoubleReplacing(m_pEffect, inputs, outputs, frames);
}

void CEffect::EffSetParameter(long index, float value)
{
    if (m_pEffect != nullptr && m_pEffect->setParameter != nullptr)
        m_pEffect->setParameter(m_pEffect, index, value);
}

// Reads through the record's own function pointer, not the dispatcher; 0.0 also stands for a
// missing plug-in.
float CEffect::EffGetParameter(long index)
{
    if (m_pEffect == nullptr || m_pEffect->getParameter == nullptr)
        return 0.0f;
    return m_pEffect->getParameter(m_pEffect, index);
}

// --- Group 1 ---------------------------------------------------------------------------------
VstIntPtr CEffect::EffOpen() { return EffDispatch(effOpen); }
VstIntPtr CEffect::EffClose() { return EffDispatch(effClose); }
// The change is bracketed by the begin and end calls, so the plug-in can treat everything between
// them as one program change. The end call is sent even if the begin call answered 0.
void CEffect::EffSetProgram(long program)
{
    EffBeginSetProgram();
    EffDispatch(effSetProgram, 0, program);
    EffEndSetProgram();
}
VstIntPtr CEffect::EffGetProgram() { return EffDispatch(effGetProgram); }
void CEffect::EffSetProgramName(char* name) { EffDispatch(effSetProgramName, 0, 0, name); }
// The plug-in writes into the caller's buffer, here and in the other text getters. With no plug-in
// loaded the buffer is left untouched, so it should hold an empty string beforehand.
void CEffect::EffGetProgramName(char* name) { EffDispatch(effGetProgramName, 0, 0, name); }
void CEffect::EffGetParamLabel(long index, char* label) { EffDispatch(effGetParamLabel, index, 0, label); }
void CEffect::EffGetParamDisplay(long index, char* text) { EffDispatch(effGetParamDisplay, index, 0, text); }
void CEffect::EffGetParamName(long index, char* text) { EffDispatch(effGetParamName, index, 0, text); }
// --- Group 2 ---------------------------------------------------------------------------------
void CEffect::EffSetSampleRate(float rate) { EffDispatch(effSetSampleRate, 0, 0, nullptr, rate); }
void CEffect::EffSetBlockSize(long size) { EffDispatch(effSetBlockSize, 0, size); }
void CEffect::EffMainsChanged(bool on)
{
    EffDispatch(effMainsChanged, 0, on ? 1 : 0);
    // Remembered so that unloading knows whether a suspend call is due. Switching on with no
    // plug-in loaded leaves it false.
    m_bResumed = on && m_pEffect != nullptr;
}
void CEffect::EffSuspend() { EffMainsChanged(false); }
void CEffect::EffResume() { EffMainsChanged(true); }
// Scales the integer answer so that 32767 becomes 1.0; an answer of 16384 gives about 0.5.
float CEffect::EffGetVu() { return (float)EffDispatch(effGetVu) / 32767.0f; }
// The plug-in stores the address of its own rectangle in *rect, so the caller must not free it.
// With no plug-in loaded *rect is not written.
VstIntPtr CEffect::EffEditGetRect(ERect** rect) { return EffDispatch(effEditGetRect, 0, 0, rect); }
VstIntPtr CEffect::EffEditOpen(void* parent)
{
    VstIntPtr r = EffDispatch(effEditOpen, 0, 0, parent);
    // Set whatever the plug-in answers. EffEditIdle sends nothing until this flag is true.
    m_bEditOpen = true;
    return r;
}
void CEffect::EffEditClose()
{
    EffDispatch(effEditClose);
    m_bEditOpen = false;
}
// --- Group 3 ---------------------------------------------------------------------------------
void CEffect::EffEditIdle()
{
    // A plug-in may handle window messages during its idle call, and these can lead back here. The
    // second test makes such a nested call return at once instead of recursing.
    if (!m_bEditOpen || m_bInEditIdle)
        return;
    m_bInEditIdle = true;
    EffDispatch(effEditIdle);
    m_bInEditIdle = false;
}
VstIntPtr CEffect::EffIdentify() { return EffDispatch(effIdentify); }
// isPreset travels in the index slot: 1 asks for the current program, 0 for the whole bank. The
// result is the size in bytes, and *data points to memory that belongs to the plug-in.
VstIntPtr CEffect::EffGetChunk(void** data, bool isPreset) { return EffDispatch(effGetChunk, isPreset, 0, data); }
// Loading a chunk replaces program data, so it gets the same begin and end bracket as
// EffSetProgram. The value returned is the answer to effSetChunk, not to either bracket call.
VstIntPtr CEffect::EffSetChunk(void* data, long size, bool isPreset)
{
    EffBeginSetProgram();
    VstIntPtr r = EffDispatch(effSetChunk, isPreset, size, data);
    EffEndSetProgram();
    return r;
}
VstIntPtr CEffect::EffProcessEvents(VstEvents* events) { return EffDispatch(effProcessEvents, 0, 0, events); }
VstIntPtr CEffect::EffCanBeAutomated(long index) { return EffDispatch(effCanBeAutomated, index); }
VstIntPtr CEffect::EffString2Parameter(long index, char* text) { return EffDispatch(effString2Parameter, index, 0, text); }
VstIntPtr CEffect::EffGetNumProgramCategories() { return EffDispatch(effGetNumProgramCategories); }
VstIntPtr CEffect::EffGetProgramNameIndexed(long category, long program, char* text)
{
    // The program goes in the index slot and the category in the value slot, the reverse of the
    // parameter order.
    return EffDispatch(effGetProgramNameIndexed, program, category, text);
}
// --- Group 4 ---------------------------------------------------------------------------------
VstIntPtr CEffect::EffCopyProgram(long index) { return EffDispatch(effCopyProgram, index); }
// The pin goes in the index slot and the flag, as 0 or 1, in the value slot; EffConnectOutput does
// the same.
VstIntPtr CEffect::EffConnectInput(long pin, bool connected) { return EffDispatch(effConnectInput, pin, connected); }
VstIntPtr CEffect::EffConnectOutput(long pin, bool connected) { return EffDispatch(effConnectOutput, pin, connected); }
VstIntPtr CEffect::EffGetInputProperties(long pin, VstPinProperties* props)
{
    return EffDispatch(effGetInputProperties, pin, 0, props);
}
VstIntPtr CEffect::EffGetOutputProperties(long pin, VstPinProperties* props)
{
    return EffDispatch(effGetOutputProperties, pin, 0, props);
}
VstIntPtr CEffect::EffGetPlugCategory() { return EffDispatch(effGetPlugCategory); }
VstIntPtr CEffect::EffGetCurrentPosition() { return EffDispatch(effGetCurrentPosition); }
VstIntPtr CEffect::EffGetDestinationBuffer() { return EffDispatch(effGetDestinationBuffer); }
VstIntPtr CEffect::EffOfflineNotify(VstAudioFile* files, long count, bool start)
{
    // The start flag takes the index slot, as value and pointer already hold the count and the
    // file array.
    return EffDispatch(effOfflineNotify, start, count, files);
}
VstIntPtr CEffect::EffOfflinePrepare(VstOfflineTask* task, long count) { return EffDispatch(effOfflinePrepare, 0, count, task); }
VstIntPtr CEffect::EffOfflineRun(VstOfflineTask* task, long count) { return EffDispatch(effOfflineRun, 0, count, task); }
VstIntPtr CEffect::EffProcessVarIo(VstVariableIo* io) { return EffDispatch(effProcessVarIo, 0, 0, io); }
// --- Group 5 ---------------------------------------------------------------------------------
VstIntPtr CEffect::EffSetSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    // There is only one pointer slot, so the input arrangement travels as an integer in the value
    // slot and the output arrangement as the pointer.
    return EffDispatch(effSetSpeakerArrangement, 0, (VstIntPtr)input, output);
}
VstIntPtr CEffect::EffSetBlockSizeAndSampleRate(long blockSize, float rate)
{
    return EffDispatch(effSetBlockSizeAndSampleRate, 0, blockSize, nullptr, rate);
}
VstIntPtr CEffect::EffSetBypass(bool bypass) { return EffDispatch(effSetBypass, 0, bypass); }
VstIntPtr CEffect::EffGetEffectName(char* name) { return EffDispatch(effGetEffectName, 0, 0, name); }
VstIntPtr CEffect::EffGetErrorText(char* text) { return EffDispatch(effGetErrorText, 0, 0, text); }
VstIntPtr CEffect::EffGetVendorString(char* text) { return EffDispatch(effGetVendorString, 0, 0, text); }
VstIntPtr CEffect::EffGetProductString(char* text) { return EffDispatch(effGetProductString, 0, 0, text); }
VstIntPtr CEffect::EffGetVendorVersion() { return EffDispatch(effGetVendorVersion); }
VstIntPtr CEffect::EffVendorSpecific(long index, VstIntPtr value, void* ptr, float opt)
{
    // The four arguments pass through unchanged; what they mean is between the caller and the
    // particular plug-in.
    return EffDispatch(effVendorSpecific, index, value, ptr, opt);
}
// The cast drops const only because the dispatcher's pointer slot is a plain void*; the text is an
// input.
VstIntPtr CEffect::EffCanDo(const char* text) { return EffDispatch(effCanDo, 0, 0, (void*)text); }
VstIntPtr CEffect::EffGetTailSize() { return EffDispatch(effGetTailSize); }
// Sent only when m_bNeedIdle is set; otherwise the result is 0 without asking the plug-in.
VstIntPtr CEffect::EffIdle() { return m_bNeedIdle ? EffDispatch(effIdle) : 0; }
// --- Group 6 ---------------------------------------------------------------------------------
VstIntPtr CEffect::EffGetIcon() { return EffDispatch(effGetIcon); }
// The x position uses the index slot and y the value slot.
VstIntPtr CEffect::EffSetViewPosition(long x, long y) { return EffDispatch(effSetViewPosition, x, y); }
VstIntPtr CEffect::EffGetParameterProperties(long index, VstParameterProperties* props)
{
    return EffDispatch(effGetParameterProperties, index, 0, props);
}
VstIntPtr CEffect::EffKeysRequired() { return EffDispatch(effKeysRequired); }
VstIntPtr CEffect::EffGetVstVersion() { return EffDispatch(effGetVstVersion); }
// The key is spread over three slots: character in index, virtual key in value, and the modifier
// bits converted to float in opt. EffKeyUp packs them the same way.
VstIntPtr CEffect::EffKeyDown(VstKeyCode& key) { return EffDispatch(effEditKeyDown, key.character, key.virt, nullptr, key.modifier); }
VstIntPtr CEffect::EffKeyUp(VstKeyCode& key) { return EffDispatch(effEditKeyUp, key.character, key.virt, nullptr, key.modifier); }
void CEffect::EffSetKnobMode(long mode) { EffDispatch(effSetEditKnobMode, 0, mode); }
VstIntPtr CEffect::EffGetMidiProgramName(long channel, MidiProgramName* name)
{
    return EffDispatch(effGetMidiProgramName, channel, 0, name);
}
VstIntPtr CEffect::EffGetCurrentMidiProgram(long channel, MidiProgramName* name)
{
    return EffDispatch(effGetCurrentMidiProgram, channel, 0, name);
}
VstIntPtr CEffect::EffGetMidiProgramCategory(long channel, MidiProgramCategory* category)
{
    return EffDispatch(effGetMidiProgramCategory, channel, 0, category);
}
VstIntPtr CEffect::EffHasMidiProgramsChanged(long channel) { return EffDispatch(effHasMidiProgramsChanged, channel); }
VstIntPtr CEffect::EffGetMidiKeyName(long channel, MidiKeyName* key) { return EffDispatch(effGetMidiKeyName, channel, 0, key); }
// --- Group 7 ---------------------------------------------------------------------------------
bool CEffect::EffBeginSetProgram()
{
    // The flag becomes true only if the plug-in answers the begin call with something other than
    // 0, so it can stay false during a program change.
    m_bInSetProgram = EffDispatch(effBeginSetProgram) != 0;
    return m_bInSetProgram;
}
bool CEffect::EffEndSetProgram()
{
    // Cleared before the dispatch, so a callback that the plug-in makes during effEndSetProgram
    // already sees the change as finished.
    m_bInSetProgram = false;
    return EffDispatch(effEndSetProgram) != 0;
}
VstIntPtr CEffect::EffGetSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    // Packed like the setter, with the input side in the value slot; here both slots carry
    // addresses of pointers for the plug-in to fill in.
    return EffDispatch(effGetSpeakerArrangement, 0, (VstIntPtr)input, output);
}
VstIntPtr CEffect::EffSetTotalSampleToProcess(long value) { return EffDispatch(effSetTotalSampleToProcess, 0, value); }
// For shell plug-ins, which hold several effects in one library: each call writes one name and
// returns its ID, and 0 ends the listing.
VstIntPtr CEffect::EffGetNextShellPlugin(char* name) { return EffDispatch(effShellGetNextPlugin, 0, 0, name); }
VstIntPtr CEffect::EffStartProcess() { return EffDispatch(effStartProcess); }
VstIntPtr CEffect::EffStopProcess() { return EffDispatch(effStopProcess); }
VstIntPtr CEffect::EffSetPanLaw(long type, float gain) { return EffDispatch(effSetPanLaw, 0, type, nullptr, gain); }
VstIntPtr CEffect::EffBeginLoadBank(VstPatchChunkInfo* info) { return EffDispatch(effBeginLoadBank, 0, 0, info); }
VstIntPtr CEffect::EffBeginLoadProgram(VstPatchChunkInfo* info) { return EffDispatch(effBeginLoadProgram, 0, 0, info); }
VstIntPtr CEffect::EffSetProcessPrecision(long precision) { return EffDispatch(effSetProcessPrecision, 0, precision); }
VstIntPtr CEffect::EffGetNumMidiInputChannels() { return EffDispatch(effGetNumMidiInputChannels); }
VstIntPtr CEffect::EffGetNumMidiOutputChannels() { return EffDispatch(effGetNumMidiOutputChannels); }

// Returns the ID kept from the last Load or copy. It needs no live record, and unloading does not
// reset it.
long CEffect::OnGetUniqueId() { return m_nUniqueID; }
// The string belongs to this object and is freed on Unload, so callers should not keep the
// pointer. It is null when the path had no backslash.
const char* CEffect::OnGetDirectory() { return m_pszDirectory; }
// This method and the four after it give fixed answers: the resize is ignored, and false or null
// says that the request was not carried out.
void CEffect::OnSizeEditorWindow(long, long) {}
bool CEffect::OnUpdateDisplay() { return false; }
void* CEffect::OnOpenWindow(VstWindow*) { return nullptr; }
bool CEffect::OnCloseWindow(VstWindow*) { return false; }
bool CEffect::OnIoChanged() { return false; }
// Reports the record's full parameter count, without asking effCanBeAutomated for each one.
long CEffect::OnGetNumAutomatableParameters() { return m_pEffect ? m_pEffect->numParams : 0; }
