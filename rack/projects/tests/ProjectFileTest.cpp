// The project file reader and writer on real plug-ins (copies of the recording test plug-in in
// the VST engine, Dampfel in the KX engine), without an ASIO driver: the versions of the format
// as hand-made files, the refusals that leave the graph as it was, damaged files refused whole,
// the writer's bytes, the special unique IDs, missing plug-ins, and a fixed-seed fuzz run.
#include <cmath>
#include <functional>
#include <fuzz/MutationCampaign.h>
#include <CheckPluginFile.h>
#include "support/GraphDescription.h"
#include "support/PrjFileBuilder.h"
#include "support/PrjFileFixture.h"

namespace
{
// Ordinary unique IDs for the recorder copies, kept apart from the IDs that tests below use for
// special handling: 9, 275, 313 and 100000.
const int kUidA = 4001;
const int kUidB = 4002;

// Fills the fields from constants, because the result is written byte for byte into expected files
// and compared with memcmp. Two calls with the same arguments have to give the same bytes, as the
// writer test relies on.
text_obj Note(const char* pszText, int nID)
{
    text_obj note;
    SetRect(&note.rcBox, 10, 20, 110, 40);
    strcpy_s(note.szText, pszText);
    note.crColor = RGB(1, 2, 3);
    note.nTextWidth = 90;
    note.lfFont.lfHeight = -12;
    wcscpy_s(note.lfFont.lfFaceName, L"Arial");
    note.nOriginX = 11;
    note.nOriginY = 21;
    note.nID = nID;
    return note;
}

// Derives position and name from the node ID so that a test can state them without looking here:
// ID 7 gives x 700, y 50 and the name "Box7". Fields not set here keep the defaults of
// SBuiltPlugin, and a test that needs other values overwrites them afterwards.
SBuiltPlugin Record(const std::wstring& path, int nUniqueID, int nID, std::vector<float> params)
{
    SBuiltPlugin p;
    p.path = Narrow(path);
    p.uniqueID = nUniqueID;
    p.pluginID = nID;
    p.x = 100 * nID;
    p.y = 50;
    p.name = "Box" + std::to_string(nID);
    p.params = params;
    return p;
}
} // namespace

class ProjectFileTest : public PrjFileFixture
{
protected:
    // The VST graph holds one recorder: refused reads must leave it exactly so.
    CSmpEffect* Sentinel()
    {
        // The plug-in copy is made on the first call and its path reused after that, since the
        // fuzz run asks for a fresh sentinel before each damaged copy. Each call loads one more
        // instance into the graph; the caller has to empty the graph if it wants exactly one.
        if (m_SentinelPath.empty())
            m_SentinelPath = VstPlugin(kUidB, 1);
        CSmpEffect* e = m_Vst.LoadPlugin(Narrow(m_SentinelPath).c_str());
        e->EffSetParameter(0, 0.5f);
        return e;
    }

    // The value last set on a parameter of the recorder copy (as sent, before the plug-in's clamp).
    float LastSet(int nUniqueID, int nIndex)
    {
        // Walks the whole log and lets later entries overwrite earlier ones, so sets left from a
        // previous load do not matter once the latest load has set the parameter. A result of -1
        // means the parameter was not set at all.
        float f = -1.0f;
        for (const QxRecorderEntry& entry : m_Copies.Log(nUniqueID))
            if (entry.kind == QXREC_SETPARAM && entry.opcode == nIndex)
                f = entry.opt;
        return f;
    }

    int RunCampaign(CTestPrjFile& file, CPlugInList& graph, CTestView& view, const std::string& valid, int nCases,
                    const std::function<void()>& loadSentinel);

    // Empty until the first call of Sentinel(), then the file that later calls load again.
    std::wstring m_SentinelPath;
};

// ---------------------------------------------------------------------------------------------
// Versions of the format, each a file made by hand from the tables.

struct SVersionCase
{
    const char* label;
    // Also forms the name of the test instance, so two cases must not share a version.
    int32_t version;
    // 1 runs the case on the KX engine, any other value on the VST engine.
    int kind;
};

class VersionMatrixTest : public ProjectFileTest, public ::testing::WithParamInterface<SVersionCase>
{
};

