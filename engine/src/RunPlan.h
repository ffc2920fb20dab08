#pragma once
// What an audio block runs: the graph's nodes in processing order, each input link's source
// already resolved (a driver input channel or another node's output buffer), and the source of
// every driver output channel. A plan is built on the UI thread from the graph as it stands and
// never changes afterwards; the graph host hands it to the audio thread in one atomic step, so a
// block walks a flat list: it allocates nothing, walks no links and looks no node up by ID.
//
// A pin fed by one link from another node's output that nothing else reads (no other pin, no
// driver output) is handed that output buffer itself instead of a copy of it in the node's own
// input buffer: the copy would cost a block of writes per pin and node, and nobody could tell
// the two apart. A plug-in that scribbles on its inputs then scribbles on a buffer only it reads.
// A pin that alone reads a driver input channel (one link, no other pin and no driver output
// reading that channel) is handed the block's float buffer of that channel the same way.
// A pin fed by several links or by a shared output or channel keeps its copy.
//
// Threads: Build on the UI thread; Run and ResultBuffers on the thread of the block in
// progress (the driver's thread or the work thread), one block at a time, which alone writes the
// plan's scratch pin flags. Mute and bypass are read from the nodes per block, so toggling them
// needs no new plan; what a plug-in declares when it loads (its pins, whether it offers the
// replacing call) is taken when the plan is built, so a block does not read the plug-in's own
// structure for it.
// Ownership: the graph host creates and deletes its plans. The nodes are borrowed: a node leaves
// the graph only while no block runs, and the next plan no longer names it.
#include <stddef.h>
#include <utility>
#include <vector>

class CPlugInList;
class CSmpEffect;
template <class T>
class CRecordList;
struct SLinkASIOChannel;

class CRunPlan
{
public:
    enum { MAX_CHANNELS = 32 };
    // Who runs the plan: the graph host's block (between its sequence marks, taking a node's
    // section only while someone else holds it) or anyone else (the node's full process lock).
    enum ERunner { IN_BLOCK, OUTSIDE_BLOCK };

    // The nodes of ppOrder that have a plug-in, in that order (ASIO nodes and empty entries are
    // left out); links and channel maps as the list holds them now. Null when memory runs out.
    static CRunPlan* Build(CPlugInList& list, CSmpEffect* const* ppOrder, int nOrder);
    // The driver channel that an ASIO node's link-to-channel list gives a link index, -1 for none.
    static int ChannelOfLink(const CRecordList<SLinkASIOChannel>& list, int nLinkIndex);

    CRunPlan(const CRunPlan&) = delete;
    CRunPlan& operator=(const CRunPlan&) = delete;

    int GetStepCount() const { return (int)m_Steps.size(); }
    CSmpEffect* GetNode(int nStep) const { return m_Steps[(size_t)nStep].pNode; }
    // Every node's turn in order, the thread marked as inside plug-in processing once for all.
    // A turn runs under the node's process lock (CSmpEffect::EnterBlockTurn in a block; a node
    // whose lock another thread holds is left out of the block, its outputs keeping what they
    // held): inputs copied from their sources (of several links into one pin the last wins;
    // unfed pins are silent), then muted (runs on silence), bypassed (inputs pass to the outputs
    // of the same number, further outputs are silent) or processed. ppBuffers holds the block's
    // nChannels driver input buffers. Without bCopiesAsked (no level display asked since the last
    // block) no node looks at its copy flags.
    void Run(float** ppBuffers, int nChannels, int n, bool bReplacing, ERunner eRunner, bool bCopiesAsked);
    // Fills ppResult[0..nOutputs) with each driver output's source for this block (null: none);
    // 1 when at least one output got a source.
    int ResultBuffers(float** ppBuffers, int nChannels, int nOutputs, float** ppResult) const;

private:
    struct SInput
    {
        int nPin;
        int nChannel;          // a driver input channel, or -1: pSource
        const float* pSource;  // another node's output buffer
    };
    struct SStep
    {
        CSmpEffect* pNode;
        int nFirstInput;       // into m_Inputs: the sources copied into the node's input buffers
        int nInputs;
        int nFirstPin;         // into m_Filled
        int nPins;             // input pins the plug-in and the node's buffers both have
        bool bAllFed;          // every pin has another node's output or a lent channel as a source
        bool bCanReplace;      // the plug-in's flags, as loaded, offer the replacing call
        int nFirstSlot;        // into m_Slots: what the plug-in gets as its inputs, one per input buffer
        int nSlots;
        int nFirstLent;        // into m_LentChannels
        int nLent;
    };
    // A pin that reads a driver channel in place; without that channel in a block it reads its
    // own input buffer, silenced.
    struct SLentChannel
    {
        int nPin;
        int nChannel;
    };
    struct SOutput
    {
        int nChannel;          // driver output channel
        int nInputChannel;     // a driver input channel straight through, or -1: pSource
        const float* pSource;  // a processed node's output buffer (null: that pin has none)
    };

    CRunPlan() = default;
    void AddStep(CPlugInList& list, CSmpEffect* pNode, const CSmpEffect* pInputNode);
    void AddOutputs(CPlugInList& list, const CSmpEffect* pInputNode, const CSmpEffect* pOutputNode);
    void LendSoleSources();
    bool LendsTo(const SStep& step, const SInput& input, const std::vector<int>& linksPerPin,
                 const std::vector<std::pair<const float*, int>>& readers) const;
    bool AllFed(const SStep& step, const std::vector<SInput>& inputs) const;
    void LendChannels(const SStep& step, float** ppBuffers, int nChannels, int n);
    float** Inputs(const SStep& step);
    bool Runs(int nID) const;
    void RunStep(const SStep& step, float** ppBuffers, int nChannels, int n, bool bReplacing);
    void RunMuted(const SStep& step, int n, bool bReplace);
    static const float* Source(const SInput& input, float** ppBuffers, int nChannels);
    void GatherInputs(const SStep& step, float** ppBuffers, int nChannels, int n);
    static void Bypass(CSmpEffect* pNode, float** ppInputs, int n);
    void Process(CSmpEffect* pNode, float** ppInputs, int n, bool bReplace) const;
    static void ProcessAccumulating(CSmpEffect* pNode, float** ppInputs, int n);

    std::vector<SStep> m_Steps;
    std::vector<SInput> m_Inputs;
    std::vector<SOutput> m_Outputs;
    std::vector<unsigned char> m_Filled;   // scratch of the block in progress: pin fed this block
    bool m_bCopiesAsked = true;            // scratch of the block in progress: the Run argument
    std::vector<float*> m_Slots;           // per step: a node's own input buffer or a lent output
                                           // (a lent channel's slot is set by each block)
    std::vector<SLentChannel> m_LentChannels;
};
