#pragma once
// Hosts VST 2 plug-ins for an engine: loads them into its plug-in list, answers every request a
// plug-in sends to its host, and forwards host-side calls to all plug-ins. Kind 0 hosts software
// plug-ins (run on the PC), kind 1 KX plug-ins (their program runs on the card's DSP).
//
// Threads: everything on the UI thread, except the processing calls and what a plug-in asks from
// inside its processing, which run on the audio thread. No lock of its own: the engine stops
// processing around loads and removals.
// Ownership: the host owns the nodes in its plug-in list; a node made by LoadPluginUseInCheck
// belongs to the caller.
#include <QxMfc.h>
#include <Vst2Interface.h>
#include "SonaferExport.h"
#include "PlugInList.h"
#include "Effect.h"

class CLinkDeal;
class CSmpEffect;
class IVSTHostNotify;

class SONAFER_API CVSTHost
{
public:
    // Index by which every per-index operation addresses the plug-in being loaded, so that it can
    // call its host before it is in the list.
    enum { LOADING_INDEX = 1000000, EMPTY_BUFFER_SAMPLES = 2048, MAX_LIST_ID = 1000 };
    // Values that DSP-loader plug-ins must present with the vendor requests for the DSP image name.
    static const VstInt32 HOST_GUARD_NUMBER = 0x51583437;  // "QX47"
    static const VstInt32 HOST_GUARD_TAG = 0x4453504C;     // 'DSPL'
    static const VstInt32 HOST_BUILD_NUMBER = 20261;
    static const char* const HOST_VENDOR_STRING;           // "Mirvok"

    CVSTHost();
    explicit CVSTHost(int nKind);

    virtual ~CVSTHost();
    virtual CSmpEffect* LoadPlugin(const char* pszPath);
    virtual CEffect* CreateEffect();
    virtual void SetSampleRate(float fRate);
    virtual void SetBlockSize(long lSize);
    virtual void Process(float** inputs, float** outputs, long frames);
    virtual void ProcessReplacing(float** inputs, float** outputs, long frames);
    virtual void ProcessDoubleReplacing(double** inputs, double** outputs, long frames);
    virtual bool OnGetVendorString(char* text);
    virtual long OnGetHostVendorVersion();
    virtual bool OnGetProductString(char* text);
    virtual VstSpeakerArrangement* OnGetOutputSpeakerArrangement(int nEffect);
    virtual void OnSetOutputSampleRate(int nEffect, float rate);
    virtual bool OnOfflineStart(int nEffect, VstAudioFile* files, long numFiles, long numNewFiles);
    virtual bool OnOfflineRead(int nEffect, VstOfflineTask* task, long option, bool readSource);
    virtual bool OnOfflineWrite(int nEffect, VstOfflineTask* task, long option);
    virtual long OnOfflineGetCurrentPass(int nEffect);
    virtual long OnOfflineGetCurrentMetaPass(int nEffect);
    virtual long OnGetAutomationState(int nEffect);
    virtual long OnGetCurrentProcessLevel(int nEffect);
    virtual bool OnWillProcessReplacing(int nEffect);
    virtual long OnGetOutputLatency(int nEffect);
    virtual long OnGetInputLatency(int nEffect);
    virtual long OnUpdateBlockSize(int nEffect);
    virtual long OnTempoAt(int nEffect, long pos);
    virtual long OnUpdateSampleRate(int nEffect);
    virtual bool OnSizeWindow(int nEffect, long width, long height);
    virtual bool OnNeedIdle(int nEffect);
    virtual VstIntPtr OnAudioMasterCallback(int nEffect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                            float opt);
    virtual long OnGetVersion(int nEffect);
    virtual long OnGetCurrentUniqueId(int nEffect);
    virtual bool OnCanDo(const char* text);
    virtual bool OnWantEvents(int nEffect, long filter);
    virtual long OnIdle(int nEffect);
    virtual bool OnInputConnected(int nEffect, long input);
    virtual bool OnOutputConnected(int nEffect, long output);
    virtual bool OnSetParameterAutomated(int nEffect, long index, float value);
    virtual bool OnProcessEvents(int nEffect, VstEvents* events);
    virtual VstTimeInfo* OnGetTime(int nEffect, long mask);
    virtual bool OnSetTime(int nEffect, long filter, VstTimeInfo* info);
    virtual long OnGetNumAutomatableParameters(int nEffect);
    virtual long OnGetParameterQuantization(int nEffect);
    virtual bool OnIoChanged(int nEffect);
    virtual long OnHostVendorSpecific(int nEffect, long lArg1, VstIntPtr lArg2, void* ptrArg, float floatArg);
    virtual long OnGetHostLanguage();
    virtual void* OnOpenWindow(int nEffect, VstWindow* window);
    virtual bool OnCloseWindow(int nEffect, VstWindow* window);
    virtual const char* OnGetDirectory(int nEffect);
    virtual bool OnUpdateDisplay(int nEffect);
    virtual bool OnBeginEdit(int nEffect, long index);
    virtual bool OnEndEdit(int nEffect, long index);
    virtual bool OnOpenFileSelector(int nEffect, VstFileSelect* select);
    virtual bool OnCloseFileSelector(int nEffect, VstFileSelect* select);
    virtual bool OnEditFile(int nEffect, char* file);
    virtual bool OnGetChunkFile(int nEffect, void* nativePath);
    virtual VstSpeakerArrangement* OnGetInputSpeakerArrangement(int nEffect);

