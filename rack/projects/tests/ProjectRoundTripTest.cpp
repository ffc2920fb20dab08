// Projects saved and read again on real loads: a VST graph on the simulated ASIO driver (ASIO
// nodes, links at both ends, snapshots, notes, lock, marks) and a KX graph of Dampfel effects
// on the DSP 501 compiler; the ASIO "lost" rule with the later sections still read in step; the
// KX disconnected rule; and the parameter callbacks of the routing and microphone effects.
#include <KxMicrocode.h>
#include "QxTestKxControl.h"
#include "SimAsio.h"
#include "support/GraphDescription.h"
#include "support/PrjFileBuilder.h"
#include "support/PrjFileFixture.h"

namespace
{
// Builds VST and KX graphs, either with live effects or as file bytes from CPrjFileBuilder, reads
// them through the project files and checks the graph, the view and the message log. The round
// trips compare the text of DescribeGraph taken before the save with the same text after the read.
// The built files cover states where the read must drop links or report parameters. KX plug-ins
// have to be listed in the shell's library under their unique ID before a project that names them
// is read.
char g_szDriver[] = "QX47 ASIO Driver";
// A vendor version that every compiler accepts for the routing effects (V2.0).
const int kKxVersion = 20;

// A link is stored twice, once in each effect's list, and each entry names the other end by
// plug-in ID and pin. Link(a, 0, b, 1) gives a the entry {1, 0, b's ID, 1} and b the entry {0, 1,
// a's ID, 0}; the first number is 1 at the output end and 0 at the input end. Both effects need
// their final IDs by then.
void Link(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
{
    from->m_ChannelList.Add(SChannelAttr(1, outPin, to->m_nPlugInID, inPin));
    to->m_ChannelList.Add(SChannelAttr(0, inPin, from->m_nPlugInID, outPin));
}

text_obj Note(const char* pszText, int nID)
{
    text_obj note;
    SetRect(&note.rcBox, 5, 6, 70, 26);
    strcpy_s(note.szText, pszText);
    wcscpy_s(note.lfFont.lfFaceName, L"Arial");
    note.nID = nID;
    return note;
}

// Holds one value per parameter, in parameter order, so callers pass as many as the effect has:
// three for the one loaded with three parameters.
CSnapshot Snapshot(const wchar_t* pszName, std::vector<float> values)
{
    CSnapshot s;
    s.SetSnapshotName(pszName);
    s.SetCreatTime(L"2026-12-14 18:30:00");
    for (float v : values)
        s.Add(v);
    return s;
}

// One call of the parameter callback. The floats are compared exactly, which works because the
// expected values and those in the file come from the same float literals.
struct SParamCall
{
    int uniqueID, index;
    float value;
    bool operator==(const SParamCall& o) const { return uniqueID == o.uniqueID && index == o.index && value == o.value; }
};
std::vector<SParamCall> g_Calls;
// The callback is a bare function pointer with no context argument, so the calls are gathered in a
// global list that the test has to clear first.
int RecordParam(CSmpEffect* e, int nIndex, float fValue)
{
    g_Calls.push_back({e->m_nUniqueID, nIndex, fValue});
    return 0;
}
} // namespace

class ProjectRoundTripTest : public PrjFileFixture
{
protected:
    void SetUp() override
    {
        PrjFileFixture::SetUp();
        m_Vst.m_pChnnManager->Init(&m_Vst, (m_Folder / L"AsioChnnMark.dat").c_str(), m_Vst.m_pPlugInList);
    }
    void TearDown() override
    {
        // The base goes first, while the references held here still keep the KX modules mapped;
        // freeing them earlier could unload code that the remaining effects run on.
        PrjFileFixture::TearDown();
        for (HMODULE h : m_KxModules)
            FreeLibrary(h);
    }

    // A copy of the test KX plug-in under the unique ID, listed in the KX library; its module
    // stays loaded (and configured) until the test ends.
    std::wstring KxPlugin(int nUniqueID, int nParams)
    {
        // Each ID gets its own file because loading one path twice yields the same module, and all
        // effects would then share one identity.
        const std::wstring path = m_Folder / (L"kx" + std::to_wstring(nUniqueID) + L".hdp");
        CopyFileW(CRecorderCopies::Wide(BinPath("QxTestKx.dll")).c_str(), path.c_str(), FALSE);
        HMODULE h = LoadLibraryW(path.c_str());
        // This reference keeps the settings made below: the project read loads the same path and
        // so meets the module already configured.
        m_KxModules.push_back(h);
        const KxResources small = {10, 2, 0, 0, 0, 0};
        ((PFN_QxKx_Configure)(void*)GetProcAddress(h, "QxKx_Configure"))(KX_FORMAT_FULL, QXKX_SOUND, &small);
        ((PFN_QxKx_SetIdentity)(void*)GetProcAddress(h, "QxKx_SetIdentity"))(nUniqueID, kKxVersion, nParams);
        m_Shell.AddToLibrary(1, path, nUniqueID);
        return path;
    }
    std::wstring Dampfel()
    {
        const std::wstring path = CRecorderCopies::Wide(BinPath("Dampfel.hdp"));
        // Loaded just to learn the unique ID for the library entry. Callers empty the KX graph
        // afterwards, so that the probe does not count among their effects.
        CSmpEffect* probe = m_pKx->LoadPlugin(Narrow(path).c_str());
        m_Shell.AddToLibrary(1, path, probe != nullptr ? probe->m_nUniqueID : 0);
        return path;
    }