// Builds one file per version and expects a default for each field that version lacks. The limits
// used are 1000815 for the last selection, 1112401 for unique IDs and notes, 100020601 for long
// notes without the KX budget block, and 200110301 for the VST link marks. The three older cases
// each sit one below a limit, for example 1000814, so a comparison that is off by one shows up.
TEST_P(VersionMatrixTest, ReadsEveryFieldItsVersionHas)
{
    const SVersionCase& c = GetParam();
    const bool bKx = c.kind == 1;
    const std::wstring dampfel = CRecorderCopies::Wide(BinPath("Dampfel.hdp"));
    int nUid = kUidA;
    if (bKx)
    {
        // Dampfel's unique ID is read from a loaded instance instead of being written down here.
        // The instance stays in the KX graph, and the later count of 1 holds because a successful
        // read replaces the graph's contents.
        CSmpEffect* probe = m_pKx->LoadPlugin(Narrow(dampfel).c_str());
        ASSERT_NE(nullptr, probe);
        nUid = probe->m_nUniqueID;
        m_Shell.AddToLibrary(1, dampfel, nUid);
    }
    const std::wstring path = bKx ? dampfel : VstPlugin(kUidA, 3);
    // Before 1112401 the record carries no unique ID, so 0 stands for "none" and the plug-in has
    // to be found without it.
    SBuiltPlugin p = Record(path, c.version >= 1112401 ? nUid : 0, 7, {0.25f, 0.5f, 0.75f});
    // Set for each version, although a file below 1000815 must read back as 0xFFFF.
    p.lastSelection = 42801;
    CPrjFileBuilder b(c.version);
    b.U8(0).I32(1).Plugin(p);
    // The budget block sits between the plug-in records and the edit lock. The order of the
    // builder calls is the order in the file, so moving this call would damage the file.
    if (bKx && c.version < 100020601)
        b.BudgetBlock(2, 3);
    b.I32(1);  // edit lock
    text_obj note = Note("old note", 55);
    // The short note is the first 384 bytes of the struct, the long one 404. The ID 55 set above
    // is expected back from the long form, while a short note must come back with ID 0.
    if (c.version >= 1112401)
        b.I32(1).Bytes(&note, c.version < 100020601 ? 384 : 404);
    // The third argument is the kind and the fourth the number, as the checks at the end of the
    // test show: the input mark returns kind 3, the output mark number 5.
    LinkMark in(7, 1, 3, -1), out(7, 0, -1, 5);
    // Input marks come first, then output marks, each list led by its own count. KX files have
    // neither list.
    if (!bKx && c.version >= 200110301)
        b.I32(1).Bytes(&in, 8).I32(1).Bytes(&out, 8);

    CTestPrjFile& file = bKx ? *m_pKxFile : *m_pVstFile;
    CTestView& view = bKx ? m_KxView : m_VstView;
    ASSERT_TRUE(file.LoadPrjFile(WriteFile(b.Data(), bKx ? L"v.hpj" : L"v.spj").c_str())) << c.label;
    EXPECT_TRUE(CMessageLog::Texts().empty());
    EXPECT_EQ(c.version, file.m_nVersion);
    CPlugInList& graph = bKx ? KxGraph() : VstGraph();
    ASSERT_EQ(1, graph.GetCount());
    CSmpEffect* e = graph.GetAt(0);
    EXPECT_EQ(7, e->m_nPlugInID);
    EXPECT_EQ(700, e->m_x);
    EXPECT_STREQ("Box7", e->m_szName);
    EXPECT_EQ(c.version >= 1000815 ? 42801 : 0xFFFF, e->m_wCurPresetCmd);
    // 0.25, 0.5 and 0.75 are exact in a float, so the values can be compared for equality after
    // the round trip.
    if (!bKx)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.params[(size_t)i], e->EffGetParameter(i));
    }
    EXPECT_EQ(1, view.m_bLock);
    if (c.version >= 1112401)
    {
        ASSERT_EQ(1, view.m_Notes.GetCount());
        EXPECT_STREQ("old note", view.m_Notes[0].szText);
        EXPECT_EQ(c.version < 100020601 ? 0 : 55, view.m_Notes[0].nID);
    }
    else
        EXPECT_EQ(0, view.m_Notes.GetCount());
    if (!bKx)
    {
        CASIOChnnManager* m = m_Vst.m_pChnnManager;
        ASSERT_EQ(c.version >= 200110301 ? 1 : 0, m->m_InLinkMarkList.GetCount());
        if (c.version >= 200110301)
        {
            EXPECT_EQ(3, m->m_InLinkMarkList[0].m_nKind);
            EXPECT_EQ(5, m->m_OutLinkMarkList[0].m_nNumber);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionMatrixTest,
                         ::testing::Values(SVersionCase{"scrambled with marks", 200110301, 0},
                                           SVersionCase{"KX budget block, short notes", 100020600, 1},
                                           SVersionCase{"no unique IDs, no notes", 1112400, 0},
                                           SVersionCase{"plain, no last selection", 1000814, 0}),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

// The same content saved again is the newest form: scrambled, version 200110301.
TEST_F(ProjectFileTest, AnOldFileSavedAgainIsTheNewestForm)
{
    // The old record has unique ID 0 and the file ends with the edit lock. After loading, the save
    // has to write the ID of the plug-in actually loaded, which is why the expected record carries
    // kUidA.
    const std::wstring path = VstPlugin(kUidA, 1);
    CPrjFileBuilder b(1000814);
    b.U8(0).I32(1).Plugin(Record(path, 0, 3, {0.5f})).I32(0);
    const std::wstring file = WriteFile(b.Data());
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(file.c_str()));
    ASSERT_TRUE(m_pVstFile->SavePrjFile(file.c_str()));
    EXPECT_EQ(200110301, m_pVstFile->m_nVersion);

    SBuiltPlugin again = Record(path, kUidA, 3, {0.5f});
    // Taken from the loaded node and not fixed here, so the byte comparison does not depend on the
    // value this flag has after reading an old file.
    again.expanded = (uint8_t)VstGraph().GetAt(0)->m_bUIAttrSet;
    CPrjFileBuilder expect(200110301);
    // The four zeros after the record are the edit lock, the note count, the input mark count and
    // the output mark count, the last three being lists the old version did not have.
    expect.U8(0).I32(1).Plugin(again).I32(0).I32(0).I32(0).I32(0);
    EXPECT_EQ(expect.Data(), TestFolder::ReadBytes(file));
}

// ---------------------------------------------------------------------------------------------
// Refusals: the message, and the graph as it was.

TEST_F(ProjectFileTest, RefusedFilesLeaveTheGraphAsItWas)
{
    // The pointer is kept to prove that the same instance survives each refusal. An equal plug-in
    // removed and loaded again would satisfy the description but might not satisfy the pointer
    // check.
    CSmpEffect* sentinel = Sentinel();
    const std::vector<std::string> before = DescribeGraph(VstGraph());
    struct SCase
    {
        const char* label;
        std::string bytes;
        int text;
        bool withPath;
    };
    // A rack header here is "IFS", seven zero bytes and the version as a little-endian 32-bit
    // number, so the version's low byte is at offset 3 + 7 = 10. The length 4 is given explicitly
    // because a string made from the plain literal would end at its first zero byte.
    std::string rack15 = "IFS" + std::string(7, '\0') + std::string("\x0F\0\0\0", 4);
    std::string rack26 = rack15;
    rack26[10] = 26;
    std::string rack7 = rack15;
    rack7[10] = 7;
    // Texts 175 and 381 name the file and are formatted with its path; 383 and 487 stand alone.
    // Version 200110302 is just one above the newest, so the upper limit is tested at its edge.
    const SCase cases[] = {
        {"too old", CPrjFileBuilder(999).U8(0).I32(0).I32(0).Data(), 175, true},
        {"too new", CPrjFileBuilder(200110302).U8(0).I32(0).I32(0).Data(), 383, false},
        {"other magic", CPrjFileBuilder(200110301, "VEL").U8(0).I32(0).I32(0).Data(), 381, true},
        {"empty file", std::string(), 381, true},
        {"rack of version 7", rack7, 487, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Cleared for each case, since the check below expects exactly one message for one
        // refusal.
        CMessageLog::Texts().clear();
        const std::wstring path = WriteFile(c.bytes);
        EXPECT_FALSE(m_pVstFile->LoadPrjFile(path.c_str()));
        ASSERT_EQ(1u, CMessageLog::Texts().size());
        EXPECT_EQ(c.withPath ? CMessageLog::Text(c.text, path) : Text(c.text), CMessageLog::Texts()[0]);
        ASSERT_EQ(1, VstGraph().GetCount());
        EXPECT_EQ(sentinel, VstGraph().GetAt(0));
        EXPECT_EQ(before, DescribeGraph(VstGraph()));
        // The view was not cleared either, so the refusal came before the reader began to replace
        // what is shown.
        EXPECT_EQ(0, m_VstView.m_nCleared);
    }
    // A rack file under a KX project's name is a file of the wrong kind for the KX graph.
    const std::vector<std::string> kxBefore = DescribeGraph(KxGraph());
    // Both are rack versions that the VST project accepts further down, so the refusal here comes
    // from the KX project and not from the version. The empty m_RackVersions shows that the rack
    // import was not reached.
    for (const std::string* pRack : {&rack15, &rack26})
    {
        CMessageLog::Texts().clear();
        const std::wstring path = WriteFile(*pRack, L"r.hpj");
        EXPECT_FALSE(m_pKxFile->LoadPrjFile(path.c_str()));
        EXPECT_EQ(std::vector<std::wstring>{CMessageLog::Text(381, path)}, CMessageLog::Texts());
        EXPECT_EQ(kxBefore, DescribeGraph(KxGraph()));
        EXPECT_EQ(0, m_KxView.m_nCleared);
        EXPECT_TRUE(m_pKxFile->m_RackVersions.empty());
    }
    // Rack files of versions 15 and 26 go to the rack import, with the edit lock cleared.
    m_VstView.m_bLock = 1;
    CMessageLog::Texts().clear();
    EXPECT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(rack15, L"a.rack").c_str()));
    EXPECT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(rack26, L"b.rack").c_str()));
    // Both imports arrived, in the order in which the files were opened.
    EXPECT_EQ((std::vector<int>{15, 26}), m_pVstFile->m_RackVersions);
    EXPECT_EQ(0, m_VstView.m_bLock);
    EXPECT_TRUE(CMessageLog::Texts().empty());
}