    void SetVstHostNotifyObj(IVSTHostNotify* pNotify) { m_pNotify = pNotify; }
    // Loads a plug-in for inspection only: not listed, not opened; the caller deletes *ppEffect.
    int LoadPluginUseInCheck(const char* pszPath, CEffect** ppEffect, int nRequiredUniqueId);
    CEffect* GetAt(int nIndex);
    int GetSize() { return m_PlugInList.GetCount(); }
    int Search(AEffect* pEffect);
    int GetNextPlugIn(int nIndex);
    int GetPreviousPlugIn(int nIndex);
    int GetSoftPlugInNewId();
    void RemoveAt(int nIndex);
    void RemoveAll();
    void CalcTimeInfo(long lMask = 0);
    float* GetEmptyBuffer() { return m_pEmptyBuffer[0]; }
    int GetKind() const { return m_nKind; }
    CPlugInList* GetPlugInList() { return &m_PlugInList; }

    static VstIntPtr VSTCALLBACK AudioMasterCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                     void* ptr, float opt);
    static VstIntPtr VSTCALLBACK AudioMasterCallbackForHard(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                            VstIntPtr value, void* ptr, float opt);

    // Per-index wrappers: the plug-in at the index (the loading index too); 0 without one.
    VstIntPtr EffDispatch(int nEffect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                          float opt = 0.0f);
    void EffProcess(int nEffect, float** inputs, float** outputs, long frames);
    void EffProcessReplacing(int nEffect, float** inputs, float** outputs, long frames);
    void EffProcessDoubleReplacing(int nEffect, double** inputs, double** outputs, long frames);
    void EffSetParameter(int nEffect, long index, float value);
    float EffGetParameter(int nEffect, long index);
#define QX_COMMA ,
#define QX_HOST_WRAP(ret, name, params, args) \
    ret name(int nEffect params) { return Forward<ret>(nEffect, [&](CEffect* e) { return (ret)e->name args; }); }