    CSimDriver m_Sim;
    std::vector<HMODULE> m_KxModules;
};

TEST_F(ProjectRoundTripTest, VstProjectComesBackWholeOnTheSimulatedDriver)
{
    ASSERT_EQ(1, m_Vst.LoadAsioDriver(g_szDriver, 0.0f, 0));
    // The loaded driver brings two nodes with fixed IDs, 20000 for the inputs and 20001 for the
    // outputs.
    CSmpEffect* in = VstGraph().GetPlugInByID(20000);
    CSmpEffect* out = VstGraph().GetPlugInByID(20001);
    ASSERT_TRUE(in && out);
    CSmpEffect* a = LoadVst(4001, 2);
    CSmpEffect* b = LoadVst(4002, 3);
    ASSERT_TRUE(a && b);
    a->EffSetParameter(1, 0.625f);
    b->EffSetParameter(2, 0.875f);
    strcpy_s(b->m_szName, "Second");
    b->m_bBypass = 1;
    in->m_x = 12, out->m_x = 600, a->m_x = 200, b->m_x = 400;
    Link(in, 0, a, 0);
    Link(in, 1, a, 1);
    Link(a, 0, b, 1);
    Link(b, 1, out, 0);
    b->m_SnapshotList.Add(Snapshot(L"Bright", {0.1f, 0.2f, 0.3f}));
    m_VstView.m_Notes.Add(Note("vocal chain", 3));
    m_VstView.m_bLock = 1;
    // Both are running before the save, so the checks at the end show that the read leaves them
    // running too.
    m_Vst.StartAsio();
    m_Vst.StartEffect(1);
    const std::vector<std::string> saved = DescribeGraph(VstGraph());

    const std::wstring file = m_Folder / L"chain.spj";
    ASSERT_TRUE(m_pVstFile->SavePrjFile(file.c_str()));
    // Changed after the save, so that the 1 found later can come from the file alone.
    m_VstView.m_bLock = 0;
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(file.c_str()));
    EXPECT_TRUE(CMessageLog::Texts().empty());
    EXPECT_EQ(saved, DescribeGraph(VstGraph()));
    EXPECT_EQ(1, m_VstView.m_bLock);
    // The note was still in the view when the read began; a count of 1 shows that the list is
    // replaced, not added to.
    ASSERT_EQ(1, m_VstView.m_Notes.GetCount());
    EXPECT_STREQ("vocal chain", m_VstView.m_Notes[0].szText);
    EXPECT_EQ(1, m_Vst.IsAsioStarted());
    EXPECT_EQ(0, m_Vst.IsEffectStop()) << "effects run again after the read";
}

