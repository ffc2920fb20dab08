#pragma once
// The mode projects of the compact tests, as graphs for the rig: a complete KX project and a
// complete VST project with every effect the engines bind, and the engines' fixture around a rig.
#include <gtest/gtest.h>

#include <memory>

#include "CplRig.h"
#include "KXEffector.h"
#include "VSTEffector.h"

// Node positions in the complete graphs.
namespace KxNode
{
enum { MIXER, MIC, MUSIC, REC, MONITOR, VOCAL_CUT, DUCKING, EQ, REVERB, PITCH, DAMPFEL, COUNT };
}
namespace VstNode
{
enum { MIXER, MIC, MUSIC, MONITOR, REC, VOCAL_CUT, DUCKING, EQ, REVERB, PITCH, AUTOTUNE, COUNT };
}

// Every KX effect the engine binds, with the gains' parameters 1..4 set for their roles, and
// Dampfel, which binds nothing.
SFixGraph CompleteKxGraph();
// Every VST plug-in the engine binds: two gains fed by ASIO input pins 2/3 and 4/5, two feeding
// ASIO output pins 0/1 and 2/3.
SFixGraph CompleteVstGraph();
// The complete KX and VST graphs under the projects of all four modes.
void AddCompleteModes(CCplRig& rig);
// A KX node of the ID with enough parameters for every write.
SFixNode KxNodeOf(int nUniqueID, std::vector<std::pair<int, float>> values = {});

class EffectorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the graph under every mode project of the side.
    void AddModes(bool bKX, const SFixGraph& graph);
    IEffector& Engine(bool bKX) { return bKX ? static_cast<IEffector&>(*m_pKX) : static_cast<IEffector&>(*m_pVST); }
    CEffectorBase& Base(bool bKX) { return bKX ? static_cast<CEffectorBase&>(*m_pKX) : static_cast<CEffectorBase&>(*m_pVST); }
    // Pumps until the dialog window saw n relinks; then waits a further 300 ms timer so a relink
    // too many would have fired; answers the count.
    int SettledRelinks(int n);

    std::unique_ptr<CCplRig> m_pRig;
    std::unique_ptr<CKXEffector> m_pKX;
    std::unique_ptr<CVSTEffector> m_pVST;
};