#define QX_HOST_WRAP_VOID(name, params, args) \
    void name(int nEffect params) { if (CEffect* e = GetAt(nEffect)) e->name args; }
    QX_HOST_WRAP(VstIntPtr, EffOpen, , ())
    QX_HOST_WRAP(VstIntPtr, EffClose, , ())
    QX_HOST_WRAP_VOID(EffSetProgram, QX_COMMA long program, (program))
    QX_HOST_WRAP(VstIntPtr, EffGetProgram, , ())
    QX_HOST_WRAP_VOID(EffSetProgramName, QX_COMMA char* name, (name))
    QX_HOST_WRAP_VOID(EffGetProgramName, QX_COMMA char* name, (name))
    QX_HOST_WRAP_VOID(EffGetParamLabel, QX_COMMA long index QX_COMMA char* text, (index, text))
    QX_HOST_WRAP_VOID(EffGetParamDisplay, QX_COMMA long index QX_COMMA char* text, (index, text))
    QX_HOST_WRAP_VOID(EffGetParamName, QX_COMMA long index QX_COMMA char* text, (index, text))
    QX_HOST_WRAP_VOID(EffSetSampleRate, QX_COMMA float rate, (rate))
    QX_HOST_WRAP_VOID(EffSetBlockSize, QX_COMMA long size, (size))
    QX_HOST_WRAP_VOID(EffMainsChanged, QX_COMMA bool on, (on))
    void EffSuspend(int nEffect) { EffMainsChanged(nEffect, false); }
    void EffResume(int nEffect) { EffMainsChanged(nEffect, true); }
    QX_HOST_WRAP(float, EffGetVu, , ())
    QX_HOST_WRAP(VstIntPtr, EffEditGetRect, QX_COMMA ERect** rect, (rect))
    QX_HOST_WRAP(VstIntPtr, EffEditOpen, QX_COMMA void* parent, (parent))
    QX_HOST_WRAP_VOID(EffEditClose, , ())
    QX_HOST_WRAP_VOID(EffEditIdle, , ())
    QX_HOST_WRAP(VstIntPtr, EffIdentify, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetChunk, QX_COMMA void** data QX_COMMA bool isPreset = false, (data, isPreset))
    QX_HOST_WRAP(VstIntPtr, EffSetChunk, QX_COMMA void* data QX_COMMA long size QX_COMMA bool isPreset = false,
                 (data, size, isPreset))
    QX_HOST_WRAP(VstIntPtr, EffProcessEvents, QX_COMMA VstEvents* events, (events))
    QX_HOST_WRAP(VstIntPtr, EffCanBeAutomated, QX_COMMA long index, (index))
    QX_HOST_WRAP(VstIntPtr, EffString2Parameter, QX_COMMA long index QX_COMMA char* text, (index, text))
    QX_HOST_WRAP(VstIntPtr, EffGetNumProgramCategories, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetProgramNameIndexed, QX_COMMA long category QX_COMMA long program QX_COMMA char* text,
                 (category, program, text))
    QX_HOST_WRAP(VstIntPtr, EffCopyProgram, QX_COMMA long index, (index))
    QX_HOST_WRAP(VstIntPtr, EffConnectInput, QX_COMMA long pin QX_COMMA bool connected = true, (pin, connected))
    QX_HOST_WRAP(VstIntPtr, EffConnectOutput, QX_COMMA long pin QX_COMMA bool connected = true, (pin, connected))
    QX_HOST_WRAP(VstIntPtr, EffGetInputProperties, QX_COMMA long pin QX_COMMA VstPinProperties* props, (pin, props))
    QX_HOST_WRAP(VstIntPtr, EffGetOutputProperties, QX_COMMA long pin QX_COMMA VstPinProperties* props, (pin, props))
    QX_HOST_WRAP(VstIntPtr, EffGetPlugCategory, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetCurrentPosition, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetDestinationBuffer, , ())
    QX_HOST_WRAP(VstIntPtr, EffOfflineNotify, QX_COMMA VstAudioFile* files QX_COMMA long count QX_COMMA bool start,
                 (files, count, start))
    QX_HOST_WRAP(VstIntPtr, EffOfflinePrepare, QX_COMMA VstOfflineTask* task QX_COMMA long count, (task, count))
    QX_HOST_WRAP(VstIntPtr, EffOfflineRun, QX_COMMA VstOfflineTask* task QX_COMMA long count, (task, count))
    QX_HOST_WRAP(VstIntPtr, EffProcessVarIo, QX_COMMA VstVariableIo* io, (io))
    QX_HOST_WRAP(VstIntPtr, EffSetSpeakerArrangement,
                 QX_COMMA VstSpeakerArrangement* input QX_COMMA VstSpeakerArrangement* output, (input, output))
    QX_HOST_WRAP(VstIntPtr, EffSetBlockSizeAndSampleRate, QX_COMMA long blockSize QX_COMMA float rate, (blockSize, rate))
    QX_HOST_WRAP(VstIntPtr, EffSetBypass, QX_COMMA bool bypass, (bypass))
    QX_HOST_WRAP(VstIntPtr, EffGetEffectName, QX_COMMA char* name, (name))
    QX_HOST_WRAP(VstIntPtr, EffGetErrorText, QX_COMMA char* text, (text))
    QX_HOST_WRAP(VstIntPtr, EffGetVendorString, QX_COMMA char* text, (text))
    QX_HOST_WRAP(VstIntPtr, EffGetProductString, QX_COMMA char* text, (text))
    QX_HOST_WRAP(VstIntPtr, EffGetVendorVersion, , ())
    QX_HOST_WRAP(VstIntPtr, EffVendorSpecific, QX_COMMA long index QX_COMMA VstIntPtr value QX_COMMA void* ptr QX_COMMA float opt,
                 (index, value, ptr, opt))
    QX_HOST_WRAP(VstIntPtr, EffCanDo, QX_COMMA const char* text, (text))
    QX_HOST_WRAP(VstIntPtr, EffGetTailSize, , ())
    QX_HOST_WRAP(VstIntPtr, EffIdle, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetIcon, , ())
    QX_HOST_WRAP(VstIntPtr, EffSetViewPosition, QX_COMMA long x QX_COMMA long y, (x, y))
    QX_HOST_WRAP(VstIntPtr, EffGetParameterProperties, QX_COMMA long index QX_COMMA VstParameterProperties* props,
                 (index, props))
    QX_HOST_WRAP(VstIntPtr, EffKeysRequired, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetVstVersion, , ())
    QX_HOST_WRAP(VstIntPtr, EffKeyDown, QX_COMMA VstKeyCode& key, (key))
    QX_HOST_WRAP(VstIntPtr, EffKeyUp, QX_COMMA VstKeyCode& key, (key))
    QX_HOST_WRAP_VOID(EffSetKnobMode, QX_COMMA long mode, (mode))
    QX_HOST_WRAP(VstIntPtr, EffGetMidiProgramName, QX_COMMA long channel QX_COMMA MidiProgramName* name, (channel, name))
    QX_HOST_WRAP(VstIntPtr, EffGetCurrentMidiProgram, QX_COMMA long channel QX_COMMA MidiProgramName* name, (channel, name))
    QX_HOST_WRAP(VstIntPtr, EffGetMidiProgramCategory, QX_COMMA long channel QX_COMMA MidiProgramCategory* category,
                 (channel, category))
    QX_HOST_WRAP(VstIntPtr, EffHasMidiProgramsChanged, QX_COMMA long channel, (channel))
    QX_HOST_WRAP(VstIntPtr, EffGetMidiKeyName, QX_COMMA long channel QX_COMMA MidiKeyName* key, (channel, key))
    QX_HOST_WRAP(bool, EffBeginSetProgram, , ())
    QX_HOST_WRAP(bool, EffEndSetProgram, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetSpeakerArrangement,
                 QX_COMMA VstSpeakerArrangement** input QX_COMMA VstSpeakerArrangement** output, (input, output))
    QX_HOST_WRAP(VstIntPtr, EffSetTotalSampleToProcess, QX_COMMA long value, (value))
    QX_HOST_WRAP(VstIntPtr, EffGetNextShellPlugin, QX_COMMA char* name, (name))
    QX_HOST_WRAP(VstIntPtr, EffStartProcess, , ())
    QX_HOST_WRAP(VstIntPtr, EffStopProcess, , ())
    QX_HOST_WRAP(VstIntPtr, EffSetPanLaw, QX_COMMA long type QX_COMMA float gain, (type, gain))
    QX_HOST_WRAP(VstIntPtr, EffBeginLoadBank, QX_COMMA VstPatchChunkInfo* info, (info))
    QX_HOST_WRAP(VstIntPtr, EffBeginLoadProgram, QX_COMMA VstPatchChunkInfo* info, (info))
    QX_HOST_WRAP(VstIntPtr, EffSetProcessPrecision, QX_COMMA long precision, (precision))
    QX_HOST_WRAP(VstIntPtr, EffGetNumMidiInputChannels, , ())
    QX_HOST_WRAP(VstIntPtr, EffGetNumMidiOutputChannels, , ())
