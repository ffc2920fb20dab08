/*
 * Loads VST 2 plug-ins into an ordered node list, passes settings and audio on to them and answers
 * the calls they make back. Such a call enters through one of two static callbacks; Route turns
 * the caller into a host and an index, and OnAudioMasterCallback passes it by opcode to a handler,
 * which often fetches the effect again with GetAt. A plug-in may call while it is still loading
 * and not yet listed, so LoadAsLoading publishes the loading host and effect beforehand, and
 * LOADING_INDEX stands for that effect.
 */
#include "VSTHost.h"
#include "SmpEffect.h"
#include "KxRecordReader.h"
#include "IVSTHostNotify.h"
#include "LinkDeal.h"
#include "ProcessingScope.h"
#include <math.h>
#include <string.h>
#include <vector>

// The hosts the two static callbacks turn to first, this one for kind 0 and m_pgHardHost for kind
// 1. They stay null until RegisterAsGraphHost runs and are cleared when that host is destroyed.
CVSTHost* CVSTHost::m_pgHost = nullptr;
CVSTHost* CVSTHost::m_pgHardHost = nullptr;
int (*CVSTHost::fnSetParamNotify)(CSmpEffect*, int, float) = nullptr;
int (*CVSTHost::fnGetRealRegValue)(CSmpEffect*, int, int) = nullptr;
// Indexed by kind: the host that is inside LoadAsLoading for kind 0 or 1, null while no load of
// that kind runs.
CVSTHost* CVSTHost::s_pLoadingHost[2] = {nullptr, nullptr};
const char* const CVSTHost::HOST_VENDOR_STRING = "Mirvok";

static const int DSP_LOADER_UNIQUE_ID = 100000;
// Block size for the first resume and suspend in OpenNewPlugin, before the host's own size is
// applied.
static const long CHECK_BLOCK_SIZE = 11025;

CVSTHost::CVSTHost()
{
    Init(0, true);
}

CVSTHost::CVSTHost(int nKind)
{
    // Other kinds than 0 get no buffers here: their m_pEmptyBuffer entries are null, which free in
    // the destructor accepts.
    Init(nKind, nKind == 0);
}

void CVSTHost::Init(int nKind, bool bEmptyBuffers)
{
    m_pLinkDeal = new CLinkDeal;
    m_nKind = nKind;
    // The loop variable is a reference, so the member pointers themselves are set. calloc fills
    // the samples with zeros, and its memory has to go back through free, not delete.
    for (float*& buffer : m_pEmptyBuffer)
        buffer = bEmptyBuffers ? (float*)calloc(EMPTY_BUFFER_SAMPLES, sizeof(float)) : nullptr;
    // Clearing the whole structure also sets samplePos and the flags to 0. The fields set next
    // need other starting values; sampleRate, for one, is a divisor in CalcTimeInfo.
    memset(&m_TimeInfo, 0, sizeof(m_TimeInfo));
    m_TimeInfo.sampleRate = 44100.0;
    m_TimeInfo.tempo = 120.0;
    m_TimeInfo.timeSigNumerator = 4;
    m_TimeInfo.timeSigDenominator = 4;
    m_TimeInfo.smpteFrameRate = kVstSmpte25fps;
    // Has to equal m_TimeInfo.sampleRate: SetSampleRate returns early when the requested rate
    // equals this field, so it would leave a difference between the two standing.
    m_fSampleRate = 44100.0f;
    m_lBlockSize = 1024;
    m_pLoadingEffect = nullptr;
    m_pNotify = nullptr;
}

CVSTHost::~CVSTHost()
{
    // The list is emptied first, while m_pLinkDeal and the buffers still exist.
    RemoveAll();
    delete m_pLinkDeal;
    m_pLinkDeal = nullptr;
    for (float*& buffer : m_pEmptyBuffer)
    {
        free(buffer);
        buffer = nullptr;
    }
    // The static pointers outlive the object. One left pointing here would make Route call a
    // destroyed host on the next plug-in callback.
    if (m_pgHost == this)
        m_pgHost = nullptr;
    if (m_pgHardHost == this)
        m_pgHardHost = nullptr;
    for (CVSTHost*& host : s_pLoadingHost)
        if (host == this)
            host = nullptr;
}