// A file saved for a driver with more channels: text 369, every ASIO node link gone, the links
// between plug-ins kept, and the lock and notes after the section read in step.
TEST_F(ProjectRoundTripTest, LostAsioLinksLeaveLaterSectionsInStep)
{
    const std::wstring pa = VstPlugin(4001, 1), pb = VstPlugin(4002, 1);
    SBuiltPlugin a, b;
    a.path = Narrow(pa), a.uniqueID = 4001, a.pluginID = 1, a.params = {0.5f};
    // The order is direction, own pin, peer ID, peer pin: input 0 comes from pin 0 of node 20000,
    // and output 0 goes to pin 0 of plug-in 2.
    a.links = {{0, 0, 20000, 0}, {1, 0, 2, 0}};
    b.path = Narrow(pb), b.uniqueID = 4002, b.pluginID = 2, b.params = {0.5f};
    b.links = {{0, 0, 1, 0}, {1, 0, 20001, 0}};
    const text_obj note = Note("after the section", 8);
    CPrjFileBuilder f(200110301);
    f.U8(1).I32(2).Plugin(a).Plugin(b).Text("QX47 ASIO Driver");
    // After 10 and 20 comes the link count 2, then four numbers per link: {1, 0, 1, 0} and {1, 60,
    // 1, 0}. The first link fits the driver, yet it goes as well.
    f.I32(10).I32(20).I32(2).I32(1).I32(0).I32(1).I32(0).I32(1).I32(60).I32(1).I32(0);  // pin 60: lost
    f.I32(1).I32(0).I32(0).Text("In 1");
    f.I32(500).I32(20).I32(1).I32(0).I32(0).I32(2).I32(0).I32(1).I32(0).I32(-1);
    // Lock 1, then one note as 404 raw bytes. Had the read left the ASIO section early at the lost
    // pin, these would be taken from the wrong offset.
    f.I32(1).I32(1).Bytes(&note, 404).I32(0).I32(0);
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(f.Data()).c_str()));
    ASSERT_EQ(1u, CMessageLog::Texts().size());
    EXPECT_EQ(std::wstring(Text(369)), CMessageLog::Texts()[0]);
    EXPECT_EQ(0, VstGraph().GetPlugInByID(20000)->m_ChannelList.GetCount());
    EXPECT_EQ(0, VstGraph().GetPlugInByID(20001)->m_ChannelList.GetCount());
    // Plug-in 1 had two links; the one to node 20000 is gone and the one to plug-in 2 remains.
    ASSERT_EQ(1, VstGraph().GetPlugInByID(1)->m_ChannelList.GetCount());
    EXPECT_EQ(2, VstGraph().GetPlugInByID(1)->m_ChannelList[0].m_nPeerID);
    ASSERT_EQ(1, VstGraph().GetPlugInByID(2)->m_ChannelList.GetCount());
    EXPECT_EQ(1, m_VstView.m_bLock);
    ASSERT_EQ(1, m_VstView.m_Notes.GetCount());
    EXPECT_STREQ("after the section", m_VstView.m_Notes[0].szText);
    EXPECT_EQ(8, m_VstView.m_Notes[0].nID);
}

TEST_F(ProjectRoundTripTest, KxProjectOfDampfelComesBackWhole)
{
    const std::wstring dampfel = Dampfel();
    KxGraph().RemoveAll();
    CSmpEffect* a = m_pKx->LoadPlugin(Narrow(dampfel).c_str());
    CSmpEffect* b = m_pKx->LoadPlugin(Narrow(dampfel).c_str());
    // The steps below use parameter 0 and output 0, so the effect must have both.
    ASSERT_TRUE(a && b && a->m_pEffect->numParams > 0 && a->m_pEffect->numOutputs > 0);
    a->EffSetParameter(0, 0.3f);
    b->EffSetParameter(0, 0.7f);
    Link(a, 0, b, 0);
    a->m_x = 100, b->m_x = 300;
    // Both in the program, as the editor leaves linked effects.
    a->m_bDisconnected = b->m_bDisconnected = 0;
    b->m_bMute = 1;
    strcpy_s(a->m_szName, "Gate");
    a->m_wCurPresetCmd = 42802;
    std::vector<float> values;
    for (int i = 0; i < a->m_pEffect->numParams; ++i)
        values.push_back(0.5f);
    a->m_SnapshotList.Add(Snapshot(L"Quiet", values));
    m_KxView.m_Notes.Add(Note("kx note", 1));
    const std::vector<std::string> saved = DescribeGraph(KxGraph());
    // The read replaces the effect objects, so the muted one is found again by its ID and not
    // through b.
    const int nMuted = b->m_nPlugInID;

    const std::wstring file = m_Folder / L"gate.hpj";
    ASSERT_TRUE(m_pKxFile->SavePrjFile(file.c_str()));
    // Compared as a difference, since earlier steps may have reset the linker too.
    const int nResets = m_KxView.m_nResets;
    ASSERT_TRUE(m_pKxFile->LoadPrjFile(file.c_str()));
    EXPECT_TRUE(CMessageLog::Texts().empty());
    EXPECT_EQ(saved, DescribeGraph(KxGraph()));
    EXPECT_EQ(nResets + 1, m_KxView.m_nResets) << "the linker is reset before the read";
    ASSERT_EQ(1, m_KxView.m_Notes.GetCount());
    CSmpEffect* muted = KxGraph().GetPlugInByID(nMuted);
    ASSERT_NE(nullptr, muted);
    ASSERT_NE(nullptr, muted->m_pKxRecord);
    // The mask looks at the mute bit alone, whatever else the state word holds.
    EXPECT_EQ(2u, muted->m_pKxRecord->state & 2u) << "the state word of a muted effect says so before the compile";
}