// A damaged body is refused whole with text 381, before anything of the graph is removed.
TEST_F(ProjectFileTest, DamagedFilesAreRefusedWhole)
{
    Sentinel();
    const std::vector<std::string> before = DescribeGraph(VstGraph());
    const std::wstring path = VstPlugin(kUidA, 2);
    // Gives a sound record with the chosen ID, so that each case below carries just the damage its
    // label names.
    auto good = [&](int nID) { return Record(path, kUidA, nID, {0.1f, 0.2f}); };
    struct SCase
    {
        const char* label;
        std::function<void(CPrjFileBuilder&)> body;
    };
    // After the records come the edit lock and the note count. Most bodies stop there, without
    // mark lists, and that alone is no damage: other tests in this file load version 200110301
    // files that end at the same point. A refusal therefore comes from the labelled fault. The IDs
    // 20000 and -4 are refused for their range, as the graph holds no ASIO node they could collide
    // with.
    const SCase cases[] = {
        {"duplicate IDs", [&](CPrjFileBuilder& b) { b.U8(0).I32(2).Plugin(good(3)).Plugin(good(3)).I32(0).I32(0); }},
        {"an ASIO node's ID", [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(20000)).I32(0).I32(0); }},
        {"negative ID", [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(-4)).I32(0).I32(0); }},
        {"negative record count", [&](CPrjFileBuilder& b) { b.U8(0).I32(-1).I32(0).I32(0); }},
        {"huge record count", [&](CPrjFileBuilder& b) { b.U8(0).I32(0x40000000).Plugin(good(1)).I32(0).I32(0); }},
        {"name of 64 bytes",
         [&](CPrjFileBuilder& b) {
             // One value of the sound record is replaced before it is written. The builder stores
             // the long name as given, so the reader is the one that has to refuse it.
             SBuiltPlugin p = good(1);
             p.name = std::string(64, 'n');
             b.U8(0).I32(1).Plugin(p).I32(0).I32(0);
         }},
        {"snapshot name of 128 bytes",
         [&](CPrjFileBuilder& b) {
             SBuiltPlugin p = good(1);
             p.snapshots.push_back({std::string(128, 's'), "t", {1.0f}});
             b.U8(0).I32(1).Plugin(p).I32(0).I32(0);
         }},
        {"loader record over 520 bytes",
         [&](CPrjFileBuilder& b) {
             SBuiltPlugin p = good(1);
             p.daName = std::string(260, 'd');
             b.U8(0).I32(1).Plugin(p).I32(0).I32(0);
         }},
        {"parameter count past the end",
         [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(1)).I32(0).I32(1000); }},
        {"ends inside a record",
         [&](CPrjFileBuilder& b) { b.U8(0).I32(2).Plugin(good(1)).I32(40).I32(5); }},
        {"ends before the edit lock", [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(1)); }},
        {"note count past the end", [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(1)).I32(0).I32(2); }},
        {"mark count past the end",
         [&](CPrjFileBuilder& b) { b.U8(0).I32(1).Plugin(good(1)).I32(0).I32(0).I32(3).I32(0); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        CMessageLog::Texts().clear();
        CPrjFileBuilder b(200110301);
        c.body(b);
        const std::wstring file = WriteFile(b.Data());
        EXPECT_FALSE(m_pVstFile->LoadPrjFile(file.c_str()));
        ASSERT_EQ(1u, CMessageLog::Texts().size());
        EXPECT_EQ(CMessageLog::Text(381, file), CMessageLog::Texts()[0]);
        // The description is compared after each case, so a record that was loaded before the
        // damage was met, as in "ends inside a record", would show as a change.
        EXPECT_EQ(before, DescribeGraph(VstGraph()));
    }
}

// Parameters beyond the plug-in's count and link ends on pins it lacks are dropped; note texts
// and face names come back terminated.
TEST_F(ProjectFileTest, ForeignValuesAreDroppedAndTextsTerminated)
{
    // Two parameters, one input pin and one output pin, while the record below brings four
    // parameters and five link ends.
    const std::wstring path = VstPlugin(kUidA, 2, 1, 1);
    SBuiltPlugin p = Record(path, kUidA, 1, {0.1f, 0.2f, 0.3f, 0.4f});
    // Each end is direction, own pin, other node, other pin. Pin 0 exists in direction 0 and in
    // direction 1, so the first and third entries stay. Pins 1 and 5 are beyond the single pin,
    // and direction 2 is neither of the two. Node 2 has no record in this file, yet the ends
    // naming it are kept.
    p.links = {{0, 0, 2, 0}, {0, 1, 2, 0}, {1, 0, 2, 0}, {1, 5, 2, 0}, {2, 0, 2, 0}};
    text_obj note = Note("x", 1);
    // Both texts are filled to the last character with no terminator. The reader has to give up
    // the last character for one, which leaves 255 of 256 characters in the text and 31 of 32 in
    // the face name.
    memset(note.szText, 'T', sizeof(note.szText));
    for (wchar_t& ch : note.lfFont.lfFaceName)
        ch = L'F';
    CPrjFileBuilder b(200110301);
    b.U8(0).I32(1).Plugin(p).I32(0).I32(1).Bytes(&note, 404);
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(b.Data()).c_str()));
    CSmpEffect* e = VstGraph().GetAt(0);
    std::vector<int> params;
    for (const QxRecorderEntry& entry : m_Copies.Log(kUidA))
        if (entry.kind == QXREC_SETPARAM)
            params.push_back(entry.opcode);
    EXPECT_EQ((std::vector<int>{0, 1}), params) << "only the plug-in's two parameters are set";
    ASSERT_EQ(2, e->m_ChannelList.GetCount());
    EXPECT_EQ(0, e->m_ChannelList[0].m_nDirection);
    EXPECT_EQ(0, e->m_ChannelList[0].m_nPin);
    EXPECT_EQ(1, e->m_ChannelList[1].m_nDirection);
    ASSERT_EQ(1, m_VstView.m_Notes.GetCount());
    EXPECT_EQ(255u, strlen(m_VstView.m_Notes[0].szText));
    EXPECT_EQ(31u, wcslen(m_VstView.m_Notes[0].lfFont.lfFaceName));
}