// The host registered last for a kind replaces the one before it. Any kind other than 0 and 1
// registers nothing.
void CVSTHost::RegisterAsGraphHost()
{
    if (m_nKind == 0)
        m_pgHost = this;
    else if (m_nKind == 1)
        m_pgHardHost = this;
}

// Makes a plain CEffect, which is enough for LoadPluginUseInCheck. LoadPlugin needs a CSmpEffect
// and gives up on an effect created here.
CEffect* CVSTHost::CreateEffect()
{
    return new CEffect(this);
}

// Runs the load with this host and effect published, because the plug-in's entry function may
// already call the host before Load returns. Search and GetAt then reach the effect through
// LOADING_INDEX.
bool CVSTHost::LoadAsLoading(CEffect* pEffect, const char* pszPath, int nRequiredUniqueId)
{
    // s_pLoadingHost has two entries only, so a host of another kind must not index it.
    const bool bKnownKind = m_nKind == 0 || m_nKind == 1;
    // The previous host is put back after the load, so a load started by a second host of the same
    // kind while the first is loading does not end the first one's entry.
    CVSTHost* pPrevious = bKnownKind ? s_pLoadingHost[m_nKind] : nullptr;
    if (bKnownKind)
        s_pLoadingHost[m_nKind] = this;
    m_pLoadingEffect = pEffect;
    bool bLoaded = pEffect->Load(pszPath, m_nKind, nRequiredUniqueId);
    // Cleared after a failed load as well. Both callers delete the effect on failure, and GetAt
    // must not hand out a deleted one.
    m_pLoadingEffect = nullptr;
    if (bKnownKind)
        s_pLoadingHost[m_nKind] = pPrevious;
    return bLoaded;
}

// Creates, loads, names and opens a node, then adds it to the list and reports it. Each failure
// deletes what was created and returns null, leaving the list as it was.
CSmpEffect* CVSTHost::LoadPlugin(const char* pszPath)
{
    CEffect* pCreated = CreateEffect();
    if (pCreated == nullptr)
        return nullptr;
    // Only graph nodes can join the plug-in list.
    CSmpEffect* pNode = dynamic_cast<CSmpEffect*>(pCreated);
    if (pNode == nullptr)
    {
        delete pCreated;
        return nullptr;
    }
    // Set before loading, so the node already has the notify object while its plug-in starts up.
    pNode->SetVstHostNotifyObj(m_pNotify);
    if (!LoadAsLoading(pNode, pszPath, 0))
    {
        delete pNode;
        return nullptr;
    }
    char szEffectName[128] = {0};
    pNode->EffGetEffectName(szEffectName);
    // Chosen before the node joins the list, so whatever ID it holds so far does not count as
    // taken.
    pNode->m_nPlugInID = GetSoftPlugInNewId();
    if (m_nKind != 0 && pNode->m_nUniqueID == DSP_LOADER_UNIQUE_ID)
        TakeDspLoaderName(pNode);
    // The node is opened and resumed before it joins the list, so the loops over the list, such as
    // Process, do not meet a node that is half set up.
    OpenNewPlugin(pNode);
    // Add returns the position, which the node keeps as its own index.
    pNode->SetIndex(m_PlugInList.Add(pNode));
    if (m_pNotify != nullptr)
        m_pNotify->OnEffectLoaded(pNode);
    return pNode;
}

// The DSP-loader plug-ins show the name of the program they carry; the name field of the record
// is not trusted to be terminated.
void CVSTHost::TakeDspLoaderName(CSmpEffect* pNode)
{
    // A plug-in without a record keeps the name it already has.
    const KxMicrocode* pRecord = CKxRecordReader::GetHeader(pNode->m_pEffect);
    if (pRecord == nullptr)
        return;
    // The search for the end stops at the size of the field, so a name that fills the field
    // completely gets the full field size as its length.
    size_t n = strnlen(pRecord->name, sizeof(pRecord->name));
    // One byte of m_szName is held back for the terminator; a longer record name is cut.
    if (n > sizeof(pNode->m_szName) - 1)
        n = sizeof(pNode->m_szName) - 1;
    // Zeroing the whole field first supplies the terminator after the n copied bytes and removes
    // the rest of a longer earlier name.
    memset(pNode->m_szName, 0, sizeof(pNode->m_szName));
    memcpy(pNode->m_szName, pRecord->name, n);
}

