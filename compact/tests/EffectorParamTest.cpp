// The engines' conversions, switches, activity rules, restore and relink timer on both sides,
// each checked in the plug-ins the engines write to.
#include <gtest/gtest.h>

#include <cmath>

#include "CplFixtures.h"

namespace
{
// One expected write: after the engine converts x, the plug-in's parameter number index should
// hold value, in the plug-in's own units.
struct SWrite
{
    int index;
    float value;
};

// The writes each effect parameter type makes for x, and the node that carries them; written
// out here from the engines' contract, independently of their tables.
struct SParamCase
{
    int type;
    // The two sides number their nodes separately, so a case is meaningful only together with the
    // side whose table it came from. Writes stays empty when this is -1.
    int node; // fixture node index, -1: the side has none
    std::vector<SWrite> writes;
};

// The KX plug-ins take real units, so each row scales and shifts x. For x = 0.25 ducking gets 250
// in p3 and p5, the equaliser -50, the mixer -360, the reverb 15 and 45, and the pitch -625. Types
// 6 to 9 have no node here, and the test then expects the engine to refuse them.
std::vector<SParamCase> KxParamCases(float x)
{
    using namespace KxNode;
    return {
        {0, DUCKING, {{3, x * 1000}, {5, x * 1000}}},
        {1, EQ, {{0, x * 200 - 100}}},
        {2, EQ, {{1, x * 200 - 100}}},
        {3, MIXER, {{1, (x - 1) * 480}}},
        {4, REVERB, {{2, x * 60}, {3, (1 - x) * 60}}},
        {5, PITCH, {{1, x * 2500 - 1250}}},
        {6, -1, {}}, {7, -1, {}}, {8, -1, {}}, {9, -1, {}},
    };
}

// This side passes x through unscaled. The exception is the reverb's p10, which gets the
// complement: x = 0.8 puts 0.8 in p12 and 0.2 in p10. Every type from 0 to 9 has a node here,
// unlike on the KX side.
std::vector<SParamCase> VstParamCases(float x)
{
    using namespace VstNode;
    return {
        {0, DUCKING, {{2, x}, {4, x}}},  {1, EQ, {{2, x}}},         {2, EQ, {{3, x}}},
        {3, MIXER, {{0, x}}},            {4, REVERB, {{12, x}, {10, 1 - x}}},
        {5, PITCH, {{0, x}}},            {6, AUTOTUNE, {{1, x}}},  {7, AUTOTUNE, {{2, x}}},
        {8, AUTOTUNE, {{10, x}}},        {9, AUTOTUNE, {{61, x}}},
    };
}

const char* SideName(bool bKX) { return bKX ? "KX" : "VST"; }
} // namespace

// The bool parameter picks the engine under test, true for KX and false for VST, so each TEST_P
// body runs once per side and has to phrase its expectations for both.
class EffectorParamTest : public EffectorFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // Both sides' modes are added whichever side the test runs on; tests that need special node
    // flags add their own project on top of these.
    void SetUp() override
    {
        EffectorFixture::SetUp();
        AddModes(true, CompleteKxGraph());
        AddModes(false, CompleteVstGraph());
    }

    bool KX() const { return GetParam(); }
    IEffector& E() { return Engine(KX()); }
    // The vector is indexed unchecked, so n must name a real node. The -1 of an SParamCase has to
    // be filtered out before it gets here.
    CSmpEffect* Node(int n) { return m_pRig->m_Nodes[n]; }
    float P(int node, int index) { return Node(node)->EffGetParameter(index); }
    // The fixture node of each channel's gain.
    int GainNode(int channel)
    {
        // The position in these arrays is the channel number: 0 monitor, 1 music, 2 recording, 3
        // microphone. Both arrays must keep that order, and channel is not checked against their
        // length.
        static const int kx[] = {KxNode::MONITOR, KxNode::MUSIC, KxNode::REC, KxNode::MIC};
        static const int vst[] = {VstNode::MONITOR, VstNode::MUSIC, VstNode::REC, VstNode::MIC};
        return KX() ? kx[channel] : vst[channel];
    }
    // The casts give both arms of the conditional the type int, whatever types the two constants
    // have. The two helpers below do the same.
    int Mixer() { return KX() ? (int)KxNode::MIXER : (int)VstNode::MIXER; }
    int VocalCut() { return KX() ? (int)KxNode::VOCAL_CUT : (int)VstNode::VOCAL_CUT; }
    int Ducking() { return KX() ? (int)KxNode::DUCKING : (int)VstNode::DUCKING; }
};

