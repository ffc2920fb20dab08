// Binding the engines' slots from the loaded graph, on both sides, and loading modes.
#include <gtest/gtest.h>

#include "CplFixtures.h"

namespace
{
// Slot -> fixture node index, -1 for an empty slot.
typedef std::array<int, IEffector::SLOT_COUNT> SlotMap;

// Joins the whole map into one string, so a failed comparison prints every slot's node index side
// by side, in slot order, instead of a single mismatch.
std::string Describe(const SlotMap& m)
{
    std::string s;
    for (int n : m)
        s += std::to_string(n) + " ";
    return s;
}
} // namespace

// Adds one step to the shared fixture: a graph goes in, and the slots come out as indices into
// that graph's node list. Tests can then state expectations as plain numbers, without handling
// plug-in pointers.
class EffectorBindingTest : public EffectorFixture
{
protected:
    // Loads the graph as sing mode on the side and answers which fixture node each slot holds.
    SlotMap Bind(bool bKX, const SFixGraph& graph)
    {
        // The project has to be in place before the load, because LoadMode gets no path here and
        // opens the side's own sing project. Tests that call Bind in a loop put each new graph at
        // that same path.
        m_pRig->AddProject(bKX ? CCplRig::KxMode(L"sing") : CCplRig::VstMode(L"sing"), graph);
        // A non-fatal check, since googletest's ASSERT macros return without a value and cannot be
        // used in a function that returns the map.
        EXPECT_EQ(1, Engine(bKX).LoadMode(1, nullptr));
        SlotMap m;
        for (int s = 0; s < IEffector::SLOT_COUNT; ++s)
        {
            CSmpEffect* p = Base(bKX).GetSlot(s);
            const auto it = std::find(m_pRig->m_Nodes.begin(), m_pRig->m_Nodes.end(), p);
            // Keeps two failures apart: -1 is an empty slot, while -99 is a slot holding a pointer
            // that is not among the rig's nodes. Otherwise the distance from the start is the
            // index, so the second node gives 1. The table tests count from 0 in each pass, so
            // m_Nodes must hold just the latest load's nodes.
            m[s] = p == nullptr ? -1 : it == m_pRig->m_Nodes.end() ? -99 : (int)(it - m_pRig->m_Nodes.begin());
        }
        return m;
    }
};

TEST_F(EffectorBindingTest, KxUniqueIdsGoToTheirSlots)
{
    using namespace KxNode;
    EXPECT_EQ(Describe({MIXER, MIC, MUSIC, REC, MONITOR, -1, VOCAL_CUT, DUCKING, EQ, REVERB, PITCH, -1}),
              Describe(Bind(true, CompleteKxGraph())))
        << "Dampfel binds nothing; slots 5 and 11 stay empty on the KX side";
}