// Brings a loaded plug-in to the running state. Rate and block size are set before the first
// resume, and the plug-in is suspended again before the block size changes.
void CVSTHost::OpenNewPlugin(CSmpEffect* pNode)
{
    pNode->EffOpen();
    pNode->EffSetSampleRate(m_fSampleRate);
    pNode->EffSetBlockSize(CHECK_BLOCK_SIZE);
    // A VST 2 plug-in answers 1 for yes, 0 for not known and -1 for no, so only a clear yes counts
    // here. A plug-in can still ask for events later through audioMasterWantMidi.
    pNode->m_bWantEvents = pNode->EffCanDo("receiveVstMidiEvent") == 1;
    pNode->EffResume();
    pNode->EffSuspend();
    // The plug-in has now been resumed and suspended once at CHECK_BLOCK_SIZE; from here on it
    // runs with the size the host really uses.
    pNode->EffSetBlockSize(m_lBlockSize);
    pNode->EffResume();
}

// Loads a plug-in for inspection only: it is neither opened nor added to the list. On 1 the caller
// gets the effect and has to delete it, as the host keeps no pointer to it. On 0 *ppEffect is
// null, provided ppEffect itself was given.
int CVSTHost::LoadPluginUseInCheck(const char* pszPath, CEffect** ppEffect, int nRequiredUniqueId)
{
    if (ppEffect == nullptr)
        return 0;
    *ppEffect = CreateEffect();
    if (*ppEffect == nullptr)
        return 0;
    if (LoadAsLoading(*ppEffect, pszPath, nRequiredUniqueId))
        return 1;
    delete *ppEffect;
    *ppEffect = nullptr;
    return 0;
}

// LOADING_INDEX gives the effect being loaded, which is null outside a load. Handlers therefore
// check the result even for an index that Route supplied.
CEffect* CVSTHost::GetAt(int nIndex)
{
    if (nIndex == LOADING_INDEX)
        return m_pLoadingEffect;
    return m_PlugInList.GetAt(nIndex);
}

// Finds the list index of a calling plug-in, looking from the newest node back.
int CVSTHost::Search(AEffect* pEffect)
{
    for (int i = m_PlugInList.GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* p = m_PlugInList.GetAt(i);
        if (p != nullptr && p->m_pEffect == pEffect)
            return i;
    }
    // During a load the new plug-in's AEffect is not in the list yet, so an unknown caller is
    // taken to be the one loading. Without a load it is -1, and Route looks for another host.
    return m_pLoadingEffect != nullptr ? LOADING_INDEX : -1;
}

// The search starts behind nIndex, so -1 begins at the first node. Empty entries and nodes without
// an AEffect are passed over, and -1 means there are no more.
int CVSTHost::GetNextPlugIn(int nIndex)
{
    for (int i = nIndex + 1; i < m_PlugInList.GetCount(); ++i)
    {
        CSmpEffect* p = m_PlugInList.GetAt(i);
        if (p != nullptr && p->m_pEffect != nullptr)
            return i;
    }
    return -1;
}

int CVSTHost::GetPreviousPlugIn(int)
{
    return GetNextPlugIn(-1);
}

// The smallest positive ID that no node has. Of the first count + 1 IDs one is free, so one pass
// over the list marks what is taken: a project's loads do not each walk the list once per ID.
int CVSTHost::GetSoftPlugInNewId()
{
    const int nCount = m_PlugInList.GetCount();
    // IDs from 1 to nCount + 1 index the vector directly, so it needs nCount + 2 entries; entry 0
    // is not used.
    std::vector<unsigned char> taken((size_t)nCount + 2);
    for (int i = 0; i < nCount; ++i)
    {
        const CSmpEffect* pNode = m_PlugInList.GetAt(i);
        // Larger IDs cannot affect the result and would lie outside the vector. With two nodes
        // holding 1 and 7, only 1 is marked and the new ID is 2.
        if (pNode != nullptr && pNode->m_nPlugInID > 0 && pNode->m_nPlugInID <= nCount + 1)
            taken[(size_t)pNode->m_nPlugInID] = 1;
    }
    int id = 1;
    // Ends inside the vector: nCount nodes can mark at most nCount of the nCount + 1 candidates.
    // For the IDs 1, 2 and 4 it stops at 3.
    while (taken[(size_t)id])
        ++id;
    return id;
}