// The lambda turns the parameter into a readable suffix, so a failing test ends in /KX or /VST
// instead of /0 or /1.
INSTANTIATE_TEST_SUITE_P(Sides, EffectorParamTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(SideName(i.param)); });

TEST_P(EffectorParamTest, EveryParameterTypeWritesItsPlugInAndReadsBack)
{
    ASSERT_EQ(1, E().LoadMode(1, nullptr));
    // Two inner values and then both ends of the range. At the ends the KX pitch, for example, has
    // to reach exactly -1250 and 1250.
    for (float x : {0.25f, 0.8f, 0.0f, 1.0f})
        for (const SParamCase& c : KX() ? KxParamCases(x) : VstParamCases(x))
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " x " << x);
            if (c.node < 0)
            {
                EXPECT_EQ(0, E().SetEffectParam(c.type, x));
                EXPECT_EQ(0, E().IsParamActive(c.type));
                float y = -5.0f;
                EXPECT_EQ(0, E().GetEffectParam(c.type, &y));
                continue;
            }
            EXPECT_EQ(1, E().IsParamActive(c.type));
            ASSERT_EQ(1, E().SetEffectParam(c.type, x));
            // The tolerance is wider than for the read-back below because the values are in
            // plug-in units: near 1250 neighbouring floats already lie about 0.0001 apart.
            for (const SWrite& w : c.writes)
                EXPECT_NEAR(w.value, P(c.node, w.index), 1e-3) << "p" << w.index;
            // -5 lies outside 0 to 1, so a getter that answers 1 without filling in y fails the
            // comparison.
            float y = -5.0f;
            ASSERT_EQ(1, E().GetEffectParam(c.type, &y));
            EXPECT_NEAR(x, y, 1e-5);
        }
    // 10 and -1 lie just outside the types 0 to 9. The last check then covers the whole test: no
    // call above may have reached a plug-in with an index it lacks.
    EXPECT_EQ(0, E().SetEffectParam(10, 0.5f));
    EXPECT_EQ(0, E().SetEffectParam(-1, 0.5f));
    EXPECT_EQ(0, m_pRig->OutOfRangeCalls());
}

TEST_P(EffectorParamTest, VolumesConvertAndRoundTrip)
{
    ASSERT_EQ(1, E().LoadMode(0, nullptr));
    EXPECT_EQ(1, E().HasVolumeChannels());
    ASSERT_EQ(1, E().SetVolume(1, 50));
    EXPECT_EQ(KX() ? 50.0f : 0.5f, P(GainNode(1), 0)) << "music gain's parameter 0";
    // Every volume must come back as exactly the same integer, so the way back has to round. On
    // the VST side 29 is stored as a float slightly below 0.29, and cutting off its hundredfold
    // could give 28.
    for (int channel = 0; channel < IEffector::CHANNEL_COUNT; ++channel)
        for (int v = 0; v <= 100; ++v)
        {
            SCOPED_TRACE(testing::Message() << "channel " << channel << " volume " << v);
            ASSERT_EQ(1, E().SetVolume(channel, v));
            EXPECT_NEAR(KX() ? v : v / 100.0f, P(GainNode(channel), 0), 1e-6);
            ASSERT_EQ(v, E().GetVolume(channel));
        }
    // Channel 4 is one past the last. The getter answers -1 here because 0 is a valid volume.
    EXPECT_EQ(0, E().SetVolume(4, 10));
    EXPECT_EQ(-1, E().GetVolume(4));
}