// The main window hears of every read (2027; a rack read arranges the graph first, 2029), and a
// VST project of more than four records moves its progress bar while the window is shown.
TEST_F(ProjectFileTest, ReadsTellTheMainWindowAndMoveItsProgressBar)
{
    const std::wstring path = VstPlugin(kUidA, 1);
    // Writes a project with the given number of records, numbered from 1 because IDs must be
    // unique within a file, and returns its path.
    auto project = [&](int nRecords) {
        CPrjFileBuilder b(200110301);
        b.U8(0).I32(nRecords);
        for (int i = 1; i <= nRecords; ++i)
            b.Plugin(Record(path, kUidA, i, {0.5f}));
        return WriteFile(b.I32(0).I32(0).Data());
    };
    struct SCase
    {
        int records;
        BOOL visible;
        std::vector<int> progress;
    };
    // The bar first gets the negated record count and then one step per record, so five records
    // give -5, 1, 2, 3, 4, 5. Four records are the largest number that leaves it alone, and the
    // six in the last case stay silent because the window is hidden.
    const SCase cases[] = {
        {5, TRUE, {-5, 1, 2, 3, 4, 5}},
        {4, TRUE, {}},
        {6, FALSE, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.records * 10 + c.visible);
        m_Shell.m_bVisible = c.visible;
        m_Shell.m_Progress.clear();
        // Reset by hand so that the flag found after the read belongs to this case: it is expected
        // set exactly when the bar was moved.
        m_Shell.m_bHideArmed = false;
        CMainWindow::Commands().clear();
        ASSERT_TRUE(m_pVstFile->LoadPrjFile(project(c.records).c_str()));
        // The count is that of the current file and not a sum over the cases, because each read
        // replaces the graph.
        EXPECT_EQ(c.records, VstGraph().GetCount());
        EXPECT_EQ(c.progress, m_Shell.m_Progress);
        EXPECT_EQ(!c.progress.empty(), m_Shell.m_bHideArmed);
        EXPECT_EQ(std::vector<int>{2027}, CMainWindow::Commands());
    }
    // A refused file sends nothing.
    m_Shell.m_bVisible = TRUE;
    m_Shell.m_Progress.clear();
    CMainWindow::Commands().clear();
    EXPECT_FALSE(m_pVstFile->LoadPrjFile(WriteFile("VEK").c_str()));
    EXPECT_TRUE(CMainWindow::Commands().empty());
    // 0x1A is 26, a rack version that can be imported.
    std::string rack = "IFS" + std::string(7, '\0') + std::string("\x1A\0\0\0", 4);
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(rack, L"r.rack").c_str()));
    // The order matters: the graph is arranged before the main window is told that the read is
    // complete.
    EXPECT_EQ((std::vector<int>{2029, 2027}), CMainWindow::Commands());
}

// ---------------------------------------------------------------------------------------------
// The writer.

TEST_F(ProjectFileTest, WriterBytesEqualTheTablesAndReadBack)
{
    CSmpEffect* a = LoadVst(kUidA, 2);
    CSmpEffect* b = LoadVst(kUidB, 1);
    ASSERT_TRUE(a && b);
    // Fixed IDs, so that the links below and the expected records can name the nodes.
    a->m_nPlugInID = 4;
    b->m_nPlugInID = 9;
    a->m_x = 30, a->m_y = 40, b->m_x = 300, b->m_y = 45;
    // The two nodes differ in each of these flags, so that a value written to the wrong node shows
    // in the bytes.
    a->m_bUIAttrSet = 1, b->m_bUIAttrSet = 0, b->m_bBypass = 1, b->m_bMute = 1;
    strcpy_s(a->m_szName, "Alpha");
    b->m_szName[0] = 0;
    a->m_wCurPresetCmd = 43011;
    a->EffSetParameter(0, 0.25f);
    a->EffSetParameter(1, 0.75f);
    b->EffSetParameter(0, 0.125f);
    // The two entries are the two ends of one link: pin 0 of node 4 in direction 1 and pin 1 of
    // node 9 in direction 0. Each end names the other node and the other pin.
    a->m_ChannelList.Add(SChannelAttr(1, 0, 9, 1));
    b->m_ChannelList.Add(SChannelAttr(0, 1, 4, 0));
    CSnapshot snap;
    snap.SetSnapshotName(L"Warm");
    // A fixed time, so that the expected bytes do not depend on the clock.
    snap.SetCreatTime(L"2026-12-14 18:00");
    snap.Add(0.5f);
    snap.Add(1.0f);
    a->m_SnapshotList.Add(snap);
    m_VstView.m_Notes.Add(Note("hello", 2));
    m_VstView.m_bLock = 1;

    const std::wstring file = m_Folder / L"w.spj";
    ASSERT_TRUE(m_pVstFile->SavePrjFile(file.c_str()));

    // The expected file is put together by the builder from values written out here, not from the
    // graph, so an error in the writer cannot hide in its own output.
    SBuiltPlugin pa = Record(m_Folder / L"Rec4001.dll", kUidA, 4, {0.25f, 0.75f});
    pa.x = 30, pa.y = 40, pa.name = "Alpha", pa.lastSelection = 43011, pa.links = {{1, 0, 9, 1}};
    pa.snapshots = {{"Warm", "2026-12-14 18:00", {0.5f, 1.0f}}};
    SBuiltPlugin pb = Record(m_Folder / L"Rec4002.dll", kUidB, 9, {0.125f});
    pb.x = 300, pb.y = 45, pb.expanded = 0, pb.bypass = 1, pb.mute = 1, pb.name = "", pb.links = {{0, 1, 4, 0}};
    text_obj note = Note("hello", 2);
    CPrjFileBuilder expect(200110301);
    // After the records follow the edit lock 1, one note, and the two empty mark lists, which are
    // written as counts of 0.
    expect.U8(0).I32(2).Plugin(pa).Plugin(pb).I32(1).I32(1).Bytes(&note, 404).I32(0).I32(0);
    EXPECT_EQ(expect.Data(), TestFolder::ReadBytes(file));

    const std::vector<std::string> saved = DescribeGraph(VstGraph());
    // Changed after the save, so the 1 expected below must come from the file.
    m_VstView.m_bLock = 0;
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(file.c_str()));
    EXPECT_EQ(saved, DescribeGraph(VstGraph()));
    EXPECT_EQ(1, m_VstView.m_bLock);
    ASSERT_EQ(1, m_VstView.m_Notes.GetCount());
    EXPECT_EQ(0, memcmp(&note, &m_VstView.m_Notes[0], sizeof(note)));
}

