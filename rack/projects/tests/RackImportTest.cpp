// The import of foreign rack files (versions 15 and 26, written in their full layout with marker
// bytes in every skipped field) through the VST project's open, on real plug-ins: copies of the
// recording test plug-in in the VST engine. IDs, positions, flags, parameters, snapshots, the
// links of both link models, missing plug-ins, the ASIO rules, the files cut short or out of
// bounds, and both versions playing on the simulated ASIO driver.
#include <algorithm>
#include <functional>
#include <set>
#include "SimAsio.h"
#include "support/PrjFileFixture.h"
#include "support/RackFileBuilder.h"

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";
const int kUidA = 0x51410001;   // four bytes that differ in order, so a byte-order slip shows
const int kUidC = 0x51430203;
const int kUidMissing = 0x4D495353;

// Turns one effect's channel list into text such as "in 2 <- 20000:3": input pin 2 fed from pin 3
// of plug-in 20000. Direction 0 is an input and any other value an output. A set makes the
// comparison independent of the order in which the import added the links.
std::set<std::string> Links(CSmpEffect* e)
{
    std::set<std::string> links;
    for (int i = 0; i < e->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& l = e->m_ChannelList[i];
        links.insert((l.m_nDirection == 0 ? "in " : "out ") + std::to_string(l.m_nPin) + (l.m_nDirection == 0 ? " <- " : " -> ") +
                     std::to_string(l.m_nPeerID) + ":" + std::to_string(l.m_nPeerPin));
    }
    // The set merges equal strings, so it ends up smaller than the list when the same link end was
    // stored twice; the comparison of the sets alone would not show that.
    EXPECT_EQ((size_t)e->m_ChannelList.GetCount(), links.size()) << "a link end is held twice";
    return links;
}

// Sorted, so the expected lists need not follow the order in which the graph holds its plug-ins
// and ASIO nodes.
std::vector<int> IDs(CPlugInList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->m_nPlugInID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Counts link ends, not links: one link between two plug-ins is held by both and gives 2.
int LinkCount(CPlugInList& list)
{
    int n = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        n += list.GetAt(i)->m_ChannelList.GetCount();
    return n;
}

// The float as it lies in memory, so that a test can find a known parameter value in the file's
// bytes and patch the field in front of it.
std::string FloatBytes(float f)
{
    std::string bytes(4, '\0');
    memcpy(&bytes[0], &f, 4);
    return bytes;
}

// One pin record of version 15. For the ASIO tags a is the channel and b stays 0; for "INPCHAI"
// and "OUTCHAI" the two numbers together are the key by which an output finds its input. The pin's
// own number is not written here: it is the record's place in the plug-in's list.
SRackPin Pin(const char* tag, int a, int b = 0)
{
    SRackPin p;
    p.tag = tag;
    p.a = a;
    p.b = b;
    return p;
}

// One link end of version 26, naming the other plug-in by its ID in the file, not by the ID it
// gets in the graph.
SRackConnection Peer(int fileID, int pin)
{
    SRackConnection c;
    c.fileID = fileID;
    c.pin = pin;
    return c;
}

// A link end on a driver channel. The file ID and pin get a value that no plug-in in these tests
// has, so an importer that read them instead of the channel would lose the link and fail the
// comparison.
SRackConnection Asio(int channel)
{
    SRackConnection c;
    c.channel = channel;
    c.fileID = 0x7EEE;
    c.pin = 0x7EEE;
    c.kind = 0;
    return c;
}
} // namespace