void CVSTHost::RemoveAt(int nIndex)
{
    m_PlugInList.RemoveAt(nIndex);
}

void CVSTHost::RemoveAll()
{
    m_PlugInList.RemoveAll();
}

// VST 2 plug-ins take a new rate or block size only while suspended; each is resumed afterwards
// (a plug-in that was suspended stays so after a rate change).
void CVSTHost::SetSampleRate(float fRate)
{
    if (fRate == m_fSampleRate)
        return;
    // The new rate is stored before the nodes are told, so a plug-in that asks the host for the
    // rate while it is being changed gets the new one.
    m_fSampleRate = fRate;
    m_TimeInfo.sampleRate = fRate;
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
    {
        CSmpEffect* pNode = m_PlugInList.GetAt(i);
        // Read before suspending, because the state after the change depends on how the node was
        // found.
        const bool bResumed = pNode->m_bResumed;
        if (bResumed)
            pNode->EffSuspend();
        pNode->EffSetSampleRate(fRate);
        if (bResumed)
            pNode->EffResume();
    }
}

void CVSTHost::SetBlockSize(long lSize)
{
    if (lSize == m_lBlockSize)
        return;
    // Stored first for the same reason as the rate: OnUpdateBlockSize answers with this field.
    m_lBlockSize = lSize;
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
    {
        CSmpEffect* pNode = m_PlugInList.GetAt(i);
        if (pNode->m_bResumed)
            pNode->EffSuspend();
        pNode->EffSetBlockSize(lSize);
        pNode->EffResume();
    }
}

// Every node gets the same input and output arrays; nothing here feeds the output of one node into
// the next.
void CVSTHost::Process(float** inputs, float** outputs, long frames)
{
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
        static_cast<CEffect*>(m_PlugInList.GetAt(i))->EffProcess(inputs, outputs, frames);
}

void CVSTHost::ProcessReplacing(float** inputs, float** outputs, long frames)
{
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
        static_cast<CEffect*>(m_PlugInList.GetAt(i))->EffProcessReplacing(inputs, outputs, frames);
}

void CVSTHost::ProcessDoubleReplacing(double** inputs, double** outputs, long frames)
{
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
        m_PlugInList.GetAt(i)->EffProcessDoubleReplacing(inputs, outputs, frames);
}

// Frames per second of the VST 2 SMPTE frame-rate codes.
static double SmpteFramesPerSecond(VstInt32 code)
{
    // Drop-frame codes share the rate of their plain counterparts, since dropping changes how
    // frames are numbered and not how fast they run. An unknown code counts as 25, the rate Init
    // selects.
    switch (code)
    {
    case kVstSmpte24fps: return 24.0;
    case kVstSmpte25fps: return 25.0;
    case kVstSmpte2997fps: case kVstSmpte2997dfps: return 29.97;
    case kVstSmpte30fps: case kVstSmpte30dfps: return 30.0;
    case kVstSmpteFilm16mm: case kVstSmpteFilm35mm: return 24.0;
    case kVstSmpte239fps: return 23.976;
    case kVstSmpte249fps: return 24.976;
    case kVstSmpte599fps: return 59.94;
    case kVstSmpte60fps: return 60.0;
    default: return 25.0;
    }
}

// Derives the musical and SMPTE position from samplePos, the rate and the tempo; the argument is
// not used. At sample 66150, 44100 Hz and tempo 120 the time is 1.5 seconds and ppqPos 3.0 quarter
// notes.
void CVSTHost::CalcTimeInfo(long)
{
    double seconds = m_TimeInfo.samplePos / m_TimeInfo.sampleRate;
    m_TimeInfo.ppqPos = seconds * m_TimeInfo.tempo / 60.0;
    // VST counts this offset in 80ths of a frame. Only the part of the position within the current
    // second enters: 0.5 seconds at 25 frames gives 0.5 * 25 * 80 = 1000.
    m_TimeInfo.smpteOffset =
        (VstInt32)((seconds - floor(seconds)) * SmpteFramesPerSecond(m_TimeInfo.smpteFrameRate) * 80.0);
}

// --- Answering plug-ins ------------------------------------------------------------------------

