#pragma once
// One node of an effect graph: a loaded plug-in with its box and pins on the canvas, its links,
// its mute, bypass and disconnected states, its snapshots, its audio buffers (software plug-ins)
// and, for a KX plug-in, its DSP code record and resource bookkeeping. The ASIO input and output
// nodes (IDs 20000 and 20001) are nodes without a library.
//
// Threads: processing (EffProcess, EffProcessReplacing) runs on the audio thread inside the
// node's critical section; the destructor takes the same section before it frees the buffers.
// Everything else runs on the UI thread, the statics included.
// Ownership: the node owns its buffers and strings; the code record stays in the plug-in and the
// resource counters in the DspContext it was made with.
#include <atomic>
#include <QxMfc.h>
#include <stdint.h>
#include "SonaferExport.h"
#include "Effect.h"
#include "InputPosList.h"
#include "OutputPosList.h"
#include "ChannelList.h"
#include "SnapshotList.h"
#include "InPlugLinkAsioList.h"
#include "OutPlugLinkAsioList.h"
#include "InAsioChaNameList.h"
#include "OutAsioChaNameList.h"
#include "LinkDataCount.h"
#include "KxMicrocode.h"

struct DspContext;

#pragma pack(push, 1)
// One routing name of the routing plug-ins, kept for the hardware graph editor.
struct SRoutingName
{
    wchar_t name[64];
    int8_t kind1;
    int8_t channel1;
    int8_t kind2;
    int8_t channel2;
};
#pragma pack(pop)
static_assert(sizeof(SRoutingName) == 132, "routing name entry is 132 bytes");

class SONAFER_API CSmpEffect : public CEffect
{
public:
    enum
    {
        NAME_SIZE = 64,
        OUTPUT_BUFFER_SAMPLES = 24000,
        BLOCK_SAMPLES = 2048,
        ROUTING_NAMES = 32,
        ABS_ADDRESSES = 3072,
        NOT_PLACED = -1000,
        ASIO_INPUT_ID = 20000,
        ASIO_OUTPUT_ID = 20001,
    };

    CSmpEffect(CVSTHost* pHost, DspContext* pContext);
    CSmpEffect();
    explicit CSmpEffect(int nAsioNode);
    // Copies describe the same node (box, pins, links, flags, counts, snapshots) without sharing
    // the library, the buffers or the critical section with the source.
    CSmpEffect(const CSmpEffect& src);
    CSmpEffect& operator=(const CSmpEffect& src);
    CSmpEffect* Clone() const { return new CSmpEffect(*this); }

    ~CSmpEffect() override;
    bool Load(const char* pszPath, int nKind, int nRequiredUniqueId) override;
    bool Unload() override;
    bool OnCloseWindow(VstWindow* window) override;
    using CEffect::EffProcess;
    using CEffect::EffProcessReplacing;
    virtual void EffProcess(long frames);
    virtual void EffProcessReplacing(long frames);
    // The run plan's replacing call: as EffProcessReplacing, but the block has already marked
    // its thread as inside plug-in processing (once for all its nodes) and checked the plug-in,
    // and the inputs are the block's: per pin the node's own input buffer or the output buffer
    // lent to it (the level display copies what the plug-in read).
    // bCopiesAsked: whether the level display may have asked since the last block.
    void ProcessReplacingInBlock(float** ppInputs, long frames, bool bCopiesAsked);
    // The level display asks for the copies of the next block this node processes. They are
    // made only when asked and once the display has read the last ones (it clears
    // m_bCopiesValid), so a block costs nothing for them while no bar is drawn.
    // The graph host that runs the node hears of it too (m_pCopiesAsked), so that its blocks look
    // at the nodes' flags only after someone asked.
    void AskForLevelCopies()
    {
        m_bCopiesWanted.store(1, std::memory_order_relaxed);
        if (m_pCopiesAsked != nullptr)
            m_pCopiesAsked->store(1, std::memory_order_release);
    }

    void SetInputBuffer(int nIndex, const float* pData, long frames);
    float* GetOutputBuffer(int nIndex);
    float** GetOutputBuffers() { return m_ppOutputBuffers; }
    float CalcMax(long frames);
    bool OnSetParameterAutomated(long index, float value);
    // The process lock of everyone but the audio block (the node's unload and teardown, a node
    // run outside a block): once it is held, no block is inside the node until LeaveCritical.
    // It waits for a block in progress to end, so the thread of a block never takes it.
    void EnterCritical();
    void LeaveCritical();
    // The block's side of the same lock, which never waits: the critical section is tried only
    // while someone else holds or waits for it, so an ordinary block pays one read per node
    // instead of two locked instructions and two calls into the system; a block that finds it
    // held (the UI thread unloading the plug-in, say) leaves the node out rather than wait for
    // another thread's work. Only inside a block of the graph host, while its block sequence
    // (m_pBlockSequence) is odd; the block hands the answer to LeaveBlockTurn.
    enum EBlockTurn { TURN_FREE, TURN_TAKEN, TURN_HELD };
    EBlockTurn EnterBlockTurn()
    {
        if (m_nLockHolders.load() == 0)
            return TURN_FREE;
        return TryEnterCriticalSection(&m_csProcess) ? TURN_TAKEN : TURN_HELD;
    }
    void LeaveBlockTurn(EBlockTurn eTurn)
    {
        if (eTurn == TURN_TAKEN)
            LeaveCriticalSection(&m_csProcess);
    }
    const char* GetPluginName() const;
    int SetPrenameIfChanged(const wchar_t* pszName);
    void GetRegInfo(wchar_t* pszBuffer, int nSize) const;