// A save that cannot replace the file keeps the old file as it was, shows 174 and reports 0.
TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFile)
{
    LoadVst(kUidA, 1);
    const std::wstring file = m_Folder / L"keep.spj";
    ASSERT_TRUE(TestFolder::WriteBytes(file, "old bytes"));
    // Share mode 0 keeps everyone else from opening the file while the handle is open, so the save
    // cannot replace it. Read access is enough for that and leaves the contents alone.
    HANDLE hLock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    m_pVstFile->m_bModified = 1;
    EXPECT_FALSE(m_pVstFile->SavePrjFile(file.c_str()));
    // Closed before the file is read back, since the lock would also stop the test's own read.
    CloseHandle(hLock);
    EXPECT_EQ("old bytes", TestFolder::ReadBytes(file));
    // Still modified: a failed save must not pass for a saved state.
    EXPECT_EQ(1, m_pVstFile->m_bModified);
    ASSERT_EQ(1u, CMessageLog::Texts().size());
    EXPECT_EQ(std::wstring(Text(174)), CMessageLog::Texts()[0]);
    // No temporary file may stay beside the project after the failure.
    EXPECT_FALSE(TestFolder::Exists(file + L".tmp"));
}

// ---------------------------------------------------------------------------------------------
// Special unique IDs and missing plug-ins.

struct SExciterCase
{
    // The values of parameters 6 and 16, first as stored in the file and then as they must reach
    // the successor.
    float amount, scale, expectAmount, expectScale;
};

TEST_F(ProjectFileTest, OldExciterBecomesItsSuccessorWithConvertedParameters)
{
    // The amount is doubled first. 40 gives 80, which is over 60: with scale 1 it becomes 60,
    // otherwise 80 / 10 = 8 is used for both parameters. 20 gives 40, which stays within the limit
    // and leaves the scale 0.3 alone.
    const SExciterCase cases[] = {
        {40.0f, 1.0f, 60.0f, 1.0f},    // doubled past 60 with scale 1: capped
        {40.0f, 0.5f, 8.0f, 8.0f},     // doubled past 60 otherwise: a tenth, also the scale
        {20.0f, 0.3f, 40.0f, 0.3f},    // doubled within 60
    };
    // The successor is made available under ID 313. The records below name a different file and ID
    // 9, so loading 313 shows that the ID was translated.
    VstPlugin(313, 20);
    for (const SExciterCase& c : cases)
    {
        SCOPED_TRACE(c.amount * 100 + c.scale);
        std::vector<float> params(20, 0.0f);
        params[6] = c.amount;
        params[16] = c.scale;
        CPrjFileBuilder b(200110301);
        b.U8(0).I32(1).Plugin(Record(L"C:\\gone\\OldExciter.dll", 9, 1, params)).I32(0).I32(0);
        ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(b.Data()).c_str()));
        ASSERT_EQ(1, VstGraph().GetCount());
        CSmpEffect* e = VstGraph().GetAt(0);
        EXPECT_EQ(313, e->m_nUniqueID);
        // Read from the log, because 60 and 8 would not survive the plug-in's clamp and could not
        // be seen through EffGetParameter.
        EXPECT_FLOAT_EQ(c.expectAmount, LastSet(313, 6));
        EXPECT_FLOAT_EQ(c.expectScale, LastSet(313, 16));
        // The replacement is silent: the old file is not reported as missing.
        EXPECT_TRUE(CMessageLog::Texts().empty());
    }
}

TEST_F(ProjectFileTest, MicrophoneEffectTakesOnlyItsFirstParameter)
{
    const std::wstring path = VstPlugin(275, 3);
    CPrjFileBuilder b(200110301);
    // The stored 0.6 and 0.9 must not arrive; parameters 1 and 2 stay at the plug-in's 0.
    b.U8(0).I32(1).Plugin(Record(path, 275, 1, {0.3f, 0.6f, 0.9f})).I32(0).I32(0);
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(b.Data()).c_str()));
    CSmpEffect* e = VstGraph().GetAt(0);
    EXPECT_FLOAT_EQ(0.3f, e->EffGetParameter(0));
    EXPECT_FLOAT_EQ(0.0f, e->EffGetParameter(1));
    EXPECT_FLOAT_EQ(0.0f, e->EffGetParameter(2));
}

// Two records of one missing file give one line; every link end to them is gone; a network
// path is never loaded from.
TEST_F(ProjectFileTest, MissingPluginsAreNamedOnceAndTheirLinksRemoved)
{
    const std::wstring path = VstPlugin(kUidA, 1);
    SBuiltPlugin kept = Record(path, kUidA, 1, {0.5f});
    // One end for each of the three records that cannot be loaded, in both directions, so that
    // nothing may be left in the list.
    kept.links = {{1, 0, 2, 0}, {1, 1, 3, 0}, {0, 0, 4, 1}};
    SBuiltPlugin gone2 = Record(L"C:\\nowhere\\Gone.dll", 777001, 2, {});
    // The same path in other letter case. Paths are compared without regard to case, and the
    // message keeps the spelling of the first record.
    SBuiltPlugin gone3 = Record(L"c:\\NOWHERE\\gone.dll", 777001, 3, {});
    // The file name equals that of the local copy made above, but the unique ID differs. The
    // record is still reported as missing, so a matching name is not enough to take the local
    // file.
    SBuiltPlugin share = Record(L"\\\\server\\share\\Rec4001.dll", 777002, 4, {});
    CPrjFileBuilder b(200110301);
    b.U8(0).I32(4).Plugin(kept).Plugin(gone2).Plugin(gone3).Plugin(share).I32(0).I32(0);
    // Missing plug-ins do not make the read fail: it succeeds with what could be loaded and
    // reports the rest in one message.
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(WriteFile(b.Data()).c_str()));
    ASSERT_EQ(1, VstGraph().GetCount());
    EXPECT_EQ(0, VstGraph().GetAt(0)->m_ChannelList.GetCount());
    ASSERT_EQ(1u, CMessageLog::Texts().size());
    EXPECT_EQ(std::wstring(Text(366)) + L"C:\\nowhere\\Gone.dll\n\\\\server\\share\\Rec4001.dll\n", CMessageLog::Texts()[0]);
}