VstIntPtr VSTCALLBACK CVSTHost::AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt)
{
    // The callback signature has no room for a host pointer, so each kind has its own static
    // function, which supplies the host and the index into s_pLoadingHost.
    return Route(m_pgHost, 0, effect, opcode, index, value, ptr, opt);
}

VstIntPtr VSTCALLBACK CVSTHost::AudioMasterCallbackForHard(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                           VstIntPtr value, void* ptr, float opt)
{
    return Route(m_pgHardHost, 1, effect, opcode, index, value, ptr, opt);
}

// A plug-in that the graph host does not know is answered by the host that is loading it of the
// same kind (the check host during LoadPluginUseInCheck): a plug-in that asks for the host's
// version in its entry function and refuses a host answering 0 can be inspected too. One that no
// host knows is answered 0 without calling anything.
VstIntPtr CVSTHost::Route(CVSTHost* pGraphHost, int nKind, AEffect* effect, VstInt32 opcode, VstInt32 index,
                          VstIntPtr value, void* ptr, float opt)
{
    CVSTHost* pHost = pGraphHost;
    int nEffect = pHost ? pHost->Search(effect) : -1;
    // A loading host equal to pHost is left out, because Search has already considered its loading
    // effect.
    if (nEffect == -1 && s_pLoadingHost[nKind] != nullptr && s_pLoadingHost[nKind] != pHost)
    {
        pHost = s_pLoadingHost[nKind];
        // The check host does not list the effect, so its handlers have to reach it through
        // m_pLoadingEffect.
        nEffect = LOADING_INDEX;
    }
    if (pHost == nullptr || nEffect == -1)
        return 0;
    return pHost->OnAudioMasterCallback(nEffect, opcode, index, value, ptr, opt);
}

// Answers the negative opcodes, which lie outside the standard VST range. Opcodes not handled here
// get 0.
VstIntPtr CVSTHost::OnKxVendorRequest(int nEffect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr)
{
    // Compared as unsigned, because as a VstInt32 the values from 0x80000000 up are negative.
    const uint32_t op = (uint32_t)opcode;
    // Holds only when index and value carry the two agreed numbers, the request comes from the
    // plug-in being loaded, and there is a buffer to read or write.
    const bool bGuarded = index == HOST_GUARD_NUMBER && (VstInt32)value == HOST_GUARD_TAG &&
                          nEffect == LOADING_INDEX && m_pLoadingEffect != nullptr && ptr != nullptr;
    // The list gives the file name to the plug-in, and the effect records the same name. Nothing
    // is written when the edit is finished or the list has no name.
    if (op == 0x80000000u)
    {
        char szName[CPlugInList::DA_NAME_SIZE] = {0};
        if (!bGuarded || m_PlugInList.IsEditFinish() || !m_PlugInList.GetDaFileName(szName))
            return 0;
        // Copies the text with its terminator only, so the plug-in's buffer needs room for at most
        // DA_NAME_SIZE bytes.
        memcpy(ptr, szName, strlen(szName) + 1);
        // Copies the full szName, so m_szDaFileName must not be smaller than DA_NAME_SIZE.
        memcpy(m_pLoadingEffect->m_szDaFileName, szName, sizeof(szName));
        return 1;
    }
    // The opposite direction: the plug-in names its file, and the effect records it.
    if (op == 0x80000001u)
    {
        if (!bGuarded)
            return 0;
        // With the field zeroed and one byte less than its size copied, the name ends in a
        // terminator even when it had to be cut.
        memset(m_pLoadingEffect->m_szDaFileName, 0, sizeof(m_pLoadingEffect->m_szDaFileName));
        strncpy(m_pLoadingEffect->m_szDaFileName, (const char*)ptr, sizeof(m_pLoadingEffect->m_szDaFileName) - 1);
        return 1;
    }
    // Passed on to the installed function without an effect; the answer is 0 while none is
    // installed.
    if (op == 0x80000002u)
        return fnGetRealRegValue ? fnGetRealRegValue(nullptr, index, (int)value) : 0;
    if (opcode == -1)
        return HOST_BUILD_NUMBER;
    return 0;
}