TEST_F(EffectorBindingTest, KxLaterMatchesOverwriteAndGainConditionsDecide)
{
    // Each row checks one slot. The pairs after a plug-in's ID are parameter index and value, and
    // the gain conditions look at parameters 1 to 4. Only the low byte counts: 256 is 0x100 and
    // reads as 0, 257 is 0x101 and reads as 1, so 0,256,0,257 matches 0,0,0,1. In the same way 259
    // is 0x103 and reads as 3.
    const struct Case
    {
        const char* name;
        std::vector<SFixNode> nodes;
        int slot;
        int expected; // node index, -1 none
    } cases[] = {
        {"two equalisers: the later", {KxNodeOf(5), KxNodeOf(5)}, 8, 1},
        {"reverb 313 after 9", {KxNodeOf(9), KxNodeOf(313)}, 9, 1},
        {"reverb 9 after 313", {KxNodeOf(313), KxNodeOf(9)}, 9, 1},
        {"two mixers: the later", {KxNodeOf(312), KxNodeOf(312)}, 0, 1},
        {"music gain 0,0,0,1", {KxNodeOf(273, {{1, 0}, {2, 0}, {3, 0}, {4, 1}})}, 2, 0},
        {"music gain 0,0,0,2", {KxNodeOf(273, {{1, 0}, {2, 0}, {3, 0}, {4, 2}})}, 2, -1},
        {"music gain by low byte (257 = 0x101)", {KxNodeOf(273, {{1, 0}, {2, 256}, {3, 0}, {4, 257}})}, 2, 0},
        {"recording gain 3,0,3,1", {KxNodeOf(274, {{1, 3}, {2, 0}, {3, 3}, {4, 1}})}, 3, 0},
        {"recording gain by low byte (259)", {KxNodeOf(274, {{1, 259}, {2, 0}, {3, 3}, {4, 1}})}, 3, 0},
        {"monitor gain 2,0,2,1", {KxNodeOf(274, {{1, 2}, {2, 0}, {3, 2}, {4, 1}})}, 4, 0},
        {"274 as 1,0,1,1 is neither: recording", {KxNodeOf(274, {{1, 1}, {2, 0}, {3, 1}, {4, 1}})}, 3, -1},
        {"274 as 1,0,1,1 is neither: monitor", {KxNodeOf(274, {{1, 1}, {2, 0}, {3, 1}, {4, 1}})}, 4, -1},
        {"273 with the recording condition", {KxNodeOf(273, {{1, 3}, {2, 0}, {3, 3}, {4, 1}})}, 3, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFixGraph g;
        g.Nodes = c.nodes;
        EXPECT_EQ(c.expected, Bind(true, g)[c.slot]);
    }
}

TEST_F(EffectorBindingTest, KxGainWithTooFewParametersNeverMatches)
{
    // The three values given all fit the recording condition 3,0,3,1, so nothing but the missing
    // fourth can keep slot 3 empty.
    SFixNode shortGain = KxNodeOf(274, {{1, 3}, {2, 0}, {3, 3}});
    shortGain.nParams = 4; // parameters 0..3: the condition's fourth value is missing
    SFixGraph g;
    g.Nodes = {shortGain};
    EXPECT_EQ(-1, Bind(true, g)[3]);
    // Checked after Bind, because the load is what would make such a call. An empty slot alone
    // would not show whether the parameter count was respected.
    EXPECT_EQ(0, m_pRig->OutOfRangeCalls()) << "the condition never reads past the plug-in's parameters";
}

TEST_F(EffectorBindingTest, VstGainsBindByWhatFeedsTheAsioNodes)
{
    using namespace VstNode;
    // Listed in slot order. Unlike the KX side, slot 5 is filled here, by the same mixer node as
    // slot 0, and slot 11 holds the autotune node.
    EXPECT_EQ(Describe({MIXER, MIC, MUSIC, REC, MONITOR, MIXER, VOCAL_CUT, DUCKING, EQ, REVERB, PITCH, AUTOTUNE}),
              Describe(Bind(false, CompleteVstGraph())));
}

TEST_F(EffectorBindingTest, VstFeedsDecideTheGainSlots)
{
    using L = SFixLink;
    // All gains share this one ID, so only the links can tell microphone, music, recording and
    // monitor apart.
    const SFixNode gain{CVSTEffector::ID_GAIN};
    const struct Case
    {
        const char* name;
        // A link reads source node, source pin, target node, target pin. So ASIO_IN, 2, 2, 0 runs
        // from input pin 2 to pin 0 of node 2. A gain binds only when both pins of a pair join it
        // in order: crossed pins, or a pair split between two gains, leave the slot at -1.
        std::vector<SFixLink> links;
        int slot;
        int expected;
    } cases[] = {
        {"output 0/1 from one gain's 0/1: monitor", {{0, 0, L::ASIO_OUT, 0}, {0, 1, L::ASIO_OUT, 1}}, 4, 0},
        {"output 2/3 from one gain's 0/1: recording", {{1, 0, L::ASIO_OUT, 2}, {1, 1, L::ASIO_OUT, 3}}, 3, 1},
        {"a third gain on output 4/5 changes nothing: monitor",
         {{0, 0, L::ASIO_OUT, 0}, {0, 1, L::ASIO_OUT, 1}, {1, 0, L::ASIO_OUT, 2}, {1, 1, L::ASIO_OUT, 3},
          {2, 0, L::ASIO_OUT, 4}, {2, 1, L::ASIO_OUT, 5}}, 4, 0},
        {"a third gain on output 4/5 changes nothing: recording",
         {{0, 0, L::ASIO_OUT, 0}, {0, 1, L::ASIO_OUT, 1}, {1, 0, L::ASIO_OUT, 2}, {1, 1, L::ASIO_OUT, 3},
          {2, 0, L::ASIO_OUT, 4}, {2, 1, L::ASIO_OUT, 5}}, 3, 1},
        {"output pins crossed", {{0, 1, L::ASIO_OUT, 0}, {0, 0, L::ASIO_OUT, 1}}, 4, -1},
        {"output 0/1 from two gains", {{0, 0, L::ASIO_OUT, 0}, {1, 1, L::ASIO_OUT, 1}}, 4, -1},
        {"input 2/3 feeds the microphone gain", {{L::ASIO_IN, 2, 2, 0}, {L::ASIO_IN, 3, 2, 1}}, 1, 2},
        {"input 4/5 feeds the music gain", {{L::ASIO_IN, 4, 1, 0}, {L::ASIO_IN, 5, 1, 1}}, 2, 1},
        {"two microphone gains: the later", {{L::ASIO_IN, 2, 0, 0}, {L::ASIO_IN, 3, 0, 1}, {L::ASIO_IN, 2, 2, 0},
                                             {L::ASIO_IN, 3, 2, 1}}, 1, 2},
        {"input 2/4 is neither", {{L::ASIO_IN, 2, 0, 0}, {L::ASIO_IN, 4, 0, 1}}, 1, -1},
        {"input 0/1 is neither", {{L::ASIO_IN, 0, 0, 0}, {L::ASIO_IN, 1, 0, 1}}, 2, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFixGraph g;
        g.Nodes = {gain, gain, gain};
        g.Links = c.links;
        EXPECT_EQ(c.expected, Bind(false, g)[c.slot]);
    }
}

TEST_F(EffectorBindingTest, VstOutputFeedsNeedAGain)
{
    using L = SFixLink;
    SFixGraph g;
    // Node 0 has the right wiring for the monitor slot but the wrong ID, and node 1 is a real gain
    // on outputs 2/3. The pitch node still reaches slot 10, which shows that its links do not
    // disturb binding by ID.
    g.Nodes = {{CVSTEffector::ID_PITCH}, {CVSTEffector::ID_GAIN}};
    g.Links = {{0, 0, L::ASIO_OUT, 0}, {0, 1, L::ASIO_OUT, 1}, {1, 0, L::ASIO_OUT, 2}, {1, 1, L::ASIO_OUT, 3}};
    const SlotMap m = Bind(false, g);
    EXPECT_EQ(-1, m[4]) << "a pitch plug-in on the monitor output is no gain";
    EXPECT_EQ(1, m[3]);
    EXPECT_EQ(0, m[10]);
}

TEST_F(EffectorBindingTest, LoadingModesPathsAndNames)
{
    AddModes(true, CompleteKxGraph());
    const std::wstring kxSing = m_pRig->Folder(L"root\\SimplifiedEffect\\KXDef\\sing.hpj");
    const std::wstring custom = m_pRig->AddProject(m_pRig->Folder(L"My Duet.hpj"), CompleteKxGraph());
    const std::wstring other = m_pRig->AddProject(m_pRig->Folder(L"ignored.hpj"), CompleteKxGraph());
    IEffector& kx = *m_pKX;
    EXPECT_EQ(-1, kx.GetMode());

    // The order matters, as the engine keeps its state between steps. The first row needs the
    // default sing project, and the last one the custom path left by the row before. A path given
    // with mode 0 is ignored. A custom project is named after its file, without the extension.
    const struct Step
    {
        int mode;
        const wchar_t* given;
        std::wstring path;
        const wchar_t* name;
    } steps[] = {
        {1, nullptr, kxSing, L"唱歌模式"},
        {0, other.c_str(), m_pRig->Folder(L"root\\SimplifiedEffect\\KXDef\\music.hpj"), L"音乐模式"},
        {2, nullptr, m_pRig->Folder(L"root\\SimplifiedEffect\\KXDef\\mc.hpj"), L"喊麦模式"},
        {3, nullptr, m_pRig->Folder(L"root\\SimplifiedEffect\\KXDef\\chat.hpj"), L"聊天模式"},
        {1, custom.c_str(), custom, L"My Duet"},
        {1, nullptr, custom, L"My Duet"}, // the custom project is now the sing project
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.mode << " " << (s.given ? "given" : "none"));
        // Fatal on purpose: after a failed load slot 0 may be null, and the last check in this
        // loop dereferences it.
        ASSERT_EQ(1, kx.LoadMode(s.mode, s.given));
        EXPECT_EQ(s.mode, kx.GetMode());
        EXPECT_EQ(s.path, kx.GetProjectPath());
        EXPECT_STREQ(s.name, kx.GetModeName());
        EXPECT_EQ(CKXEffector::ID_MIXER, m_pKX->GetSlot(0)->m_nUniqueID);
    }
    EXPECT_EQ(0, kx.LoadMode(4, nullptr));
    EXPECT_EQ(0, kx.LoadMode(-1, nullptr));
    EXPECT_EQ(1, kx.GetMode()) << "a mode out of range changes nothing";
}

TEST_F(EffectorBindingTest, AMissingOrRefusedProjectLeavesTheEngine)
{
    AddModes(false, CompleteVstGraph());
    IEffector& vst = *m_pVST;
    ASSERT_EQ(1, vst.LoadMode(2, nullptr));
    // Remembered so that the missing file can be shown to fail before any project is opened.
    const int opened = m_pRig->m_nOpened;

    EXPECT_EQ(0, vst.LoadMode(1, m_pRig->Folder(L"none.spj").c_str()));
    EXPECT_EQ(2, vst.GetMode()) << "a missing file changes nothing";
    EXPECT_EQ(opened, m_pRig->m_nOpened);
    EXPECT_NE(nullptr, m_pVST->GetSlot(0));

    // From here the file exists but opening it is refused. Unlike a missing file, this costs the
    // engine its previous project: mode, name, path and slots are all cleared, and the calls below
    // must cope with empty slots.
    m_pRig->m_bRefuse = true;
    EXPECT_EQ(0, vst.LoadMode(3, nullptr));
    EXPECT_EQ(-1, vst.GetMode());
    EXPECT_STREQ(L"", vst.GetModeName());
    EXPECT_STREQ(L"", vst.GetProjectPath());
    for (int s = 0; s < IEffector::SLOT_COUNT; ++s)
        EXPECT_EQ(nullptr, m_pVST->GetSlot(s)) << s;
    EXPECT_EQ(0, vst.SetVolume(0, 50));
    EXPECT_EQ(0, vst.SetDucking(TRUE));
    EXPECT_EQ(-1, vst.GetVolume(0));
    EXPECT_EQ(0, vst.HasVolumeChannels());
}

TEST_F(EffectorBindingTest, SingProjectsAndTheFramesView)
{
    AddModes(false, CompleteVstGraph());
    AddModes(true, CompleteKxGraph());
    const std::wstring custom = m_pRig->AddProject(m_pRig->Folder(L"Karaoke.spj"), CompleteVstGraph());
    EXPECT_EQ(0, m_pVST->SetSingProject(1, m_pRig->Folder(L"gone.spj").c_str()));
    // The file exists this time, so the mode alone causes the refusal.
    EXPECT_EQ(0, m_pVST->SetSingProject(0, custom.c_str())) << "only the sing project can change";
    EXPECT_EQ(1, m_pVST->SetSingProject(1, custom.c_str()));
    ASSERT_EQ(1, m_pVST->LoadMode(1, nullptr));
    EXPECT_EQ(custom, m_pVST->GetProjectPath());
    EXPECT_STREQ(L"Karaoke", m_pVST->GetModeName());
    ASSERT_EQ(1, m_pKX->LoadMode(0, nullptr));
    // Exactly one entry per load, in load order: side 0 for the VST engine, then side 1 for KX.
    // The SetSingProject calls add none.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}), m_pRig->m_SideSwitches)
        << "each load switches the frame quietly to the project's view";
    EXPECT_NE(nullptr, m_pVST->GetSlot(0)) << "the other engine keeps its slots";
}
