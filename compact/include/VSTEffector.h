#pragma once
// The software side's simplified engine: opens the VST mode projects ("...\VSTDef\*.spj") in
// the hidden frame's VST view and binds the plug-ins of engine 0's graph by their unique IDs and
// by what feeds the ASIO nodes. Its writes act at once on the plug-ins that engine 0 runs.
//
// Threads: UI thread. Ownership: created and deleted by the effector set; the shell is borrowed.
#include "EffectorBase.h"

class CVSTEffector : public CEffectorBase
{
public:
    // Unique IDs of the plug-ins the engine controls.
    enum : int
    {
        ID_MIXER = 0x4D495836,      // 'MIX6'
        ID_GAIN = 0x6741694E,       // 'gAiN'
        ID_VOCAL_CUT = 0x56437574,  // 'VCut'
        ID_DUCKING = 0x6D707273,    // 'mprs'
        ID_EQUALISER = 0x734D6178,  // 'sMax'
        ID_REVERB = 0x55527633,     // 'URv3'
        ID_PITCH = 0x564D7234,      // 'VMr4'
        ID_AUTOTUNE = 0x41547845,   // 'ATxE'
    };

    explicit CVSTEffector(ICplShell* pShell);
    int LoadMode(int nMode, LPCWSTR pszPath) override;
    int SetMute(int nChannel, BOOL bMute) override;
    int GetMute(int nChannel) override;

private:
    int BindGraph();
    void BindNode(CPlugInList* pGraph, CSmpEffect* pNode);
    // The ASIO output node: the gains feeding its inputs 0/1 (monitor) and 2/3 (recording).
    void BindOutputFeeds(CPlugInList* pGraph, CSmpEffect* pOutput);
    // The 'gAiN' node whose output pins 0 and 1 feed the node's input pins nFirstPin and
    // nFirstPin + 1, or null.
    static CSmpEffect* GainFeeding(CPlugInList* pGraph, CSmpEffect* pNode, int nFirstPin);
    // The node's input pins 0 and 1 are fed by pins nFirstPin and nFirstPin + 1 of the node
    // nSourceID.
    static bool IsFedBy(CSmpEffect* pNode, int nSourceID, int nFirstPin);
};