// Unpacks the generic VST arguments for each opcode. Their meaning changes with the opcode: for
// audioMasterSizeWindow, index is the width and value the height. Handlers returning bool answer 1
// or 0.
VstIntPtr CVSTHost::OnAudioMasterCallback(int nEffect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt)
{
    if (opcode < 0)
        return OnKxVendorRequest(nEffect, opcode, index, value, ptr);
    switch (opcode)
    {
    case audioMasterAutomate: return OnSetParameterAutomated(nEffect, index, opt);
    case audioMasterVersion: return OnGetVersion(nEffect);
    case audioMasterCurrentId: return OnGetCurrentUniqueId(nEffect);
    case audioMasterIdle: return OnIdle(nEffect);
    case audioMasterPinConnected:
        // A nonzero value asks about an output pin, zero about an input. The answer is inverted
        // because VST uses 0 for a connected pin while the handlers return true for one.
        return value != 0 ? !OnOutputConnected(nEffect, index) : !OnInputConnected(nEffect, index);
    case audioMasterWantMidi: return OnWantEvents(nEffect, (long)value);
    case audioMasterGetTime: return (VstIntPtr)OnGetTime(nEffect, (long)value);
    case audioMasterProcessEvents: return OnProcessEvents(nEffect, (VstEvents*)ptr);
    case audioMasterSetTime: return OnSetTime(nEffect, (long)value, (VstTimeInfo*)ptr);
    case audioMasterTempoAt: return OnTempoAt(nEffect, (long)value);
    case audioMasterGetNumAutomatableParameters: return OnGetNumAutomatableParameters(nEffect);
    case audioMasterGetParameterQuantization: return OnGetParameterQuantization(nEffect);
    case audioMasterIOChanged: return OnIoChanged(nEffect);
    case audioMasterNeedIdle: return OnNeedIdle(nEffect);
    case audioMasterSizeWindow: return OnSizeWindow(nEffect, index, (long)value);
    case audioMasterGetSampleRate: return OnUpdateSampleRate(nEffect);
    case audioMasterGetBlockSize: return OnUpdateBlockSize(nEffect);
    case audioMasterGetInputLatency: return OnGetInputLatency(nEffect);
    case audioMasterGetOutputLatency: return OnGetOutputLatency(nEffect);
    case audioMasterWillReplaceOrAccumulate: return OnWillProcessReplacing(nEffect);
    case audioMasterGetCurrentProcessLevel: return OnGetCurrentProcessLevel(nEffect);
    case audioMasterGetAutomationState: return OnGetAutomationState(nEffect);
    case audioMasterOfflineStart: return OnOfflineStart(nEffect, (VstAudioFile*)ptr, (long)value, index);
    case audioMasterOfflineRead: return OnOfflineRead(nEffect, (VstOfflineTask*)ptr, (long)value, index != 0);
    case audioMasterOfflineWrite: return OnOfflineWrite(nEffect, (VstOfflineTask*)ptr, (long)value);
    case audioMasterOfflineGetCurrentPass: return OnOfflineGetCurrentPass(nEffect);
    case audioMasterOfflineGetCurrentMetaPass: return OnOfflineGetCurrentMetaPass(nEffect);
    // The handler returns nothing, so the request is always reported as done.
    case audioMasterSetOutputSampleRate: OnSetOutputSampleRate(nEffect, opt); return 1;
    case audioMasterGetOutputSpeakerArrangement:
        // The handler is asked only for plug-ins that report VST 2.3 or later; older ones get 0.
        return EffGetVstVersion(nEffect) >= 2300 ? (VstIntPtr)OnGetOutputSpeakerArrangement(nEffect) : 0;
    case audioMasterGetVendorString: return OnGetVendorString((char*)ptr);
    case audioMasterGetProductString: return OnGetProductString((char*)ptr);
    case audioMasterGetVendorVersion: return OnGetHostVendorVersion();
    case audioMasterVendorSpecific: return OnHostVendorSpecific(nEffect, index, value, ptr, opt);
    case audioMasterCanDo: return OnCanDo((const char*)ptr);
    case audioMasterGetLanguage: return OnGetHostLanguage();
    case audioMasterOpenWindow: return (VstIntPtr)OnOpenWindow(nEffect, (VstWindow*)ptr);
    case audioMasterCloseWindow: return OnCloseWindow(nEffect, (VstWindow*)ptr);
    case audioMasterGetDirectory: return (VstIntPtr)OnGetDirectory(nEffect);
    case audioMasterUpdateDisplay: return OnUpdateDisplay(nEffect);
    case audioMasterBeginEdit: return OnBeginEdit(nEffect, index);
    case audioMasterEndEdit: return OnEndEdit(nEffect, index);
    case audioMasterOpenFileSelector: return OnOpenFileSelector(nEffect, (VstFileSelect*)ptr);
    case audioMasterCloseFileSelector: return OnCloseFileSelector(nEffect, (VstFileSelect*)ptr);
    case audioMasterEditFile: return OnEditFile(nEffect, (char*)ptr);
    case audioMasterGetChunkFile: return OnGetChunkFile(nEffect, ptr);
    case audioMasterGetInputSpeakerArrangement: return (VstIntPtr)OnGetInputSpeakerArrangement(nEffect);
    default: return 0; // 5, 20, 21 (deprecated plug-in chain walks), 36 and anything newer
    }
}