    void InitEffectUIAttr(int nInputs, int nOutputs, int bForce);
    void UpdatePluginRect(CSmpEffect* pNode);
    void SetDataPinToInputPos(int nIndex, const PluginPin& pin);

    // DSP resources of a KX node against the used and total counters of its DspContext.
    bool IsOutOfRamIfCaclThis();
    bool IsOutOfRamIfCaclThis2(LinkDataCount& used, LinkDataCount& result);
    void CalcDataCount(bool bAdd);
    // For the precompiler: checks the plug-in's code record whole (readable and writable for its
    // whole extent), points m_pKxRecord at it and takes its counts; false, with no record, when
    // the record fails the check.
    bool AttachKxRecord();

    uint16_t GetChnMask() const { return m_wChnMask; }
    void SetChnMask(uint16_t wMask) { m_wChnMask = wMask; }
    // This node object's own number for the whole run: no other node ever has it, though a later
    // one may take this one's address. Whoever holds a node across the user's actions (which may
    // remove it) names it by this and finds it in the list again, never by its address.
    uint64_t GetSerial() const { return m_nSerial; }
    int GetLoadNum() const { return m_nLoadNum; }
    void SetLoadNum(int nNum) { m_nLoadNum = nNum; }
    static int EvalException(int) { return 0; }
    bool operator==(const CSmpEffect& other) const;

    // Installed by the compiler adapter: 0 precompile a loaded KX plug-in, 1 its pins exist,
    // 2 it is unloaded. Null until then; then no KX plug-in loads.
    static int(__stdcall* fnCompilerAdapterCallback)(CSmpEffect* pEffect, unsigned long kind);
    // One claim flag per absolute DSP address and the number of loaded unique-id-888 plug-ins;
    // kept by the compiler.
    static bool m_AbsAddrTable[ABS_ADDRESSES];
    static int m_nRecordVolCount;

    char m_szName[NAME_SIZE];     // display name (ANSI); empty: derived from the file name
    RECT m_rcBox;                 // relative to the position: (0, 0, width, height)
    int m_x;
    int m_y;
    int m_nLayoutColumn;          // NOT_PLACED until the automatic layout places it
    int m_nLayoutRow;
    int m_nLayoutWeight;
    CInputPosList m_InputPins;
    COutputPosList m_OutputPins;
    int m_nPortKind;              // 1 through, 2 sink, 0 source, -1 neither
    CChannelList m_ChannelList;
    int m_bUIAttrSet;             // also the editors' expanded flag
    int m_bBypass;
    int m_bDisconnected;
    int m_bMute;
    HWND m_hEditorWnd;
    uint16_t m_wChnMask;
    int m_nOutputBufferCount;
    int m_nInputBufferCount;
    float** m_ppOutputBuffers;    // OUTPUT_BUFFER_SAMPLES each, one per plug-in output
    float** m_ppInputBuffers;     // BLOCK_SAMPLES each, one per plug-in input
    float** m_ppOutputCopies;     // the block last asked for by the level display
    float** m_ppInputCopies;
    // Written by the audio thread only while m_bCopiesValid is 0 and the display has asked;
    // read by the display only while m_bCopiesValid is 1, which it clears when it has read them.
    std::atomic<int> m_nCopyFrames;
    std::atomic<int> m_bCopiesValid; // 1: the copies hold a block the display has not read
    std::atomic<int> m_bCopiesWanted; // set by the display, cleared by the block that copies
    float m_fLevel;
    int m_nLoadNum;
    uint16_t m_wCurPresetCmd;     // 0xFFFF: none
    CSnapshotList m_SnapshotList;
    CInPlugLinkAsioList m_InLinkAsioList;
    COutPlugLinkAsioList m_OutLinkAsioList;
    CInAsioChaNameList m_InAsioChaNameList;
    COutAsioChaNameList m_OutAsioChaNameList;
    KxMicrocode* m_pKxRecord;     // the plug-in's own record; null without one or once unloaded
    uint16_t m_wInstructionCount;
    uint16_t m_wRegisterCount;
    uint16_t m_wDelayWriteCount;
    LinkDataCount* m_pTotalCount; // inside the DspContext; null without one
    LinkDataCount* m_pUsedCount;
    bool m_bClaimsAbsAddress;
    SRoutingName m_RoutingNames[ROUTING_NAMES];
    int m_nRoutingNameCount;
    int m_bRoutingMatched;
    CRITICAL_SECTION m_csProcess;
    // The graph host's block sequence (odd while one of its blocks runs), set by the host that
    // runs the node (UI thread); null: no block runs it. The node's holders outside the block
    // (EnterCritical up to LeaveCritical, waiting included).
    std::atomic<unsigned>* m_pBlockSequence;
    std::atomic<int> m_nLockHolders;
    // The graph host's note that a level display asked for copies (set with m_pBlockSequence).
    std::atomic<int>* m_pCopiesAsked;
    CStringW m_strPrename;
    CStringW m_strRegInfo;

private:
    void InitFields(bool bCriticalSection);
    void CopyNodeState(const CSmpEffect& src);
    bool AllocateBuffers();
    void FreeBuffers();
    void BuildPinsAndBox(int nInputs, int nOutputs);
    long BlockFrames(long frames) const;
    void CopyForLevelDisplay(float* const* ppInputs, long frames);
    int BoxWidth() const;
    LinkDataCount Needs() const;
    bool HasCriticalSection() const { return m_bHasCriticalSection; }
    bool m_bHasCriticalSection;
    uint64_t m_nSerial;
    void* m_pBufferArena;         // holds every buffer of the four sets (software nodes); VirtualAlloc
};