// Gives each test a second project object that works on the engine, graph and shell of the base
// fixture, and two real plug-ins, A and C, beside one path where no file lies. Tests describe
// plug-ins as SRackPlugin values, let CRackFileBuilder turn them into bytes, pass these to Import
// and then look at the graph and the message log.
class RackImportTest : public PrjFileFixture
{
protected:
    void SetUp() override
    {
        PrjFileFixture::SetUp();
        m_Vst.m_pChnnManager->Init(&m_Vst, (m_Folder / L"AsioChnnMark.dat").c_str(), m_Vst.m_pPlugInList);
        m_pRack.reset(new CEffPrjFile(m_Vst.m_pPlugInList, &m_Vst, &m_VstView, 0, &m_Shell));
        // A has three parameters and C two; both have four inputs and four outputs, so pin 4 is
        // the first one beyond either. The cases with values out of range depend on these numbers.
        m_PathA = Narrow(m_Copies.Make(kUidA, 3, 4, 4));
        m_PathC = Narrow(m_Copies.Make(kUidC, 2, 4, 4));
        m_PathMissing = Narrow(m_Folder / L"Gone\\Missing.dll");
    }
    void TearDown() override
    {
        // The project object holds pointers to the engine, its plug-in list, the view and the
        // shell, so it has to go before the base fixture's teardown.
        m_pRack.reset();
        PrjFileFixture::TearDown();
    }

    // Sets only the path and the unique ID; the tests change the other fields on the returned
    // copy.
    SRackPlugin Plugin(const std::string& path, int nUniqueID)
    {
        SRackPlugin p;
        p.path = path;
        p.uniqueID = nUniqueID;
        return p;
    }
    SRackPlugin A() { return Plugin(m_PathA, kUidA); }
    SRackPlugin C() { return Plugin(m_PathC, kUidC); }
    SRackPlugin Missing() { return Plugin(m_PathMissing, kUidMissing); }

    // Opens the bytes as a ".rack" file through the VST project's open.
    void Import(const std::string& bytes)
    {
        // The log is shared by all imports of a test, so it is emptied here and afterwards holds
        // only what this import said.
        CMessageLog::Texts().clear();
        // The open returns true for refused and cut-short files as well, so tests must judge the
        // result by the graph and the log. A failure here leaves only this helper, and the calling
        // test runs on.
        ASSERT_TRUE(m_pRack->LoadPrjFile(WriteFile(bytes, L"import.rack").c_str()));
    }
    // Null when the graph has no such ID. Param uses the result unchecked, so a test has to assert
    // the node first.
    CSmpEffect* Node(int nID) { return VstGraph().GetPlugInByID(nID); }
    float Param(int nID, int nIndex) { return Node(nID)->EffGetParameter(nIndex); }
    std::wstring MissingText() { return std::wstring(Text(366)) + CCopies(m_PathMissing) + L"\n"; }
    static std::wstring CCopies(const std::string& s) { return CRecorderCopies::Wide(s); }