bool CVSTHost::OnGetVendorString(char* text)
{
    if (text == nullptr)
        return false;
    // The buffer belongs to the plug-in and must have room for the text and its terminator.
    strcpy(text, HOST_VENDOR_STRING);
    return true;
}

long CVSTHost::OnGetHostVendorVersion() { return 1; }

bool CVSTHost::OnGetProductString(char* text)
{
    if (text == nullptr)
        return false;
    strcpy(text, "Default CVSTHost");
    return true;
}

VstSpeakerArrangement* CVSTHost::OnGetOutputSpeakerArrangement(int) { return nullptr; }
void CVSTHost::OnSetOutputSampleRate(int, float) {}
bool CVSTHost::OnOfflineStart(int, VstAudioFile*, long, long) { return false; }
bool CVSTHost::OnOfflineRead(int, VstOfflineTask*, long, bool) { return false; }
bool CVSTHost::OnOfflineWrite(int, VstOfflineTask*, long) { return false; }
long CVSTHost::OnOfflineGetCurrentPass(int) { return 0; }
long CVSTHost::OnOfflineGetCurrentMetaPass(int) { return 0; }
long CVSTHost::OnGetAutomationState(int) { return 0; }
long CVSTHost::OnGetCurrentProcessLevel(int) { return 0; }
bool CVSTHost::OnWillProcessReplacing(int) { return false; }
long CVSTHost::OnGetOutputLatency(int) { return 0; }
long CVSTHost::OnGetInputLatency(int) { return 0; }

// The asking list entry gets the size again first; the plug-in being loaded, and one asking from
// inside its processing routine (mid-block, on the audio thread), get only the answer.
long CVSTHost::OnUpdateBlockSize(int nEffect)
{
    if (nEffect != LOADING_INDEX && !CProcessingScope::IsInside())
        EffSetBlockSize(nEffect, m_lBlockSize);
    return m_lBlockSize;
}

long CVSTHost::OnTempoAt(int, long) { return 0; }

long CVSTHost::OnUpdateSampleRate(int nEffect)
{
    if (nEffect != LOADING_INDEX && !CProcessingScope::IsInside())
        EffSetSampleRate(nEffect, m_fSampleRate);
    // The fraction is cut off, not rounded: a rate of 47952.05 is answered as 47952.
    return (long)m_fSampleRate;
}

bool CVSTHost::OnSizeWindow(int nEffect, long width, long height)
{
    CEffect* e = GetAt(nEffect);
    if (e == nullptr)
        return false;
    e->OnSizeEditorWindow(width, height);
    return true;
}

bool CVSTHost::OnNeedIdle(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    if (e == nullptr)
        return false;
    // Only leaves a note on the effect; no idle call is made from here, inside the plug-in's own
    // request.
    e->m_bNeedIdle = true;
    return true;
}

// 2400 stands for VST 2.4.
long CVSTHost::OnGetVersion(int) { return 2400; }

long CVSTHost::OnGetCurrentUniqueId(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnGetUniqueId() : 0;
}

bool CVSTHost::OnCanDo(const char* text)
{
    static const char* const kCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                                         "receiveVstMidiEvent", "sizeWindow", "sendVstMidiEventFlagIsRealtime"};
    if (text == nullptr)
        return false;
    // The match is exact and case-sensitive. Any other text gets false, which the plug-in sees as
    // 0.
    for (const char* s : kCanDo)
        if (strcmp(text, s) == 0)
            return true;
    return false;
}