// A loader record names its image; a missing image is looked for in the program's "dab" folder;
// the list's image name is empty again after the read.
namespace
{
// The list's DSP image name at the moment each plug-in finished loading.
struct CDaNameProbe : IVSTHostNotify
{
    int OnEffectLoaded(CSmpEffect*) override
    {
        // The name is copied at the moment of the call, because the list changes it again before
        // the read is over.
        char szName[CPlugInList::DA_NAME_SIZE] = {};
        m_pList->GetDaFileName(szName);
        m_Names.push_back(szName);
        return 0;
    }
    CPlugInList* m_pList = nullptr;
    std::vector<std::string> m_Names;
};
} // namespace

TEST_F(ProjectFileTest, LoaderRecordRedirectsAMissingImage)
{
    CDaNameProbe probe;
    probe.m_pList = &VstGraph();
    const std::wstring path = VstPlugin(100000, 1);
    const std::wstring plain = VstPlugin(kUidA, 1);
    SBuiltPlugin p = Record(path, 100000, 1, {0.5f});
    // The folder in this path is dropped and the extension replaced: "Reverb.bin" is looked for as
    // "Reverb.dab" in the program's folder.
    p.daName = "D:\\old\\images\\Reverb.bin";
    p.name = "DaLoader501";
    CPrjFileBuilder b(200110301);
    // The second record has no image name. It is there to show that the name set for the loader
    // does not reach the next plug-in.
    b.U8(0).I32(2).Plugin(p).Plugin(Record(plain, kUidA, 2, {})).I32(0).I32(0);
    m_Vst.SetVstHostNotifyObj(&probe);
    const BOOL bRead = m_pVstFile->LoadPrjFile(WriteFile(b.Data()).c_str());
    // Taken back before the first assertion. A failing ASSERT leaves the function at once, and the
    // engine would keep a pointer to a probe that no longer exists.
    m_Vst.SetVstHostNotifyObj(nullptr);
    ASSERT_TRUE(bRead);
    CSmpEffect* e = VstGraph().GetAt(0);
    EXPECT_STRNE("DaLoader501", e->m_szName) << "a loader keeps the name it got when loaded";
    const std::string expected = Narrow((LPCWSTR)CEffPrjFile::GetProgramFolder()) + "\\dab\\Reverb.dab";
    EXPECT_EQ((std::vector<std::string>{expected, ""}), probe.m_Names) << "set for the loader, cleared by the next record";
    char szName[CPlugInList::DA_NAME_SIZE] = {};
    VstGraph().GetDaFileName(szName);
    EXPECT_STREQ("", szName);
}

// ---------------------------------------------------------------------------------------------
// The saved state: what counts as a change.

TEST_F(ProjectFileTest, ModifiedTestFollowsTheSavedState)
{
    CSmpEffect* a = LoadVst(kUidA, 2);
    CSmpEffect* mic = LoadVst(275, 2);
    CSmpEffect* in = nullptr;
    CSmpEffect* out = nullptr;
    ASSERT_TRUE(a && mic && m_Vst.BuildGraphWithoutASIO(&in, &out));
    // Parameter, snapshot and note are given contents first, so that the cases below have
    // something to change.
    a->EffSetParameter(0, 0.5f);
    a->m_SnapshotList.Add(CSnapshot());
    a->m_SnapshotList[0].Add(0.25f);
    m_VstView.m_Notes.Add(Note("note", 1));
    struct SCase
    {
        const char* label;
        std::function<void()> change;
        BOOL modified;
    };
    // The changes add up, but each is measured against a state saved just before it. The second
    // parameter case therefore starts from 0.500005, and 0.5001 differs from that by 0.000095,
    // well above 0.00001. Parameters have this tolerance, while a snapshot value counts as changed
    // at the next float, which is what nextafter gives.
    const SCase cases[] = {
        {"nothing", [] {}, FALSE},
        {"a parameter within 0.00001", [&] { a->EffSetParameter(0, 0.500005f); }, FALSE},
        {"a parameter beyond 0.00001", [&] { a->EffSetParameter(0, 0.5001f); }, TRUE},
        {"the microphone type", [&] { mic->EffSetParameter(1, 0.75f); }, FALSE},
        {"the microphone's first parameter", [&] { mic->EffSetParameter(0, 0.75f); }, TRUE},
        {"the microphone's name", [&] { strcpy_s(mic->m_szName, "Dynamic"); }, FALSE},
        {"an effect's name", [&] { strcpy_s(a->m_szName, "Renamed"); }, TRUE},
        {"a box moved", [&] { a->m_x += 1; }, TRUE},
        {"a flag", [&] { a->m_bBypass = !a->m_bBypass; }, TRUE},
        {"a link", [&] { a->m_ChannelList.Add(SChannelAttr(1, 0, mic->m_nPlugInID, 0)); }, TRUE},
        {"a snapshot value, however little",
         [&] { a->m_SnapshotList[0].SetAt(0, std::nextafter(a->m_SnapshotList[0].GetAt(0), 1.0f)); }, TRUE},
        {"an ASIO node's channel entry", [&] { in->m_InLinkAsioList[0].nAsioChannel = 5; }, FALSE},
        {"an ASIO node moved", [&] { out->m_y += 3; }, TRUE},
        {"a note's text", [&] { m_VstView.m_Notes[0].szText[0] = 'N'; }, TRUE},
        {"a note's face beyond its first letter", [&] { m_VstView.m_Notes[0].lfFont.lfFaceName[1] = L'X'; }, FALSE},
        {"a note added", [&] { m_VstView.m_Notes.Add(Note("more", 2)); }, TRUE},
        {"a node added", [&] { LoadVst(kUidB, 1); }, TRUE},
        {"the modified flag", [&] { m_pVstFile->m_bModified = 1; }, TRUE},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The flag alone makes a project modified, as the last case shows, so it has to be cleared
        // together with taking the new saved state.
        m_pVstFile->m_bModified = 0;
        m_pVstFile->CollectPlugRecords();
        m_pVstFile->CopyTextObjList();
        // Without an unmodified start, a TRUE after the change would prove nothing about the
        // change.
        ASSERT_FALSE(m_pVstFile->IsPrjModified());
        c.change();
        EXPECT_EQ(c.modified, m_pVstFile->IsPrjModified());
    }
    // A new project keeps the ASIO nodes' records, without links.
    in->m_ChannelList.Add(SChannelAttr(1, 0, a->m_nPlugInID, 0));
    m_pVstFile->CollectPlugRecords();
    // The plug-in records go and the two ASIO records stay. The link just added to the input node
    // was collected first, so its absence afterwards is the work of this call.
    m_pVstFile->ClearPlugRecords();
    ASSERT_EQ(2, m_pVstFile->m_BackPluginList.GetSize());
    EXPECT_EQ(20000, m_pVstFile->m_BackPluginList[0].m_nPlugInID);
    EXPECT_EQ(0, m_pVstFile->m_BackPluginList[0].m_Links.GetSize());
    // After a read the saved state is the file's.
    for (int i = VstGraph().GetCount() - 1; i >= 0; --i)
        if (VstGraph().GetAt(i)->m_nPlugInID >= 20000)
            VstGraph().RemoveAt(i);
    // The last case of the loop set this flag.
    m_pVstFile->m_bModified = 0;
    const std::wstring file = m_Folder / L"m.spj";
    ASSERT_TRUE(m_pVstFile->SavePrjFile(file.c_str()));
    ASSERT_TRUE(m_pVstFile->LoadPrjFile(file.c_str()));
    m_pVstFile->CollectPlugRecords();
    m_pVstFile->CopyTextObjList();
    EXPECT_FALSE(m_pVstFile->IsPrjModified());
    // Shows that the comparison after the read is a live one, not one that finds everything equal.
    VstGraph().GetAt(0)->m_y += 10;
    EXPECT_TRUE(m_pVstFile->IsPrjModified());
}

