#pragma once
// The graph host of an engine: the plug-in host that runs the software graph once per buffer in
// its processing order, feeds each node from ASIO input channels or from other nodes' output
// pins, applies mute and bypass, and picks the buffers that feed the ASIO output channels. It is
// also the engine's answer to plug-in automation and a few host queries.
//
// What a block runs is a run plan (CRunPlan): built on the UI thread whenever processing starts
// (PublishRunPlan), published with one atomic exchange, and freed only once no block reads it.
// A block therefore never walks the graph, allocates or searches, and the UI thread may build
// and publish a plan while a block runs; it must still not delete a node, or change a plug-in's
// rate or block size, unless processing is stopped and no block runs (CWorkThread::WaitBlockDone).
//
// Threads: OnSamples and OnSamplesEx on the driver's thread or the work thread, one block at a
// time, each node under its own critical section; everything else on the UI thread.
// Ownership: as CVSTHost; the host owns its plans; the ASIO manager and the DspContext are
// borrowed.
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
    // UI thread: the plan that blocks run from now on. With bRebuild the processing order is
    // computed again from the graph; without, the order stays (nodes added since take no part,
    // nodes that left the graph leave it) and only the links are read again.
    void PublishRunPlan(int bRebuild);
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
    // The time information of the block in progress, filled on the first ask of each block.
    VstTimeInfo* OnGetTime(int nEffect, long mask) override;
    bool OnCanDo(const char* text) override;
    long OnGetAutomationState(int nEffect) override;
    long OnIdle(int nEffect) override;
    bool OnProcessEvents(int nEffect, VstEvents* events) override;
    bool OnCloseFileSelector(int nEffect, VstFileSelect* select) override;

    CAsioManage* m_pAsioManage;
    float* m_pResultBuffers[MAX_OUTPUTS];
    DspContext* m_pDspContext;

private:
    class CSpecAsioHost* AsioHost() const;
    int UsedOutputs() const;
    CSmpEffect* NodeByID(int nID) const;
    // The node's marks point at this host's (block sequence, copies asked).
    void RunsNode(CSmpEffect* pNode);
    // UI thread.
    void TakeOrder();
    void KeepOrder();
    void Publish(class CRunPlan* pPlan);
    void FreeLeftPlans();
    // The block's side: the published plan, marked as in use until LeavePlan.
    class CRunPlan* EnterPlan();
    void LeavePlan();
    void RunPlan(class CRunPlan* pPlan, float** ppBuffers, int n, int& nProcessed, std::atomic<int>* pRebuild);

    int m_nBlockChannels;                          // float buffers of the block being processed
    std::atomic<class CRunPlan*> m_pPlan;          // what the next block runs; null: nothing
    std::atomic<class CRunPlan*> m_pPlanInUse;     // the plan of the block in progress
    std::atomic<unsigned> m_nBlockSequence;        // odd while a block runs (CSmpEffect::EnterCritical)
    std::atomic<int> m_bTimeDue;                   // 1: a block began since the time information was filled
    std::atomic<int> m_bCopiesAsked;               // 1: a level display asked a node for copies since the last block
    CArray<class CRunPlan*, class CRunPlan*> m_LeftPlans;   // UI: replaced, maybe still read
    CArray<CSmpEffect*, CSmpEffect*> m_RunNodes;   // UI: the processing order of the last rebuild
};