    // The full fixture of each version: A, a missing plug-in named twice (letter case aside) and
    // C, with flags, parameters, snapshots of both layouts, and links of every kind.
    std::string Fixture15()
    {
        SRackPlugin a = A(), m = Missing(), c = C(), m2 = Missing();
        // The first three characters, the drive part of the path, stay as they are; the rest goes
        // to upper case, which gives the same file under another spelling.
        std::transform(m2.path.begin() + 3, m2.path.end(), m2.path.begin() + 3, ::toupper);
        a.mute = 1, a.bypass = 2;
        c.mute = 1, c.bypass = 1;
        a.params = {0.25f, 0.5f, 0.75f};
        c.params = {0.125f, 0.375f, 0.9f};   // one beyond C's two parameters
        a.snapshots = {{"Warm", {0.1f, 0.2f, 0.3f}}};
        c.extended = true;
        c.extraBytes = 5;
        c.snapshots = {{"Dry", {0.5f}}, {"Wet", {0.6f, 0.7f}}};
        // Pins count by place: "INPASIO" with channel 3 stands third and becomes "in 2 <-
        // 20000:3". The first input and the first output carry the same key 3, 7, which would tie
        // A to itself. "VOLUME1" takes up a pin number but makes no link.
        a.inputs = {Pin("INPCHAI", 3, 7), Pin("INPCHAI", 5, 200), Pin("INPASIO", 3)};
        a.outputs = {Pin("OUTCHAI", 3, 7), Pin("OUTCHAI", 3, 12), Pin("OUTASIO", 1), Pin("VOLUME1", 9)};
        m.inputs = {Pin("INPCHAI", 3, 7)};
        c.inputs = {Pin("INPCHAI", 3, 7), Pin("INPCHAI", 31, 2)};
        // The second record asks for output channel 1, which A already has, and makes no link; the
        // third still counts as pin 2 and gives "out 2 -> 20001:0".
        c.outputs = {Pin("OUTCHAI", 3, 100), Pin("OUTASIO", 1), Pin("OUTASIO", 0)};
        // The missing plug-in stands second and fourth. Its places are still counted, so C as the
        // third record gets ID 3 and x 300, not ID 2 and x 200.
        return CRackFileBuilder::Version15({a, m, c, m2});
    }
    std::string Fixture26()
    {
        SRackPlugin a = A(), m = Missing(), c = C();
        // None of these file IDs equals a graph ID (1 to 3), so a link survives only if the
        // importer translates it: Peer(11, 1) has to become "3:1".
        a.fileID = 7, m.fileID = 9, c.fileID = 11;
        a.name = "Lead Vocal";
        c.name = std::string(70, 'n');       // longer than the display name holds
        a.mute = 1;
        c.bypass = 1, c.mute = 1;
        a.params = {0.2f, 0.4f, 0.6f};
        c.params = {0.8f, 0.1f};
        a.snapshots = {{"Verse", {0.3f, 0.3f, 0.3f}}};
        a.optionalChunk = true;
        // The outer list has one entry per pin, the inner one the links of that pin. Pins and
        // channels are crossed, pin 0 on channel 1 and pin 1 on channel 0, so a mix-up of the two
        // shows.
        a.inLinks = {{Asio(1)}, {Asio(0)}};
        a.outLinks = {{Peer(11, 1), Peer(9, 0)}};
        m.inLinks = {{Peer(7, 0)}};
        // Pin 0 names a file ID that no record has, so only pin 1 gets a link; the entry without a
        // peer must not shift the pins after it.
        c.inLinks = {{Peer(99, 0)}, {Peer(7, 0)}};
        c.outLinks = {{Asio(0)}};
        return CRackFileBuilder::Version26({a, m, c});
    }

    std::unique_ptr<CEffPrjFile> m_pRack;
    std::string m_PathA, m_PathC, m_PathMissing;
};

TEST_F(RackImportTest, Version15BuildsTheGraphFromEveryPartOfTheFile)
{
    Import(Fixture15());

    EXPECT_EQ((std::vector<int>{1, 3, 20000, 20001}), IDs(VstGraph())) << "missing plug-ins leave their IDs free";
    CSmpEffect* a = Node(1);
    CSmpEffect* c = Node(3);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(kUidA, a->m_nUniqueID);
    EXPECT_EQ(kUidC, c->m_nUniqueID);
    EXPECT_EQ(100, a->m_x);
    EXPECT_EQ(300, c->m_x);
    EXPECT_EQ(100, c->m_y);
    EXPECT_EQ(1, a->m_bMute);
    EXPECT_EQ(2, a->m_bBypass) << "a bypass byte other than 1 is taken as it is";
    EXPECT_EQ(0, c->m_bMute) << "a bypass byte of 1 clears mute";
    EXPECT_EQ(1, c->m_bBypass);
    EXPECT_EQ(0.75f, Param(1, 2));
    EXPECT_EQ(0.375f, Param(3, 1));
    ASSERT_EQ(1, a->m_SnapshotList.GetCount());
    EXPECT_STREQ(L"Warm", a->m_SnapshotList[0].GetSnapshotName());
    EXPECT_EQ(3, a->m_SnapshotList[0].GetCount());
    ASSERT_EQ(2, c->m_SnapshotList.GetCount()) << "the extended layout's gaps are passed over";
    EXPECT_STREQ(L"Wet", c->m_SnapshotList[1].GetSnapshotName());
    EXPECT_EQ(0.7f, c->m_SnapshotList[1].GetAt(1));

    // 37 and 312 (from 31, 2) pair; 3/100 and 5/200 both give 0; A's own 37 never feeds A; the
    // missing plug-in's end is gone; the first "OUTASIO" on channel 1 keeps it.
    EXPECT_EQ((std::set<std::string>{"out 0 -> 3:0", "out 1 -> 3:1", "in 1 <- 3:0", "in 2 <- 20000:3",
                                     "out 2 -> 20001:1"}),
              Links(a));
    EXPECT_EQ((std::set<std::string>{"in 0 <- 1:0", "in 1 <- 1:1", "out 0 -> 1:1", "out 2 -> 20001:0"}), Links(c));
    EXPECT_EQ((std::set<std::string>{"out 3 -> 1:2"}), Links(Node(20000)));
    EXPECT_EQ((std::set<std::string>{"in 1 <- 1:2", "in 0 <- 3:2"}), Links(Node(20001)));

    ASSERT_EQ(1u, CMessageLog::Texts().size());
    EXPECT_EQ(MissingText(), CMessageLog::Texts()[0]) << "the same path in other letters is named once";
}