TEST_P(EffectorParamTest, MutesActOnTheirSidesPlaces)
{
    ASSERT_EQ(1, E().LoadMode(2, nullptr));
    for (int channel = 0; channel < IEffector::CHANNEL_COUNT; ++channel)
        for (BOOL mute : {TRUE, FALSE})
        {
            SCOPED_TRACE(testing::Message() << "channel " << channel << " mute " << mute);
            ASSERT_EQ(1, E().SetMute(channel, mute));
            EXPECT_EQ(mute, E().GetMute(channel));
            CSmpEffect* gain = Node(GainNode(channel));
            // The KX side mutes the monitor and the recording through their gain's parameter 5.
            const bool byParam = KX() && (channel == 0 || channel == 2);
            // Where the mute goes through the parameter, the node's own flag must stay 0 even
            // while the channel is muted; elsewhere the flag follows the mute.
            EXPECT_EQ(byParam ? 0 : mute, gain->m_bMute);
            if (byParam)
            {
                EXPECT_EQ(mute ? 1.0f : 0.0f, gain->EffGetParameter(5));
            }
        }
}

TEST_P(EffectorParamTest, SwitchesAndTheirGetters)
{
    ASSERT_EQ(1, E().LoadMode(1, nullptr));
    const int mix = Mixer();
    // On, off and on again makes each switch go through both transitions, whatever state the
    // project left it in.
    for (BOOL on : {TRUE, FALSE, TRUE})
    {
        SCOPED_TRACE(testing::Message() << "on " << on);
        ASSERT_EQ(1, E().SetDucking(on));
        EXPECT_EQ(!on, Node(Ducking())->m_bBypass);

        ASSERT_EQ(1, E().SetBypassEffect(on));
        // Bypass is inverted in the mixer: KX clears p27, while VST moves two parameters in
        // opposite directions, so bypass on means p20 = 0 and p21 = 1.
        EXPECT_EQ(on, E().GetBypassEffect());
        if (KX())
            EXPECT_EQ(on ? 0.0f : 1.0f, P(mix, 27));
        else
        {
            EXPECT_EQ(on ? 0.0f : 1.0f, P(mix, 20));
            EXPECT_EQ(on ? 1.0f : 0.0f, P(mix, 21));
        }

        ASSERT_EQ(1, E().SetHearMyself(on));
        EXPECT_EQ(on, E().GetHearMyself());
        for (int index : KX() ? std::vector<int>{42, 43} : std::vector<int>{32, 33})
            EXPECT_EQ(on ? 1.0f : 0.0f, P(mix, index)) << "p" << index;

        ASSERT_EQ(1, E().SetVocalCut(on));
        // The sides use opposite polarity: vocal cut on is 0 in the KX plug-in's p0 but 1 in the
        // VST plug-in's p1.
        EXPECT_EQ(on, E().GetVocalCut());
        if (KX())
            EXPECT_EQ(on ? 0.0f : 1.0f, P(VocalCut(), 0));
        else
            EXPECT_EQ(on ? 1.0f : 0.0f, P(VocalCut(), 1));

        ASSERT_EQ(1, E().SetStereoMix(on));
        EXPECT_EQ(on, E().GetStereoMix());
        EXPECT_EQ(on ? 1.0f : 0.0f, P(mix, KX() ? 36 : 28));
    }
    EXPECT_EQ(1, E().IsHearMyselfAvailable());
    EXPECT_EQ(1, E().IsVocalCutAvailable());
    EXPECT_EQ(1, E().IsStereoMixAvailable());
    EXPECT_EQ(1, E().HasDucking());
}

