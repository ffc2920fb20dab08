#pragma once
// One VST 2 plug-in library loaded into a host: loads the library, calls its entry function with
// the host callback of its kind, checks the AEffect it returns, and wraps every dispatcher opcode
// in a named operation. The graph node CSmpEffect derives from it.
//
// Threads: the processing wrappers run on the audio thread under the node's critical section;
// everything else on the UI thread. CEffect itself takes no lock.
// Ownership: the library handle and the directory string belong to this object; a copy is
// unloaded (it shares neither), so destroying both never frees the library twice.
#include <QxMfc.h>
#include <Vst2Interface.h>
#include "SonaferExport.h"

class CVSTHost;
class IVSTHostNotify;

class SONAFER_API CEffect
{
public:
    enum { PATH_SIZE = 256, DA_NAME_SIZE = 260, FIRST_NODE_WITHOUT_LIBRARY = 20000 };

    explicit CEffect(CVSTHost* pHost);
    CEffect();
    CEffect(const CEffect& src);
    CEffect& operator=(const CEffect& src);

    virtual ~CEffect();
    // Path: ANSI, shorter than 256 bytes. Kind: 0 software, 1 KX. Required unique id 0 takes any.
    virtual bool Load(const char* pszPath, int nKind, int nRequiredUniqueId);
    virtual bool Unload();
    virtual bool LoadBank(char* pszName);
    virtual bool SaveBank(char* pszName);
    virtual VstIntPtr EffDispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                                  float opt = 0.0f);
    virtual void EffProcess(float** inputs, float** outputs, long frames);
    virtual void EffProcessReplacing(float** inputs, float** outputs, long frames);
    virtual void EffProcessDoubleReplacing(double** inputs, double** outputs, long frames);
    virtual void EffSetParameter(long index, float value);
    virtual float EffGetParameter(long index);

    // Group 1
    virtual VstIntPtr EffOpen();
    virtual VstIntPtr EffClose();
    virtual void EffSetProgram(long program);
    virtual VstIntPtr EffGetProgram();
    virtual void EffSetProgramName(char* name);
    virtual void EffGetProgramName(char* name);
    virtual void EffGetParamLabel(long index, char* label);
    virtual void EffGetParamDisplay(long index, char* text);
    virtual void EffGetParamName(long index, char* text);
    // Group 2
    virtual void EffSetSampleRate(float rate);
    virtual void EffSetBlockSize(long size);
    virtual void EffMainsChanged(bool on);
    virtual void EffSuspend();
    virtual void EffResume();
    virtual float EffGetVu();
    virtual VstIntPtr EffEditGetRect(ERect** rect);
    virtual VstIntPtr EffEditOpen(void* parent);
    virtual void EffEditClose();
    // Group 3
    virtual void EffEditIdle();
    virtual VstIntPtr EffIdentify();
    virtual VstIntPtr EffGetChunk(void** data, bool isPreset = false);
    virtual VstIntPtr EffSetChunk(void* data, long size, bool isPreset = false);
    virtual VstIntPtr EffProcessEvents(VstEvents* events);
    virtual VstIntPtr EffCanBeAutomated(long index);
    virtual VstIntPtr EffString2Parameter(long index, char* text);
    virtual VstIntPtr EffGetNumProgramCategories();
    virtual VstIntPtr EffGetProgramNameIndexed(long category, long program, char* text);
    // Group 4
    virtual VstIntPtr EffCopyProgram(long index);
    virtual VstIntPtr EffConnectInput(long pin, bool connected = true);
    virtual VstIntPtr EffConnectOutput(long pin, bool connected = true);
    virtual VstIntPtr EffGetInputProperties(long pin, VstPinProperties* props);
    virtual VstIntPtr EffGetOutputProperties(long pin, VstPinProperties* props);
    virtual VstIntPtr EffGetPlugCategory();
    virtual VstIntPtr EffGetCurrentPosition();
    virtual VstIntPtr EffGetDestinationBuffer();
    virtual VstIntPtr EffOfflineNotify(VstAudioFile* files, long count, bool start);
    virtual VstIntPtr EffOfflinePrepare(VstOfflineTask* task, long count);
    virtual VstIntPtr EffOfflineRun(VstOfflineTask* task, long count);
    virtual VstIntPtr EffProcessVarIo(VstVariableIo* io);
    // Group 5
    virtual VstIntPtr EffSetSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output);
    virtual VstIntPtr EffSetBlockSizeAndSampleRate(long blockSize, float rate);
    virtual VstIntPtr EffSetBypass(bool bypass);
    virtual VstIntPtr EffGetEffectName(char* name);
    virtual VstIntPtr EffGetErrorText(char* text);
    virtual VstIntPtr EffGetVendorString(char* text);
    virtual VstIntPtr EffGetProductString(char* text);
    virtual VstIntPtr EffGetVendorVersion();
    virtual VstIntPtr EffVendorSpecific(long index, VstIntPtr value, void* ptr, float opt);
    virtual VstIntPtr EffCanDo(const char* text);
    virtual VstIntPtr EffGetTailSize();
    virtual VstIntPtr EffIdle();
    // Group 6
    virtual VstIntPtr EffGetIcon();
    virtual VstIntPtr EffSetViewPosition(long x, long y);
    virtual VstIntPtr EffGetParameterProperties(long index, VstParameterProperties* props);
    virtual VstIntPtr EffKeysRequired();
    virtual VstIntPtr EffGetVstVersion();
    virtual VstIntPtr EffKeyDown(VstKeyCode& key);
    virtual VstIntPtr EffKeyUp(VstKeyCode& key);
    virtual void EffSetKnobMode(long mode);
    virtual VstIntPtr EffGetMidiProgramName(long channel, MidiProgramName* name);
    virtual VstIntPtr EffGetCurrentMidiProgram(long channel, MidiProgramName* name);
    virtual VstIntPtr EffGetMidiProgramCategory(long channel, MidiProgramCategory* category);
    virtual VstIntPtr EffHasMidiProgramsChanged(long channel);
    virtual VstIntPtr EffGetMidiKeyName(long channel, MidiKeyName* key);
    // Group 7
    virtual bool EffBeginSetProgram();
    virtual bool EffEndSetProgram();
    virtual VstIntPtr EffGetSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
    virtual VstIntPtr EffSetTotalSampleToProcess(long value);
    virtual VstIntPtr EffGetNextShellPlugin(char* name);
    virtual VstIntPtr EffStartProcess();
    virtual VstIntPtr EffStopProcess();
    virtual VstIntPtr EffSetPanLaw(long type, float gain);
    virtual VstIntPtr EffBeginLoadBank(VstPatchChunkInfo* info);
    virtual VstIntPtr EffBeginLoadProgram(VstPatchChunkInfo* info);
    virtual VstIntPtr EffSetProcessPrecision(long precision);
    virtual VstIntPtr EffGetNumMidiInputChannels();
    virtual VstIntPtr EffGetNumMidiOutputChannels();

    virtual long OnGetUniqueId();
    virtual const char* OnGetDirectory();
    virtual void OnSizeEditorWindow(long width, long height);
    virtual bool OnUpdateDisplay();
    virtual void* OnOpenWindow(VstWindow* window);
    virtual bool OnCloseWindow(VstWindow* window);
    virtual bool OnIoChanged();
    virtual long OnGetNumAutomatableParameters();

    void SetVstHostNotifyObj(IVSTHostNotify* pNotify) { m_pNotify = pNotify; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    // True for the ASIO nodes and other objects that never hold a library.
    bool IsNodeWithoutLibrary() const { return m_nPlugInID >= FIRST_NODE_WITHOUT_LIBRARY; }

    int m_nKind;                  // 0 software, 1 KX; set by Load
    IVSTHostNotify* m_pNotify;
    CVSTHost* m_pHost;            // null only for objects made without a host
    AEffect* m_pEffect;           // null while nothing is loaded
    char m_szPath[PATH_SIZE];
    bool m_bEditOpen;
    bool m_bNeedIdle;
    bool m_bInEditIdle;
    bool m_bWantEvents;
    bool m_bInSetProgram;
    bool m_bResumed;              // the last effMainsChanged sent was 1
    int m_nIndex;                 // index in the host's plug-in list, -1 until appended
    int m_nUniqueID;
    int m_nPlugInID;              // identity in the graph; 20000/20001 are the ASIO nodes
    char m_szDaFileName[DA_NAME_SIZE];
    HMODULE m_hModule;
    char* m_pszDirectory;         // heap copy of the path up to its last backslash, or null

protected:
    // Calls the entry function; a C++ exception thrown by it counts as a refusal (null).
    static AEffect* CallEntry(VstPluginMainProc pfnEntry, audioMasterCallback pfnHost);
    void FreeLibraryAndRecord();
    void CopyDescription(const CEffect& src);
};