TEST_F(RackImportTest, Version26BuildsTheGraphByFileIDs)
{
    Import(Fixture26());

    EXPECT_EQ((std::vector<int>{1, 3, 20000, 20001}), IDs(VstGraph()));
    CSmpEffect* a = Node(1);
    CSmpEffect* c = Node(3);
    ASSERT_TRUE(a && c);
    EXPECT_STREQ("Lead Vocal", a->m_szName);
    // 70 letters go in and 63 come out.
    EXPECT_EQ(std::string(63, 'n'), c->m_szName);
    EXPECT_EQ(300, c->m_x);
    EXPECT_EQ(1, a->m_bMute);
    EXPECT_EQ(0, c->m_bMute);
    EXPECT_EQ(1, c->m_bBypass);
    EXPECT_EQ(0.6f, Param(1, 2));
    EXPECT_EQ(0.8f, Param(3, 0));
    ASSERT_EQ(1, a->m_SnapshotList.GetCount()) << "the optional chunk is passed over";
    EXPECT_STREQ(L"Verse", a->m_SnapshotList[0].GetSnapshotName());

    // The peer of file ID 99 is unknown and the missing plug-in's links are dropped.
    EXPECT_EQ((std::set<std::string>{"in 0 <- 20000:1", "in 1 <- 20000:0", "out 0 -> 3:1"}), Links(a));
    EXPECT_EQ((std::set<std::string>{"in 1 <- 1:0", "out 0 -> 20001:0"}), Links(c));
    EXPECT_EQ((std::set<std::string>{"out 1 -> 1:0", "out 0 -> 1:1"}), Links(Node(20000)));
    EXPECT_EQ((std::set<std::string>{"in 0 <- 3:0"}), Links(Node(20001)));
    ASSERT_EQ(1u, CMessageLog::Texts().size());
    EXPECT_EQ(MissingText(), CMessageLog::Texts()[0]);
}

TEST_F(RackImportTest, ProgressAndPositionsFollowEveryPlugin)
{
    m_Shell.m_bVisible = TRUE;
    // Five records of the same plug-in file: each one must become an effect of its own, with the
    // next ID and a place 100 further right.
    Import(CRackFileBuilder::Version15(std::vector<SRackPlugin>(5, A())));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), IDs(VstGraph())) << "no ASIO tag: no ASIO nodes";
    for (int n = 1; n <= 5; ++n)
    {
        EXPECT_EQ(100 * n, Node(n)->m_x) << n;
        EXPECT_EQ(100, Node(n)->m_y) << n;
    }
    // The shell notes the bar's range as a negative number, here -5, and then one position for
    // each plug-in.
    EXPECT_EQ((std::vector<int>{-5, 1, 2, 3, 4, 5}), m_Shell.m_Progress);
    EXPECT_TRUE(m_Shell.m_bHideArmed);
    EXPECT_TRUE(CMessageLog::Texts().empty());
}