#undef QX_HOST_WRAP
#undef QX_HOST_WRAP_VOID
#undef QX_COMMA

    // The hosts that answer software and KX plug-ins; set by the processing subclass.
    static CVSTHost* m_pgHost;
    static CVSTHost* m_pgHardHost;
    // Installed by the hardware graph editor; null until then. Callers test for null and
    // ignore the answer.
    static int (*fnSetParamNotify)(CSmpEffect* pEffect, int nParamIndex, float fValue);
    static int (*fnGetRealRegValue)(CSmpEffect* pEffect, int nIndex, int nValue);

    CLinkDeal* m_pLinkDeal;         // processing order of the graph; owned, null until that code creates it
    CPlugInList m_PlugInList;       // the loaded plug-ins, owned
    int m_nKind;                    // 0 software, 1 KX
    float* m_pEmptyBuffer[2];       // silent input buffers (kind 0 only)
    VstTimeInfo m_TimeInfo;
    float m_fSampleRate;
    long m_lBlockSize;
    CEffect* m_pLoadingEffect;      // the plug-in being loaded, null otherwise
    IVSTHostNotify* m_pNotify;

protected:
    // For the processing subclass: answer the plug-ins of this host's kind.
    void RegisterAsGraphHost();
    template <class R, class F>
    R Forward(int nEffect, F call)
    {
        CEffect* e = GetAt(nEffect);
        return e ? call(e) : R();
    }

private:
    void Init(int nKind, bool bEmptyBuffers);
    // Loads the library into pEffect with this host answering its calls meanwhile.
    bool LoadAsLoading(CEffect* pEffect, const char* pszPath, int nRequiredUniqueId);
    static VstIntPtr Route(CVSTHost* pGraphHost, int nKind, AEffect* effect, VstInt32 opcode, VstInt32 index,
                           VstIntPtr value, void* ptr, float opt);
    VstIntPtr OnKxVendorRequest(int nEffect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr);
    void TakeDspLoaderName(CSmpEffect* pNode);
    void OpenNewPlugin(CSmpEffect* pNode);

    // The host whose Load is running, by kind: it answers for the plug-in it loads even when
    // that host is not the graph host (the check host).
    static CVSTHost* s_pLoadingHost[2];
};