// ---------------------------------------------------------------------------------------------
// The library check of a plug-in file, over the engine's own check load.

TEST_F(ProjectFileTest, CheckPluginFileLoadsOnceAndRemembers)
{
    // _TRUNCATE cuts a text that is too long, where wcsncpy_s would otherwise treat it as an
    // invalid argument. The other fields keep the defaults of PLUG_RECORD.
    auto record = [](const std::wstring& path, const wchar_t* pszName) {
        PLUG_RECORD r;
        wcsncpy_s(r.path, _countof(r.path), path.c_str(), _TRUNCATE);
        wcsncpy_s(r.name, _countof(r.name), pszName, _TRUNCATE);
        return r;
    };
    PLUG_RECORD good = record(VstPlugin(kUidA, 1, 1, 2), L"Rec4001");
    EXPECT_EQ(1, CheckPluginFile(good, 0, &m_Vst));
    EXPECT_EQ(1, good.examined);
    EXPECT_EQ(kUidA, good.uniqueID);
    // Inputs before outputs, matching the one input and two outputs the copy was made with.
    EXPECT_STREQ(L"1/2", good.channels);
    EXPECT_EQ(0, VstGraph().GetCount()) << "the check instance is not part of the graph";

    const std::wstring badPath = m_Folder / L"Bad.dll";
    ASSERT_TRUE(CopyFileW(CRecorderCopies::Wide(BinPath("QxTestBadEntry.dll")).c_str(), badPath.c_str(), FALSE));
    PLUG_RECORD bad = record(badPath, L"Bad");
    EXPECT_EQ(0, CheckPluginFile(bad, 0, &m_Vst));
    // A failed check also counts as examined, so the file is not tried again on the next call.
    EXPECT_EQ(1, bad.examined);
    EXPECT_EQ(0, bad.loadable);
    // An examined record answers what it holds, without loading again.
    bad.loadable = 1;
    // The file still refuses to load, so the 1 can only come from the record.
    EXPECT_EQ(1, CheckPluginFile(bad, 0, &m_Vst));

    // Uses the file that cannot be loaded as a plug-in. The check still succeeds, because for a
    // loader the name and the presence of the file decide.
    PLUG_RECORD loader = record(badPath, L"DaLoader502");
    EXPECT_EQ(1, CheckPluginFile(loader, 1, m_pKx));
    EXPECT_EQ(100000, loader.uniqueID);
    EXPECT_STREQ(L"n/n", loader.channels);

    PLUG_RECORD other = record(m_Folder / L"Rec4001.dll", L"Rec4001");
    // Both calls share one record: the first must leave it unexamined, or the second would be
    // answered from the record.
    EXPECT_EQ(0, CheckPluginFile(other, 2, &m_Vst));
    EXPECT_EQ(0, CheckPluginFile(other, 0, nullptr));
    EXPECT_EQ(0, other.examined) << "an unknown kind or a missing engine changes nothing";
}