// The progress bar comes from five plug-ins on, whether the main window is in view or hidden or
// minimised; in the compact layout it never does.
TEST_F(RackImportTest, ProgressFromFivePluginsUnlessTheLayoutIsCompact)
{
    struct Case
    {
        const char* what;
        BOOL bVisible, bCompact;
        int nPlugins;
        std::vector<int> progress;   // -range when shown, then the positions
    };
    const std::vector<int> none, five = {-5, 1, 2, 3, 4, 5};
    const Case cases[] = {
        {"in view", TRUE, FALSE, 5, five},
        {"hidden or minimised", FALSE, FALSE, 5, five},
        {"compact", TRUE, TRUE, 5, none},
        {"compact and hidden", FALSE, TRUE, 5, none},
        {"four plug-ins", TRUE, FALSE, 4, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Shell.m_bVisible = c.bVisible;
        m_Shell.m_bCompact = c.bCompact;
        // The shell lives through all cases, so its notes are emptied; otherwise the five steps of
        // one case would still be there in the next.
        m_Shell.m_Progress.clear();
        m_Shell.m_bHideArmed = false;
        Import(CRackFileBuilder::Version15(std::vector<SRackPlugin>((size_t)c.nPlugins, A())));
        EXPECT_EQ(c.nPlugins, VstGraph().GetCount());
        EXPECT_EQ(c.progress, m_Shell.m_Progress);
        EXPECT_EQ(!c.progress.empty(), m_Shell.m_bHideArmed) << "the bar hidden after the import";
    }
}

// Channels the ASIO nodes (16 pins without a driver) lack remove every ASIO link with text 369;
// the links between plug-ins stay.
TEST_F(RackImportTest, Version15AsioOverflowRemovesOnlyAsioLinks)
{
    struct Case
    {
        const char* name;
        // Adds the offending tags to a pair of plug-ins that would import with all their links.
        std::function<void(SRackPlugin&, SRackPlugin&)> tag;
    };
    const Case cases[] = {
        {"input channel beyond", [](SRackPlugin& a, SRackPlugin&) { a.inputs.push_back(Pin("INPASIO", 16)); }},
        {"negative input channel", [](SRackPlugin& a, SRackPlugin&) { a.inputs.push_back(Pin("INPASIO", -1)); }},
        {"output channel beyond", [](SRackPlugin&, SRackPlugin& c) { c.outputs.push_back(Pin("OUTASIO", 16)); }},
        {"seventeen output tags",
         [](SRackPlugin& a, SRackPlugin& c) {
             // Nine tags for A and eight for C, all on channels 0 to 15: here the number of tags
             // goes past the 16 pins, not a channel.
             for (int k = 0; k < 9; ++k)
                 a.outputs.push_back(Pin("OUTASIO", k));
             for (int k = 8; k < 16; ++k)
                 c.outputs.push_back(Pin("OUTASIO", k));
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        SRackPlugin a = A(), c = C();
        // Channel 0 is valid for both ASIO links of the base pair, so their absence below shows
        // that one bad tag also takes the good ones.
        a.inputs = {Pin("INPASIO", 0)};
        a.outputs = {Pin("OUTCHAI", 4, 2)};
        c.inputs = {Pin("INPCHAI", 4, 2)};
        c.outputs = {Pin("OUTASIO", 0)};
        k.tag(a, c);
        Import(CRackFileBuilder::Version15({a, c}));
        ASSERT_TRUE(Node(20000) && Node(20001));
        EXPECT_EQ((std::vector<std::wstring>{Text(369)}), CMessageLog::Texts());
        EXPECT_EQ((std::set<std::string>{"out 0 -> 2:0"}), Links(Node(1)));
        EXPECT_EQ((std::set<std::string>{"in 0 <- 1:0"}), Links(Node(2)));
        // The one link left, counted at both ends; the ASIO nodes are there but hold nothing.
        EXPECT_EQ(2, LinkCount(VstGraph()));
    }
}

// A tag that is not where the layout puts it ends the import silently: what was loaded stays,
// with no link and no message (the missing first plug-in is not named).
TEST_F(RackImportTest, Version26MissingTagStopsSilently)
{
    // The tag to damage, which of its occurrences counted from 0, and the IDs that remain.
    struct Case
    {
        const char* tag;
        int occurrence;
        std::vector<int> ids;
    };
    // Damage at the second "aPlug" leaves nothing, as the first plug-in is missing and the second
    // is never read. Damage further on in the plug-in records leaves A alone. From "PATCH" on,
    // both plug-ins and the ASIO nodes are in place, and only the links are lost.
    const Case cases[] = {
        {"aPlug", 1, {}},
        {"LASTSTATE_SNAPSHOT", 1, {2}},
        {"snaps", 0, {2}},
        {"pCtrl", 1, {2}},
        {"pIOpr", 1, {2}},
        {"PATCH", 0, {2, 3, 20000, 20001}},
        {"PaRec", 1, {2, 3, 20000, 20001}},
    };
    SRackPlugin m = Missing(), a = A(), c = C();
    m.fileID = 1, a.fileID = 2, c.fileID = 3;
    a.snapshots = {{"One", {0.5f}}};
    a.outLinks = {{Peer(3, 0)}};
    c.inLinks = {{Peer(2, 0)}};
    c.outLinks = {{Asio(0)}};
    const std::string whole = CRackFileBuilder::Version26({m, a, c});
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.tag);
        // Each case damages its own copy of the whole file. Overwriting one letter keeps the
        // length, so everything after the tag stays where it was and only the tag itself is wrong.
        std::string file = whole;
        const size_t at = CRackFileBuilder::Find(file, k.tag, k.occurrence);
        ASSERT_NE(std::string::npos, at);
        if (std::string(k.tag) == "PATCH")
            file.resize(at);   // the file ends after the plug-in records
        else
            file[at] = 'x';
        Import(file);
        EXPECT_EQ(k.ids, IDs(VstGraph()));
        EXPECT_EQ(0, LinkCount(VstGraph()));
        EXPECT_TRUE(CMessageLog::Texts().empty());
    }
}

// Values beyond the file's fields and the nodes' pins are bounded; a count of 20000 plug-ins or
// more is refused with text 487.
TEST_F(RackImportTest, ValuesOutOfBoundsAreBounded)
{
    struct Case
    {
        const char* name;
        std::function<std::string()> make;
        std::vector<int> ids;
        std::vector<std::set<std::string>> links;   // of IDs 1 and 2 when loaded
        std::vector<std::wstring> messages;
    };
    // A's output 4, 5 feeds C's input of the same key, unless the case brings outputs of its own.
    // C's output 6, 1 has no partner until a case gives A an input with that key.
    const auto twoLinked15 = [this](SRackPlugin a) {
        SRackPlugin c = C();
        if (a.outputs.empty())
            a.outputs = {Pin("OUTCHAI", 4, 5)};
        c.inputs = {Pin("INPCHAI", 4, 5)};
        c.outputs = {Pin("OUTCHAI", 6, 1)};
        return CRackFileBuilder::Version15({a, c});
    };
    const auto twoLinked26 = [this](std::vector<SRackConnection> extraIn, int nExtraRecords) {
        SRackPlugin a = A(), c = C();
        a.fileID = 1, c.fileID = 2;
        a.outLinks = {{Peer(2, 3)}};
        // Three empty pins put the good link on C's pin 3. Pin 0 then takes the case's extra ends,
        // such as channels -1 and 16 or peer pins 4 and -2, which must vanish without touching
        // that link.
        c.inLinks = {{}, {}, {}, {Peer(1, 0)}};
        c.inLinks[0] = extraIn;
        return CRackFileBuilder::Version26({a, c}, true, nExtraRecords);
    };
    const std::set<std::string> linkedA = {"out 0 -> 2:3"}, linkedC = {"in 3 <- 1:0"};
    // The library knows A's real file under its unique ID, which is how the record with the
    // unusable path still finds its plug-in.
    m_Shell.AddToLibrary(0, CCopies(m_PathA), kUidA);
    const Case cases[] = {
        {"path of 300 bytes, found by unique ID",
         [&] {
             SRackPlugin a = A();
             // 3 characters of root and 297 letters make the 300 bytes.
             a.path = "C:\\" + std::string(297, 'p');
             return twoLinked15(a);
         },
         {1, 2}, {{"out 0 -> 2:0"}, {"in 0 <- 1:0"}}, {}},
        {"twenty input pins",
         [&] {
             SRackPlugin a = A();
             // Only the first of the twenty pins carries a key, and it pairs with C's output 6, 1.
             // The link on pin 0 must come through although the list runs far past A's four
             // inputs.
             for (int k = 0; k < 20; ++k)
                 a.inputs.push_back(Pin(k == 0 ? "INPCHAI" : "VOLUME1", 6, 1));
             return twoLinked15(a);
         },
         {1, 2}, {{"out 0 -> 2:0", "in 0 <- 2:0"}, {"in 0 <- 1:0", "out 0 -> 1:0"}}, {}},
        {"link on a pin beyond the plug-in's",
         [&] {
             SRackPlugin a = A();
             // Four fillers take pins 0 to 3, so the linking tag falls on pin 4, which A lacks.
             // C's input has the matching key, yet neither end may get a link.
             a.outputs = {Pin("VOLUME1", 0), Pin("VOLUME1", 0), Pin("VOLUME1", 0), Pin("VOLUME1", 0),
                          Pin("OUTCHAI", 4, 5)};
             return twoLinked15(a);
         },
         {1, 2}, {{}, {}}, {}},
        {"link records beyond the plug-ins", [&] { return twoLinked26({}, 3); }, {1, 2, 20000, 20001},
         {linkedA, linkedC}, {}},
        {"channels and peer pins out of range",
         [&] { return twoLinked26({Asio(-1), Asio(16), Peer(1, 4), Peer(1, -2)}, 0); }, {1, 2, 20000, 20001},
         {linkedA, linkedC}, {}},
        {"parameter count past the end",
         [&] {
             SRackPlugin a = A();
             a.params = {0.3125f};
             std::string file = twoLinked15(a);
             // The count lies in the four bytes before the first parameter value, so the value's
             // bytes serve to find it. A itself is loaded by then and stays; C, behind the false
             // count, is never reached.
             CRackFileBuilder::Put32(file, CRackFileBuilder::Find(file, FloatBytes(0.3125f)) - 4, 0x10000000);
             return file;
         },
         {1}, {{}}, {}},
        {"snapshot values past the end",
         [&] {
             SRackPlugin a = A(), c = C();
             a.snapshots = {{"S", {0.5f}}};
             std::string file = CRackFileBuilder::Version26({a, c});
             // The count of the snapshot's values lies 33 bytes after the start of the tag, five
             // of them the tag itself. The sum follows the layout that the builder writes and must
             // change with it.
             const size_t at = CRackFileBuilder::Find(file, "snaps") + 5 + 22 + 4 + 1 + 1;
             // With four bytes for each value this count gives a size that does not fit in 32
             // bits, so a check that multiplies first would wrap around.
             CRackFileBuilder::Put32(file, at, 0x7FFFFFFF);
             return file;
         },
         {1}, {{}}, {}},
        {"19999 plug-ins in a short file",
         [&] {
             std::string file = twoLinked15(A());
             // The highest count that is accepted. The two records present are loaded, then the
             // file ends before the links, so both plug-ins stay unlinked.
             CRackFileBuilder::Put32(file, 14, 19999);
             return file;
         },
         {1, 2}, {{}, {}}, {}},
        {"20000 plug-ins",
         [&] {
             std::string file = twoLinked26({}, 0);
             // One more is refused before anything is loaded. IDs follow the place in the file, so
             // plug-in 20000 would get the ID of the ASIO input node.
             CRackFileBuilder::Put32(file, 60, 20000);
             return file;
         },
         {}, {}, {Text(487)}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Import(k.make());
        EXPECT_EQ(k.ids, IDs(VstGraph()));
        for (size_t i = 0; i < k.links.size(); ++i)
        {
            // An ID that is not there has already failed the comparison above; the check keeps
            // Links from using a null pointer.
            if (Node((int)i + 1) != nullptr)
            {
                EXPECT_EQ(k.links[i], Links(Node((int)i + 1))) << "ID " << i + 1;
            }
        }
        EXPECT_EQ(k.messages, CMessageLog::Texts());
    }
}

// Both fixtures play on the simulated driver; every import, cut short or without ASIO tags too,
// leaves the effects running.
TEST_F(RackImportTest, ImportsPlayOnTheSimulatedDriver)
{
    CSimDriver sim;
    ASSERT_EQ(1, m_Vst.LoadAsioDriver(g_szDriver, 0.0f, 0));
    m_Vst.StartAsio();
    // Processing runs before the first import, so each import meets a playing engine and has to
    // leave it playing.
    m_Vst.StartEffect(1);
    auto processCount = [](const std::string& path) {
        // The copy is found by its path among the loaded modules, so the count belongs to A alone.
        // Both ways of processing are added up, as either may be in use; -1 means the export was
        // not found.
        HMODULE h = GetModuleHandleA(path.c_str());
        auto count = (QxTestRecorder_GetProcessCountProc)(void*)GetProcAddress(h, "QxTestRecorder_GetProcessCount");
        return count != nullptr ? count(QXREC_PROCESS_REPLACING) + count(QXREC_PROCESS_ACCUMULATING) : -1;
    };
    std::string cutShort = Fixture26();
    // The third "pIOpr" is damaged, far enough into the file that A is already loaded and node 1
    // exists.
    cutShort[CRackFileBuilder::Find(cutShort, "pIOpr", 2)] = 'x';
    SRackPlugin a = A();
    // Built before the ASIO pins are added to the same record below; the order of these lines
    // makes the two files differ.
    const std::string noAsioTags = CRackFileBuilder::Version15({a});
    a.inputs = {Pin("INPASIO", 0), Pin("INPASIO", 1)};
    a.outputs = {Pin("OUTASIO", 0), Pin("OUTASIO", 1)};
    const std::string linked15 = CRackFileBuilder::Version15({a});
    const struct
    {
        const char* name;
        std::string file;
        bool bLinked;   // A hangs between the ASIO nodes
    } cases[] = {{"version 26", Fixture26(), true}, {"version 15", linked15, true},
                 {"version 15, channels the driver lacks", Fixture15(), false}, {"cut short", cutShort, false},
                 {"no ASIO tag", noAsioTags, false}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        Import(k.file);
        ASSERT_TRUE(Node(1) != nullptr);
        EXPECT_EQ(1, m_Vst.IsAsioStarted());
        EXPECT_EQ(0, m_Vst.IsEffectStop()) << "the effects run again";
        // Without a path between the ASIO nodes only the running state is checked, not whether A
        // gets blocks.
        if (!k.bLinked)
            continue;
        // The driver plays on its own while the test runs, so the count is read first and then
        // awaited until it has grown by more than ten blocks; one later reading could come too
        // early.
        const int nBefore = processCount(m_PathA);
        EXPECT_TRUE(WaitFor([&] { return processCount(m_PathA) > nBefore + 10; })) << "A processes blocks";
    }
}