TEST_P(EffectorParamTest, AvailabilityFollowsTheNodesFlags)
{
    ASSERT_EQ(1, E().LoadMode(1, nullptr));
    CSmpEffect* vocal = Node(VocalCut());
    CSmpEffect* mix = Node(Mixer());
    const struct
    {
        // Pointing at the node's field lets one loop raise and clear each flag in turn, so just
        // one is set at a time.
        int* flag;
        const char* name;
    } flags[] = {{&vocal->m_bMute, "mute"}, {&vocal->m_bBypass, "bypass"}, {&vocal->m_bDisconnected, "disconnect"}};
    for (const auto& f : flags)
    {
        SCOPED_TRACE(f.name);
        *f.flag = 1;
        // Disconnected alone makes the vocal cut unavailable on the KX side only.
        const int expected = KX() ? 0 : (f.flag == &vocal->m_bDisconnected ? 1 : 0);
        EXPECT_EQ(expected, E().IsVocalCutAvailable());
        ASSERT_EQ(1, E().SetVocalCut(TRUE));
        // Setting succeeds in all three cases, yet the getter reports on only if the node is
        // neither muted nor bypassed. Disconnection does not count here on either side, although
        // it does count for availability on KX.
        EXPECT_EQ(f.flag == &vocal->m_bDisconnected ? 1 : 0, E().GetVocalCut()) << "on only while heard";
        *f.flag = 0;
    }
    mix->m_bDisconnected = 1;
    EXPECT_EQ(0, E().IsStereoMixAvailable()) << "both sides refuse any flag";
    // The sides differ for this one: KX refuses hear-myself on a disconnected mixer, VST still
    // offers it.
    EXPECT_EQ(KX() ? 0 : 1, E().IsHearMyselfAvailable());
    EXPECT_EQ(0, E().IsEffectActive());
    EXPECT_EQ(0, E().IsParamActive(3)) << "the mixer carries the effect volume";
    mix->m_bDisconnected = 0;
    EXPECT_EQ(1, E().IsEffectActive());
}

TEST_P(EffectorParamTest, MusicModeOffersNoEffect)
{
    ASSERT_EQ(1, E().LoadMode(0, nullptr));
    for (int type = 0; type < IEffector::PARAM_TYPE_COUNT; ++type)
        EXPECT_EQ(0, E().IsParamActive(type)) << type;
    EXPECT_EQ(0, E().IsEffectActive());
    const float before = P(Mixer(), KX() ? 27 : 20);
    // Both values are tried, so the refusal cannot depend on the state asked for, and the mixer
    // parameter read beforehand must not move.
    EXPECT_EQ(0, E().SetBypassEffect(TRUE));
    EXPECT_EQ(0, E().SetBypassEffect(FALSE));
    EXPECT_EQ(before, P(Mixer(), KX() ? 27 : 20)) << "bypass does nothing in music mode";
    EXPECT_EQ(0, E().GetBypassEffect());

    ASSERT_EQ(1, E().LoadMode(3, nullptr));
    // Mode 3 does offer effects, so the mute alone takes type 0 away; type 1 sits on the equaliser
    // node and stays active.
    Node(Ducking())->m_bMute = 1;
    EXPECT_EQ(0, E().IsParamActive(0)) << "a muted ducking effect offers no depth";
    EXPECT_EQ(1, E().IsParamActive(1));
}

TEST_P(EffectorParamTest, RestoreTouchesTheMixerAndTheEffectsOnly)
{
    ASSERT_EQ(1, E().LoadMode(1, nullptr));
    const size_t n = m_pRig->m_Nodes.size();
    // The values straight after loading, by node and then by parameter. They are what
    // RestoreParams has to bring back.
    std::vector<std::vector<float>> before(n);
    for (size_t i = 0; i < n; ++i)
        for (int p = 0; p < Node((int)i)->m_pEffect->numParams; ++p)
            before[i].push_back(P((int)i, p));
    // Every node changed: parameters and flags.
    for (size_t i = 0; i < n; ++i)
    {
        CSmpEffect* node = Node((int)i);
        if (KX() && i == KxNode::DAMPFEL)
            continue;
        for (int p = 0; p < node->m_pEffect->numParams; ++p)
            node->EffSetParameter(p, 0.123f);
        node->m_bMute = node->m_bBypass = node->m_bDisconnected = 1;
    }
    ASSERT_EQ(1, E().RestoreParams());
    const std::vector<int> gains = {GainNode(0), GainNode(1), GainNode(2), GainNode(3)};
    for (size_t i = 0; i < n; ++i)
    {
        SCOPED_TRACE(testing::Message() << "node " << i);
        CSmpEffect* node = Node((int)i);
        // The four channel gains must keep the 0.123 and the raised flags, which shows that a
        // restore leaves the user's volumes and mutes alone.
        const bool gain = std::find(gains.begin(), gains.end(), (int)i) != gains.end();
        if (KX() && i == KxNode::DAMPFEL)
        {
            for (int p = 0; p < node->m_pEffect->numParams; ++p)
                EXPECT_EQ(before[i][p], P((int)i, p)) << "Dampfel binds nothing and stays untouched";
            continue;
        }
        for (int p = 0; p < node->m_pEffect->numParams; ++p)
            EXPECT_EQ(gain ? 0.123f : before[i][p], P((int)i, p)) << "p" << p;
        EXPECT_EQ(gain ? 1 : 0, node->m_bMute);
        EXPECT_EQ(gain ? 1 : 0, node->m_bBypass);
        EXPECT_EQ(gain ? 1 : 0, node->m_bDisconnected);
    }
}

