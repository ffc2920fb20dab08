/*
 * Supplies the complete KX and VST graphs, saves them as mode projects through the rig and runs
 * the life cycle of the engines' fixture. The nodes stand in the order of the KxNode and VstNode
 * enums, and the links count on it, so a node moved in a list must move in its enum too. The rig
 * is made before the engines and dropped after them, because both are given a pointer to it.
 */
#include "CplFixtures.h"

#include "uitest/MessagePump.h"

SFixNode KxNodeOf(int nUniqueID, std::vector<std::pair<int, float>> values)
{
    SFixNode node{nUniqueID};
    // The first node of the complete graph sets parameters up to 43, which 8 would not hold; the
    // other nodes there reach 5 at most.
    node.nParams = nUniqueID == CKXEffector::ID_MIXER ? 48 : 8;
    node.Values = std::move(values);
    return node;
}

SFixGraph CompleteKxGraph()
{
    SFixGraph g;
    // REC and MONITOR share ID 274 and are told apart by parameters 1 and 3: both 3 for REC, both
    // 2 for MONITOR. The gains 80, 70, 60 and 50 differ, so a value read back names its node.
    g.Nodes = {
        KxNodeOf(312, {{1, -120.0f}, {27, 0.0f}, {36, 1.0f}, {42, 0.0f}, {43, 0.0f}}),
        KxNodeOf(275, {{0, 80.0f}}),
        KxNodeOf(273, {{0, 70.0f}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}),
        KxNodeOf(274, {{0, 60.0f}, {1, 3}, {2, 0}, {3, 3}, {4, 1}}),
        KxNodeOf(274, {{0, 50.0f}, {1, 2}, {2, 0}, {3, 2}, {4, 1}}),
        KxNodeOf(32, {{0, 1.0f}}),
        KxNodeOf(28, {{3, 400.0f}, {5, 400.0f}}),
        KxNodeOf(5, {{0, 20.0f}, {1, -20.0f}}),
        KxNodeOf(9, {{2, 30.0f}, {3, 30.0f}}),
        KxNodeOf(17, {{1, 250.0f}}),
        SFixNode{SFixNode::DAMPFEL},
    };
    return g;
}

SFixGraph CompleteVstGraph()
{
    using L = SFixLink;
    SFixGraph g;
    // The four gains share one ID, so only the links below give them their roles. MIC holds 0.8,
    // MUSIC 0.7, MONITOR 0.6 and REC 0.5; here MONITOR comes before REC, the other way round than
    // in the KX graph.
    g.Nodes = {
        {CVSTEffector::ID_MIXER, 0, {{0, 0.9f}, {20, 0.0f}, {21, 1.0f}, {28, 1.0f}, {32, 0.0f}, {33, 0.0f}}},
        {CVSTEffector::ID_GAIN, 0, {{0, 0.8f}}},
        {CVSTEffector::ID_GAIN, 0, {{0, 0.7f}}},
        {CVSTEffector::ID_GAIN, 0, {{0, 0.6f}}},
        {CVSTEffector::ID_GAIN, 0, {{0, 0.5f}}},
        {CVSTEffector::ID_VOCAL_CUT, 0, {{1, 0.0f}}},
        {CVSTEffector::ID_DUCKING, 0, {{2, 0.4f}, {4, 0.4f}}},
        {CVSTEffector::ID_EQUALISER, 0, {{2, 0.6f}, {3, 0.4f}}},
        {CVSTEffector::ID_REVERB, 0, {{10, 0.5f}, {12, 0.5f}}},
        {CVSTEffector::ID_PITCH, 0, {{0, 0.5f}}},
        {CVSTEffector::ID_AUTOTUNE, 0, {{1, 0.1f}, {2, 0.2f}, {10, 0.3f}, {61, 0.4f}}},
    };
    g.Links = {
        {L::ASIO_IN, 2, VstNode::MIC, 0},        {L::ASIO_IN, 3, VstNode::MIC, 1},
        {L::ASIO_IN, 4, VstNode::MUSIC, 0},      {L::ASIO_IN, 5, VstNode::MUSIC, 1},
        {VstNode::MIC, 0, VstNode::MIXER, 0},    {VstNode::MUSIC, 0, VstNode::MIXER, 2},
        {VstNode::MIXER, 0, VstNode::MONITOR, 0}, {VstNode::MIXER, 1, VstNode::MONITOR, 1},
        {VstNode::MIXER, 2, VstNode::REC, 0},    {VstNode::MIXER, 3, VstNode::REC, 1},
        {VstNode::MONITOR, 0, L::ASIO_OUT, 0},   {VstNode::MONITOR, 1, L::ASIO_OUT, 1},
        {VstNode::REC, 0, L::ASIO_OUT, 2},       {VstNode::REC, 1, L::ASIO_OUT, 3},
    };
    return g;
}

namespace
{
const wchar_t* const kModes[] = {L"music", L"sing", L"mc", L"chat"};
} // namespace

void AddCompleteModes(CCplRig& rig)
{
    // Each mode gets two files, for example KXDef\sing.hpj and VSTDef\sing.spj.
    for (const wchar_t* mode : kModes) {
        rig.AddProject(CCplRig::KxMode(mode), CompleteKxGraph());
        rig.AddProject(CCplRig::VstMode(mode), CompleteVstGraph());
    }
}

void EffectorFixture::SetUp()
{
    m_pRig = std::make_unique<CCplRig>();
    m_pKX = std::make_unique<CKXEffector>(m_pRig.get(), m_pRig->m_hDialog);
    m_pVST = std::make_unique<CVSTEffector>(m_pRig.get());
}

void EffectorFixture::TearDown()
{
    // The project code found every plug-in the fixtures name and refused no file.
    EXPECT_EQ(std::vector<std::wstring>(), CCplRig::s_Messages);
    m_pKX.reset();
    m_pVST.reset();
    m_pRig.reset();
}

void EffectorFixture::AddModes(bool bKX, const SFixGraph& graph)
{
    for (const wchar_t* mode : kModes)
        m_pRig->AddProject(bKX ? CCplRig::KxMode(mode) : CCplRig::VstMode(mode), graph);
}

namespace
{
bool s_bProbe = false;
void CALLBACK ProbeProc(HWND, UINT, UINT_PTR, DWORD) { s_bProbe = true; }
} // namespace

// The count runs from the rig's construction and is not reset here, so n is the total expected so
// far, not the number since the last call.
int EffectorFixture::SettledRelinks(int n)
{
    uitest::WaitFor([&] { return CCplRig::s_nRelinks >= n; });
    // A relink that a second arming would cause comes 100 ms after it; this timer comes later.
    s_bProbe = false;
    // Without a window the timer gets a new ID, which KillTimer needs, and ProbeProc runs only
    // while messages are pumped.
    const UINT_PTR id = SetTimer(nullptr, 0, 300, ProbeProc);
    uitest::WaitFor([] { return s_bProbe; });
    KillTimer(nullptr, id);
    return CCplRig::s_nRelinks;
}