// A disconnected effect comes back with no links, and the peers read before it lose their ends.
TEST_F(ProjectRoundTripTest, KxDisconnectedEffectKeepsNoLinks)
{
    const std::wstring dampfel = Dampfel();
    KxGraph().RemoveAll();
    // Dampfel() has just added its entry at the end of the KX library, so the last one carries the
    // ID.
    const int uid = m_Shell.m_Library[1].back().uniqueID;
    SBuiltPlugin a, b, c;
    a.path = b.path = c.path = Narrow(dampfel);
    a.uniqueID = b.uniqueID = c.uniqueID = uid;
    a.pluginID = 1, b.pluginID = 2, c.pluginID = 3;
    // The file describes a chain 1 to 2 to 3 with the middle effect disconnected. Effect 1 is read
    // before it and has to lose a link already made; effect 3 is read after it and must not gain
    // one.
    a.links = {{1, 0, 2, 0}};
    b.disconnected = 1;
    b.links = {{0, 0, 1, 0}, {1, 0, 3, 0}};
    c.links = {{0, 0, 2, 0}};
    CPrjFileBuilder f(200110301);
    f.U8(0).I32(3).Plugin(a).Plugin(b).Plugin(c).I32(0).I32(0);
    ASSERT_TRUE(m_pKxFile->LoadPrjFile(WriteFile(f.Data(), L"d.hpj").c_str()));
    ASSERT_EQ(3, KxGraph().GetCount());
    EXPECT_EQ(0, KxGraph().GetPlugInByID(1)->m_ChannelList.GetCount());
    EXPECT_EQ(0, KxGraph().GetPlugInByID(2)->m_ChannelList.GetCount());
    EXPECT_EQ(0, KxGraph().GetPlugInByID(3)->m_ChannelList.GetCount());
    EXPECT_EQ(1, KxGraph().GetPlugInByID(2)->m_bDisconnected);
    EXPECT_EQ(0u, KxGraph().GetPlugInByID(2)->m_pKxRecord->state);
}

// Parameter 4 of the routing effects and every parameter of 8012 and 8014 reach the hardware
// editor's callback; other effects' do not.
TEST_F(ProjectRoundTripTest, KxRoutingAndMicrophoneParametersReachTheCallback)
{
    // The callback is shared by the whole process. It is put back right after the read and before
    // the first ASSERT, which would leave the test early with the recorder still installed.
    auto* pfnOld = CVSTHost::fnSetParamNotify;
    CVSTHost::fnSetParamNotify = &RecordParam;
    g_Calls.clear();
    struct SEffect
    {
        int uid;
        std::vector<float> params;
    };
    // The values that must not be reported differ from the expected ones, so a wrong call shows
    // up: 0.6 would betray parameters 0 to 3 of 274, and 0.9 the ordinary effect 5001.
    const SEffect effects[] = {{273, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
                               {274, {0.6f, 0.6f, 0.6f, 0.6f, 0.25f}},
                               {8012, {0.75f, 0.5f}},
                               {8014, {0.125f}},
                               {5001, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f}}};
    CPrjFileBuilder f(200110301);
    f.U8(0).I32(5);
    int nID = 1;
    for (const SEffect& e : effects)
    {
        SBuiltPlugin p;
        p.path = Narrow(KxPlugin(e.uid, (int)e.params.size()));
        p.uniqueID = e.uid;
        p.pluginID = nID++;
        p.params = e.params;
        f.Plugin(p);
    }
    f.I32(0).I32(0);
    const BOOL bRead = m_pKxFile->LoadPrjFile(WriteFile(f.Data(), L"cb.hpj").c_str());
    CVSTHost::fnSetParamNotify = pfnOld;
    ASSERT_TRUE(bRead);
    EXPECT_TRUE(CMessageLog::Texts().empty());
    EXPECT_TRUE(CMessageLog::EditorTexts().empty());
    ASSERT_EQ(5, KxGraph().GetCount());
    // The 18 values in the file lead to five calls: one each for 273 and 274, two for 8012, one
    // for 8014 and none for 5001. Both calls of 8012 carry index 0, also the one for its second
    // parameter, 0.5.
    const std::vector<SParamCall> expected = {
        {273, 4, 0.5f}, {274, 4, 0.25f}, {8012, 0, 0.75f}, {8012, 0, 0.5f}, {8014, 0, 0.125f}};
    // The routing effects also report themselves when they load, with 0; the file's values are
    // all other numbers.
    std::vector<SParamCall> fromFile;
    for (const SParamCall& call : g_Calls)
        if (call.value != 0.0f)
            fromFile.push_back(call);
    // Comparing the vectors also fixes the order, which is that of the records in the file.
    EXPECT_EQ(expected, fromFile);
}
