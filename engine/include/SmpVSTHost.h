#pragma once
// The graph host of an engine: the plug-in host that runs the software graph once per buffer in
// its processing order, feeds each node from ASIO input channels or from other nodes' output
// pins, applies mute and bypass, and picks the buffers that feed the ASIO output channels. It is
// also the engine's answer to plug-in automation and a few host queries.
//
// Threads: the per-block operations run on the driver's thread or the work thread, each node
// under its own critical section, while the UI thread leaves the graph alone (processing is
// stopped around every change); everything else on the UI thread.
// Ownership: as CVSTHost; the ASIO manager and the DspContext are borrowed.
#include <atomic>
#include "VSTHost.h"
#include "AsioManage.h"

struct DspContext;

class SONAFER_API CSmpVSTHost : public CVSTHost
{
public:
    enum { MAX_OUTPUTS = 32, CAN_REPLACING = 0x10 };

    CSmpVSTHost(CAsioManage* pAsioManage, int nKind);
    ~CSmpVSTHost() override;

    // One block: n samples in c float buffers. The time stamp is not used.
    virtual void OnSamples(float** ppBuffers, int n, int c, unsigned long ulTimeStamp, std::atomic<int>* pRebuild,
                           int bEffectsStopped);
    void OnSamplesEx(float** ppBuffers, int n, int& nProcessed, std::atomic<int>* pRebuild);
    void PassThruOneEffect(float** ppBuffers, CSmpEffect* pNode, int n, int bReplacing);
    int GetRusltBuffer(float** ppBuffers, int n);
    void ClearEffBuffers(CSmpEffect* pNode, int n);
    int GetInAsioChannelByLinkIndex(int nLinkIndex);
    int GetOutAsioChannelByLinkIndex(int nLinkIndex);
    int JudgeIsInLinkListByEffID(int nID);
    int RebuildLink();
    // UI thread, processing stopped and no block running: computes the order and the run
    // indexes now, so that the rebuild block only silences the outputs and allocates nothing.
    void PrepareRunOrder();
    bool IsAsioValid();
    void SetLinkDataCount(DspContext* pContext) { m_pDspContext = pContext; }
    CEffect* CreateEffect() override;
    virtual void PassThruEffect(CSmpEffect* pNode, float** ppBuffers, int n, int nUnused, bool bReplacing);
    void PassThroughEffect(CSmpEffect* pNode, float** ppBuffers, int n, bool bReplacing);
    virtual void OnMidiIn(DWORD dwMessage);
    VstEvents* CreateMIDIEvents() { return nullptr; }
    // The events of pEvents of type 6 or on a channel whose bit is set; null when none. The
    // events are shared; the caller frees the list with free().
    static VstEvents* CreateMIDISubset(VstEvents* pEvents, uint16_t wChannelMask);

    bool OnSetParameterAutomated(int nEffect, long index, float value) override;
    bool OnCanDo(const char* text) override;
    long OnGetAutomationState(int nEffect) override;
    long OnIdle(int nEffect) override;
    bool OnProcessEvents(int nEffect, VstEvents* events) override;
    bool OnCloseFileSelector(int nEffect, VstFileSelect* select) override;

    CAsioManage* m_pAsioManage;
    float* m_pResultBuffers[MAX_OUTPUTS];
    DspContext* m_pDspContext;

private:
    enum { BLOCK_NODES = 512 };
    class CSpecAsioHost* AsioHost() const;
    int UsedOutputs() const;
    CSmpEffect* NodeByID(int nID) const;
    // A block looks nodes up by ID in a copy of the list's IDs taken when its graph run starts
    // (bTaken): the list holds still during a block (the UI thread stops processing to change
    // it), and reading every node of the list for every link of every node is what a block would
    // otherwise spend its time on. Without bTaken (calls from outside a block) the list itself is
    // read. Either way the first node with an ID wins, as in the list.
    void TakeNodeIDs();
    CSmpEffect* FindNode(int nID, bool bTaken) const;
    int InAsioChannel(int nLinkIndex, bool bTaken) const;
    int OutAsioChannel(int nLinkIndex, bool bTaken) const;
    int IsInRun(int nID, bool bTaken);
    void RunNode(float** ppBuffers, CSmpEffect* pNode, int n, int bReplacing, bool bTaken);
    int ResultBuffers(float** ppBuffers, bool bTaken);
    void GatherInputs(float** ppBuffers, CSmpEffect* pNode, int n, bool bTaken);
    void CopyRunOrder();
    int m_nBlockChannels;                 // float buffers of the block being processed
    std::atomic<int> m_bRunOrderPrepared;
    // Audio thread only, written at the start of each block's graph run.
    int m_nBlockNodes;                    // entries taken; -1: too many nodes, look in the list
    int m_BlockIDs[BLOCK_NODES];          // the list's IDs by list index (0 for an empty entry)
    CSmpEffect* m_pBlockNodes[BLOCK_NODES];
};