// The rules of the check, case by case, on the engine of each kind: an examined record answers
// what it holds; a DSP loader (its exact name, its file present) is taken without loading; any
// other file is loaded once and reports itself, or is no plug-in; another kind or no engine
// changes nothing.
TEST_F(ProjectFileTest, CheckPluginFileFollowsItsRulesCaseByCase)
{
    const std::wstring good = VstPlugin(kUidA, 1, 1, 2);
    const std::wstring missing = m_Folder / L"NoSuchPlugin.dll";
    const std::wstring bad = m_Folder / L"BadEntry.dll";
    ASSERT_TRUE(CopyFileW(CRecorderCopies::Wide(BinPath("QxTestBadEntry.dll")).c_str(), bad.c_str(), FALSE));
    // Gives the table a pointer of the common engine type, so that a row can hold the VST engine,
    // the KX engine or null.
    SonaferDealEntry* const pVst = &m_Vst;
    struct Case
    {
        const char* pszWhat;
        std::wstring path;
        const wchar_t* pszName;
        int nExamined, nLoadable;   // the record's check fields before
        int nKind;
        SonaferDealEntry* pEngine;
        int nResult;
        int nExaminedAfter;
        int nUniqueID;              // after; -1: unchanged
        const wchar_t* pszChannels; // after
    };
    // The rows set file and record against each other to show which rule decides. An examined
    // record with result 0 stays 0 although its file would load, and one with result 1 stays 1
    // although its file is absent. "daloader502" is loaded like any plug-in and so reports kUidA
    // and "1/2" instead of 100000 and "n/n". The negative kind uses a loader's name to show that
    // the kind is tested even where nothing would be loaded.
    const Case cases[] = {
        {"an examined record is not loaded again", good, L"Rec", 1, 0, 0, pVst, 0, 1, -1, L""},
        {"an examined record answers its result", missing, L"Rec", 1, 1, 0, pVst, 1, 1, -1, L""},
        {"the DSP loader 501 is taken unloaded", good, L"DaLoader501", 0, 0, 0, pVst, 1, 1, 100000, L"n/n"},
        {"the DSP loader 502 on the KX engine", good, L"DaLoader502", 0, 0, 1, m_pKx, 1, 1, 100000, L"n/n"},
        {"a loader's name is exact", good, L"daloader502", 0, 0, 0, pVst, 1, 1, kUidA, L"1/2"},
        {"a missing loader file is no plug-in", missing, L"DaLoader501", 0, 0, 0, pVst, 0, 1, -1, L""},
        {"a plug-in reports itself", good, L"Rec", 0, 0, 0, pVst, 1, 1, kUidA, L"1/2"},
        {"a refused entry is no plug-in", bad, L"BadEntry", 0, 0, 0, pVst, 0, 1, -1, L""},
        {"a kind other than 0 and 1", good, L"Rec", 0, 0, 2, pVst, 0, 0, -1, L""},
        {"a negative kind", good, L"DaLoader501", 0, 0, -1, pVst, 0, 0, -1, L""},
        {"no engine", good, L"Rec", 0, 0, 0, nullptr, 0, 0, -1, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        PLUG_RECORD record;
        wcsncpy_s(record.path, _countof(record.path), c.path.c_str(), _TRUNCATE);
        wcsncpy_s(record.name, _countof(record.name), c.pszName, _TRUNCATE);
        record.examined = c.nExamined;
        record.loadable = c.nLoadable;
        // A marker value: a successful check writes 0 over it, and any other outcome has to leave
        // it.
        record.delay = -5;
        EXPECT_EQ(c.nResult, CheckPluginFile(record, c.nKind, c.pEngine));
        EXPECT_EQ(c.nExaminedAfter, record.examined);
        EXPECT_EQ(c.nUniqueID, record.uniqueID);
        EXPECT_STREQ(c.pszChannels, record.channels);
        // A unique ID of -1 means the check learned nothing about the file, so the marker must
        // still be there.
        EXPECT_EQ(c.nUniqueID == -1 ? -5 : 0, record.delay);
    }
    EXPECT_EQ(0, VstGraph().GetCount()) << "the check instances are not part of the graph";
}

// ---------------------------------------------------------------------------------------------
// Fuzz: damaged copies of a valid project never crash, never leave a half-read graph, and never
// allocate for counts the file cannot hold.

// One campaign over a project object: before each damaged copy the graph holds one effect made
// by loadSentinel; a refused copy must leave it so, an accepted one must leave a sound graph.
int ProjectFileTest::RunCampaign(CTestPrjFile& file, CPlugInList& graph, CTestView& view, const std::string& valid,
                                 int nCases, const std::function<void()>& loadSentinel)
{
    // The extension follows the project's kind, since a file under the other kind's name could be
    // refused for that alone.
    const std::wstring path = m_Folder / (file.m_nKind == 1 ? L"fuzz.hpj" : L"fuzz.spj");
    // The fixed seed gives the same damaged copies in each run, so a failure can be repeated.
    CMutationCampaign campaign(20261214, {});
    const int nAccepted = campaign.Run(valid, nCases, false, [&](const std::string& input) {
        // Loaded before the description is taken and anew for each copy, because the graph is
        // emptied at the end of every round.
        loadSentinel();
        const std::vector<std::string> before = DescribeGraph(graph);
        CMessageLog::Texts().clear();
        TestFolder::WriteBytes(path, input);
        const BOOL bRead = file.LoadPrjFile(path.c_str());
        if (!bRead)
        {
            EXPECT_EQ(before, DescribeGraph(graph)) << "a refused file changed the graph";
            // Checked for refused copies alone: an accepted copy may also show a message, for
            // example about a plug-in whose path was damaged.
            EXPECT_EQ(1u, CMessageLog::Texts().size());
        }
        // A copy whose damage still names the simulated ASIO driver brings its two nodes
        // (20000 and 20001) besides at most the file's two plug-ins.
        int nPlugins = 0;
        for (int i = 0; i < graph.GetCount(); ++i)
        {
            const int nID = graph.GetAt(i)->m_nPlugInID;
            if (nID < 20000)
                nPlugins++;
            else
                EXPECT_LE(nID, 20001) << "only the ASIO nodes have IDs from 20000";
            // If two nodes shared an ID, the lookup would return one index for both and the
            // comparison would fail for at least one of them.
            EXPECT_EQ(i, graph.GetIndexById(nID)) << "IDs stay unique";
        }
        EXPECT_LE(nPlugins, 2);
        // strnlen gives 256 when no terminator is found within the buffer, so a smaller result
        // proves that the text ends inside it.
        for (INT_PTR n = 0; n < view.m_Notes.GetCount(); ++n)
            EXPECT_LT(strnlen(view.m_Notes[n].szText, 256), 256u);
        // Leaves an empty graph for the next sentinel and unloads what this copy brought in.
        graph.RemoveAll();
        return bRead != FALSE;
    });
    EXPECT_EQ(0, graph.GetCount()) << "no plug-in left loaded";
    return nAccepted;
}

TEST_F(ProjectFileTest, DamagedCopiesReadCleanlyOrAreRefused)
{
    const std::wstring pa = VstPlugin(kUidA, 2), pb = VstPlugin(kUidB, 1);
    SBuiltPlugin a = Record(pa, kUidA, 1, {0.1f, 0.2f}), b = Record(pb, kUidB, 2, {0.3f});
    a.links = {{1, 0, 2, 0}};
    b.links = {{0, 0, 1, 0}};
    a.snapshots = {{"s", "t", {0.4f, 0.5f}}};
    text_obj note = Note("fuzz", 1);
    LinkMark mark(1, 0, 2, -1);
    CPrjFileBuilder valid(200110301);
    // The file has content in most sections, with links, a snapshot, a note and an input mark, so
    // that the damage can fall on each kind of count and text.
    valid.U8(0).I32(2).Plugin(a).Plugin(b).I32(0).I32(1).Bytes(&note, 404).I32(1).Bytes(&mark, 8).I32(0);
    // At least one copy has to be accepted, otherwise the checks on a graph read from a damaged
    // file would not have run.
    EXPECT_GT(RunCampaign(*m_pVstFile, VstGraph(), m_VstView, valid.Data(), 400, [&] { Sentinel(); }), 0);
}

TEST_F(ProjectFileTest, DamagedKxCopiesReadCleanlyOrAreRefused)
{
    const std::wstring dampfel = CRecorderCopies::Wide(BinPath("Dampfel.hdp"));
    CSmpEffect* probe = m_pKx->LoadPlugin(Narrow(dampfel).c_str());
    ASSERT_NE(nullptr, probe);
    m_Shell.AddToLibrary(1, dampfel, probe->m_nUniqueID);
    // Both records use the one KX plug-in and differ in their node ID, which is what the links
    // refer to.
    SBuiltPlugin a = Record(dampfel, probe->m_nUniqueID, 1, {0.1f}), b = Record(dampfel, probe->m_nUniqueID, 2, {0.3f});
    a.links = {{1, 0, 2, 0}};
    b.links = {{0, 0, 1, 0}};
    text_obj note = Note("kx fuzz", 1);
    CPrjFileBuilder valid(200110301);
    // Ends after the note, as a KX project has no link marks.
    valid.U8(0).I32(2).Plugin(a).Plugin(b).I32(0).I32(1).Bytes(&note, 404);
    // Removes the probe, so that each round starts with the sentinel alone. The probe's unique ID
    // is read above, before the instance goes away.
    KxGraph().RemoveAll();
    auto sentinel = [&] { m_pKx->LoadPlugin(Narrow(dampfel).c_str()); };
    EXPECT_GT(RunCampaign(*m_pKxFile, KxGraph(), m_KxView, valid.Data(), 150, sentinel), 0);
}