TEST_P(EffectorParamTest, CapturedFlagsComeBack)
{
    SFixGraph g = KX() ? CompleteKxGraph() : CompleteVstGraph();
    g.Nodes[VocalCut()].bMute = 1;
    g.Nodes[Ducking()].bBypass = 1;
    // The changed project is added before LoadMode, so the flags are already 1 when the engine
    // takes its copy of the nodes' state.
    m_pRig->AddProject(KX() ? CCplRig::KxMode(L"mc") : CCplRig::VstMode(L"mc"), g);
    ASSERT_EQ(1, E().LoadMode(2, nullptr));
    EXPECT_EQ(0, E().IsVocalCutAvailable());
    ASSERT_EQ(1, E().SetDucking(TRUE));
    // Both flags are now 0, one cleared through the engine and one directly. Getting 1 back shows
    // that a restore returns the loaded state and does not simply clear flags.
    Node(VocalCut())->m_bMute = 0;
    ASSERT_EQ(1, E().RestoreParams());
    EXPECT_EQ(1, Node(VocalCut())->m_bMute);
    EXPECT_EQ(1, Node(Ducking())->m_bBypass);
}

TEST_P(EffectorParamTest, KxChangesRearmTheRelinkTimerOnceVstChangesNever)
{
    ASSERT_EQ(1, E().LoadMode(1, nullptr));
    // The setters run one after another on the same loaded mode. Each has to answer 1, because a
    // refused change would prove nothing about the timer.
    const std::vector<std::pair<const char*, std::function<int()>>> setters = {
        {"volume", [&] { return E().SetVolume(0, 40); }},
        {"mute by parameter", [&] { return E().SetMute(0, TRUE); }},
        {"mute by flag", [&] { return E().SetMute(1, TRUE); }},
        {"ducking", [&] { return E().SetDucking(FALSE); }},
        {"effect parameter", [&] { return E().SetEffectParam(4, 0.5f); }},
        {"bypass", [&] { return E().SetBypassEffect(TRUE); }},
        {"hear myself", [&] { return E().SetHearMyself(TRUE); }},
        {"vocal cut", [&] { return E().SetVocalCut(TRUE); }},
        {"stereo mix", [&] { return E().SetStereoMix(TRUE); }},
        {"restore", [&] { return E().RestoreParams(); }},
    };
    for (const auto& s : setters)
    {
        SCOPED_TRACE(s.first);
        // The counter is static and shared by all rigs, so it is zeroed before each change to
        // count that change's relinks alone.
        CCplRig::s_nRelinks = 0;
        ASSERT_EQ(1, s.second());
        EXPECT_EQ(KX() ? 1 : 0, SettledRelinks(KX() ? 1 : 0));
    }
    // A burst: ten writes, one relink after the last.
    CCplRig::s_nRelinks = 0;
    // Each write has to restart the wait rather than start another one, so KX ends with one relink
    // and not ten.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(1, E().SetEffectParam(5, i / 10.0f));
    EXPECT_EQ(KX() ? 1 : 0, SettledRelinks(KX() ? 1 : 0));
    // A write that finds no node arms nothing.
    CCplRig::s_nRelinks = 0;
    // Type 6 has no node on the KX side, and 10 is no type at all on the VST side, so both calls
    // are refused.
    EXPECT_EQ(0, E().SetEffectParam(KX() ? 6 : 10, 0.5f));
    EXPECT_EQ(0, SettledRelinks(0));
}