bool CVSTHost::OnWantEvents(int nEffect, long)
{
    CEffect* e = GetAt(nEffect);
    if (e == nullptr)
        return false;
    // Requests only ever switch events on, whatever value the plug-in passes.
    e->m_bWantEvents = true;
    return true;
}

long CVSTHost::OnIdle(int)
{
    // One plug-in asking for idle time gives it to the editors of all listed nodes. A plug-in
    // still loading is not in the list and gets none.
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
        m_PlugInList.GetAt(i)->EffEditIdle();
    return 0;
}

// True for both directions, so audioMasterPinConnected answers 0, connected, for every pin.
bool CVSTHost::OnInputConnected(int, long) { return true; }
bool CVSTHost::OnOutputConnected(int, long) { return true; }
bool CVSTHost::OnSetParameterAutomated(int, long, float) { return false; }
bool CVSTHost::OnProcessEvents(int, VstEvents*) { return false; }
// Plug-ins get a pointer to the host's own structure, not a copy, so they all see later changes.
// The values are those last calculated; asking does not recalculate them.
VstTimeInfo* CVSTHost::OnGetTime(int, long) { return &m_TimeInfo; }
bool CVSTHost::OnSetTime(int, long, VstTimeInfo*) { return false; }

long CVSTHost::OnGetNumAutomatableParameters(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnGetNumAutomatableParameters() : 0;
}

long CVSTHost::OnGetParameterQuantization(int) { return 1; }

bool CVSTHost::OnIoChanged(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnIoChanged() : false;
}

long CVSTHost::OnHostVendorSpecific(int, long, VstIntPtr, void*, float) { return 0; }
long CVSTHost::OnGetHostLanguage() { return 0; }

void* CVSTHost::OnOpenWindow(int nEffect, VstWindow* window)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnOpenWindow(window) : nullptr;
}

bool CVSTHost::OnCloseWindow(int nEffect, VstWindow* window)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnCloseWindow(window) : false;
}

const char* CVSTHost::OnGetDirectory(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnGetDirectory() : nullptr;
}

bool CVSTHost::OnUpdateDisplay(int nEffect)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->OnUpdateDisplay() : false;
}

bool CVSTHost::OnBeginEdit(int, long) { return false; }
bool CVSTHost::OnEndEdit(int, long) { return false; }
bool CVSTHost::OnOpenFileSelector(int, VstFileSelect*) { return false; }
bool CVSTHost::OnCloseFileSelector(int, VstFileSelect*) { return false; }
bool CVSTHost::OnEditFile(int, char*) { return false; }
bool CVSTHost::OnGetChunkFile(int, void*) { return false; }
VstSpeakerArrangement* CVSTHost::OnGetInputSpeakerArrangement(int) { return nullptr; }

// --- Per-index wrappers that are not one-liners ----------------------------------------------------

VstIntPtr CVSTHost::EffDispatch(int nEffect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // An index without an effect is answered 0, the same as a plug-in that does not handle the
    // opcode.
    CEffect* e = GetAt(nEffect);
    return e ? e->EffDispatch(opcode, index, value, ptr, opt) : 0;
}

void CVSTHost::EffProcess(int nEffect, float** inputs, float** outputs, long frames)
{
    // Without an effect at the index the output buffers stay untouched; they are not cleared.
    if (CEffect* e = GetAt(nEffect))
        e->EffProcess(inputs, outputs, frames);
}

void CVSTHost::EffProcessReplacing(int nEffect, float** inputs, float** outputs, long frames)
{
    if (CEffect* e = GetAt(nEffect))
        e->EffProcessReplacing(inputs, outputs, frames);
}

void CVSTHost::EffProcessDoubleReplacing(int nEffect, double** inputs, double** outputs, long frames)
{
    if (CEffect* e = GetAt(nEffect))
        e->EffProcessDoubleReplacing(inputs, outputs, frames);
}

void CVSTHost::EffSetParameter(int nEffect, long index, float value)
{
    if (CEffect* e = GetAt(nEffect))
        e->EffSetParameter(index, value);
}

float CVSTHost::EffGetParameter(int nEffect, long index)
{
    CEffect* e = GetAt(nEffect);
    return e ? e->EffGetParameter(index) : 0.0f;
}
