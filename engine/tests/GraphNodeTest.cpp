// Graph nodes, links and pins, the KX DSP code record with the resource bookkeeping against a
// DspContext, and snapshots with their files.
#include <gtest/gtest.h>
#include <PathChecks.h>
#include <Sonafer.h>
#include "support/TestGraphHost.h"
#include "support/Throws.h"
#include <fuzz/MutationCampaign.h>
#include <QxTestKxControl.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Widens char by char without a code page, so the path has to be plain ASCII.
std::wstring WideBinPath(const char* file)
{
    std::string s = BinPath(file);
    return std::wstring(s.begin(), s.end());
}

// The test KX plug-in, loaded by the test to configure it before a host loads the same module.
class CKxPlugin
{
public:
    // Windows keeps one instance of a module per process, so what is configured through these
    // pointers is what the host's nodes see when they load the same path.
    CKxPlugin() : m_strPath(BinPath("QxTestKx.dll"))
    {
        m_hModule = LoadLibraryA(m_strPath.c_str());
        Configure = (PFN_QxKx_Configure)(void*)GetProcAddress(m_hModule, "QxKx_Configure");
        SetIdentity = (PFN_QxKx_SetIdentity)(void*)GetProcAddress(m_hModule, "QxKx_SetIdentity");
        GetRecord = (PFN_QxKx_GetRecord)(void*)GetProcAddress(m_hModule, "QxKx_GetRecord");
        GetOutOfRangeCalls = (PFN_QxKx_GetOutOfRangeCalls)(void*)GetProcAddress(m_hModule, "QxKx_GetOutOfRangeCalls");
        // The needs of one node. ResourcesAreBookedAndReleasedWithoutWrapping relies on them: two
        // nodes book 2 * 10 = 20 GPR and 2 * 256 = 512 of m_nItramSize.
        KxResources r = {10, 2, 1, 0, 256, 0};
        // Sets a full-format, undamaged record and the usual identity, so a test starts from the
        // same state whatever an earlier one configured. Tests that need something else change it
        // before they load a node.
        Configure(KX_FORMAT_FULL, QXKX_SOUND, &r);
        SetIdentity(0x51584B31, 1, 3);
    }
    // Gives back this object's own reference to the module; the function pointers must not be
    // called afterwards. The tests declare the plug-in before the host, so the host goes first.
    ~CKxPlugin() { FreeLibrary(m_hModule); }
    const char* Path() const { return m_strPath.c_str(); }

    std::string m_strPath;
    HMODULE m_hModule;
    PFN_QxKx_Configure Configure;
    PFN_QxKx_SetIdentity SetIdentity;
    PFN_QxKx_GetRecord GetRecord;
    PFN_QxKx_GetOutOfRangeCalls GetOutOfRangeCalls;
};

// Stands in for the compiler adapter: takes the record, books the node's resources when they
// fit and marks it disconnected otherwise; counts the calls by kind.
struct SFakeCompiler
{
    // Static because the callback is a plain function without a context argument. Live instances
    // would share the counts and the answer, so a test keeps one at a time.
    static int calls[3];
    static int answer;
    static int __stdcall Callback(CSmpEffect* node, unsigned long kind)
    {
        // Kinds 0, 1 and 2 are counted; a larger kind would index past the array and is left out.
        if (kind < 3)
            ++calls[kind];
        // Kind 0 is the call that decides whether the load goes on. The other kinds, and a
        // refusing instance, only return the answer.
        if (kind == 0 && answer)
        {
            // The record is attached before the resource check, and a record that can't be
            // attached refuses the load with 0.
            if (!node->AttachKxRecord())
                return 0;
            // A node that doesn't fit books nothing but is still accepted: the load succeeds and
            // the node carries m_bDisconnected.
            if (node->IsOutOfRamIfCaclThis())
                node->m_bDisconnected = 1;
            else
                node->CalcDataCount(true);
        }
        return answer;
    }
    SFakeCompiler(int nAnswer = 1)
    {
        calls[0] = calls[1] = calls[2] = 0;
        answer = nAnswer;
        CSmpEffect::fnCompilerAdapterCallback = Callback;
    }
    // Uninstalls the callback, so that a later test can load with none installed. The tests
    // declare this object after the host, so the callback is gone before the host is destroyed.
    ~SFakeCompiler() { CSmpEffect::fnCompilerAdapterCallback = nullptr; }
};
int SFakeCompiler::calls[3];
int SFakeCompiler::answer;


// Stores a link at both of its ends, as the editors do.
void Link(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
{
    // A link is direction (1 output, 0 input), own pin, peer id, peer pin. Link(&a, 0, &b, 1) with
    // ids 1 and 2 stores (1, 0, 2, 1) in a and (0, 1, 1, 0) in b. Both ids must be set before the
    // call, since they are copied into the links.
    from->m_ChannelList.Add(SChannelAttr(1, outPin, to->m_nPlugInID, inPin));
    to->m_ChannelList.Add(SChannelAttr(0, inPin, from->m_nPlugInID, outPin));
}

// A context whose card totals leave room for the test plug-in (the defaults have no
// instruction memory and no delay memory).
void GiveRoom(DspContext& ctx)
{
    // Without this a test node would be marked disconnected by SFakeCompiler and book nothing, so
    // the counter checks would have nothing to see.
    ctx.m_TotalCount.m_nISRAM = 1024;
    ctx.m_TotalCount.m_nItramSize = 1 << 20;
    ctx.m_TotalCount.m_nXtramSize = 1 << 20;
}

// The port kind is 0 for a node with outputs only, 1 for both sides and 2 for inputs only, as
// LoadedPluginGetsBoxPinsAndPortKind computes it. The walks take kinds 0 and 2 as the ends of the
// graph.
CSmpEffect* GraphNode(CPlugInList& list, int id, int portKind)
{
    CSmpEffect* p = new CSmpEffect();
    p->m_nPlugInID = id;
    p->m_nPortKind = portKind;
    list.Add(p);
    return p;
}
} // namespace

// --- Box and pins -----------------------------------------------------------------------------

TEST(GraphNodeGeometry, BoxAndPinsFollowNameAndPinCounts)
{
    // The width is 7 per character plus 14, but at least 70: 12 characters give 98, 6 would give
    // 56 and are raised to 70. The height is 16 per pin row plus 40, with the larger pin count as
    // the rows: 3 inputs and 2 outputs give 88. A node without pins gets 72.
    struct Row
    {
        const char* path;
        const char* name; // preset display name, or null to derive it from the path
        int inputs, outputs;
        const char* expectedName;
        int width, height;
    } rows[] = {
        {"C:\\fx\\abcdef.dll", nullptr, 2, 2, "abcdef", 70, 72},
        {"C:\\fx\\x.dll", "abcd", 3, 2, "abcd", 70, 88},
        {"C:\\fx\\x.dll", "abcdefghijkl", 1, 0, "abcdefghijkl", 98, 56},
        {"C:\\fx\\x.dll", "abcdefghijklmn", 0, 1, "abcdefghijklmn", 112, 56},
        {"C:\\fx\\abcdefghi.dll", nullptr, 0, 0, "abcdefghi", 77, 72},
        {"plain.dll", nullptr, 16, 0, "plain", 70, 296},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.expectedName);
        CSmpEffect node;
        // With no preset name, the display name is the file name without folder and extension;
        // "plain.dll" covers a path that has no folder.
        strcpy(node.m_szPath, r.path);
        if (r.name)
            strcpy(node.m_szName, r.name);
        // A link stored beforehand, so that the count of 0 further down shows it was removed and
        // not merely absent.
        node.m_ChannelList.Add(SChannelAttr(0, 0, 5, 0));
        // The last argument forces the layout although no plug-in is loaded; the unloaded node
        // below passes 0 and gets none.
        node.InitEffectUIAttr(r.inputs, r.outputs, 1);
        EXPECT_STREQ(node.m_szName, r.expectedName);
        EXPECT_EQ(node.m_rcBox.left, 0);
        EXPECT_EQ(node.m_rcBox.top, 0);
        EXPECT_EQ(node.m_rcBox.right, r.width);
        EXPECT_EQ(node.m_rcBox.bottom, r.height);
        EXPECT_EQ(node.m_bUIAttrSet, 1);
        EXPECT_EQ(node.m_ChannelList.GetCount(), 0) << "links are rebuilt with the pins";
        ASSERT_EQ(node.m_InputPins.GetCount(), r.inputs);
        ASSERT_EQ(node.m_OutputPins.GetCount(), r.outputs);
        for (int i = 0; i < r.inputs; ++i)
        {
            EXPECT_EQ(node.m_InputPins[i].nPin, i);
            EXPECT_EQ(node.m_InputPins[i].x, 0);
            // The first pin sits at 36 and the next ones 16 lower each, so pin 2 is at 68. Inputs
            // lie on the left edge, outputs on the right.
            EXPECT_EQ(node.m_InputPins[i].y, 36 + 16 * i);
            EXPECT_EQ(node.m_InputPins[i].DataPin.nPin, -1);
        }
        for (int i = 0; i < r.outputs; ++i)
        {
            EXPECT_EQ(node.m_OutputPins[i].x, r.width);
            EXPECT_EQ(node.m_OutputPins[i].y, 36 + 16 * i);
        }
        // Setting the name the node already has reports no change.
        EXPECT_EQ(node.SetPrenameIfChanged(CStringW(CStringA(r.expectedName))), 0);
    }
    CSmpEffect unloaded;
    unloaded.InitEffectUIAttr(2, 2, 0);
    EXPECT_EQ(unloaded.m_bUIAttrSet, 0) << "no plug-in and not forced: nothing happens";
    // The call above created no pins, so even input 0 is out of range.
    EXPECT_TRUE(ThrowsInvalidArg([&] { unloaded.SetDataPinToInputPos(0, PluginPin(&unloaded, 1)); }));
}

TEST(GraphNodeGeometry, LoadedPluginGetsBoxPinsAndPortKind)
{
    CTestGraphHost host;
    CSmpEffect* gain = host.LoadPlugin(BinPath("QxTestGain.dll").c_str());
    ASSERT_NE(gain, nullptr);
    // The counts come from the loaded plug-in, so the expectations hold however many pins the gain
    // plug-in has.
    const int in = gain->m_pEffect->numInputs, out = gain->m_pEffect->numOutputs;
    const int rows = in > out ? in : out;
    EXPECT_STREQ(gain->m_szName, "QxTestGain");
    // "QxTestGain" has 10 characters, which gives 84.
    EXPECT_EQ(gain->m_rcBox.right, 7 * 10 + 14);
    EXPECT_EQ(gain->m_rcBox.bottom, rows ? 16 * rows + 40 : 72);
    EXPECT_EQ(gain->m_InputPins.GetCount(), in);
    EXPECT_EQ(gain->m_nPortKind, in && out ? 1 : in ? 2 : 0);
    EXPECT_EQ(gain->m_nInputBufferCount, in);
    EXPECT_EQ(gain->m_nOutputBufferCount, out);
    ASSERT_NE(gain->GetOutputBuffer(0), nullptr);
    // An index equal to the output count answers null; it doesn't raise as the lists do.
    EXPECT_EQ(gain->GetOutputBuffer(out), nullptr);
    // Reads the last sample of the buffer, which shows that its full length is there and starts at
    // zero.
    EXPECT_EQ(gain->GetOutputBuffer(0)[CSmpEffect::OUTPUT_BUFFER_SAMPLES - 1], 0.0f);
    // The plug-in name keeps the extension that the display name drops.
    EXPECT_STREQ(gain->GetPluginName(), "QxTestGain.dll");

    gain->SetPrenameIfChanged(L"Gain");
    strcpy(gain->m_szName, "Gain");
    // A new name changes the box only through this call: 4 * 7 + 14 = 42 is raised to 70, and the
    // output pins move to the new right edge.
    gain->UpdatePluginRect(gain);
    EXPECT_EQ(gain->m_rcBox.right, 70);
    EXPECT_EQ(gain->m_OutputPins[0].x, 70);

    CSmpEffect empty;
    strcpy(empty.m_szName, "abc");
    empty.InitEffectUIAttr(0, 0, 1);
    EXPECT_EQ(empty.m_rcBox.bottom, 72);
    empty.UpdatePluginRect(&empty);
    // For a node without pins the two calls give different heights: 72 from InitEffectUIAttr and
    // 20 from UpdatePluginRect.
    EXPECT_EQ(empty.m_rcBox.bottom, 20);
}

TEST(GraphNodeGeometry, ProcessingFillsTheLevelCopies)
{
    CTestGraphHost host;
    CSmpEffect* gain = host.LoadPlugin(BinPath("QxTestGain.dll").c_str());
    ASSERT_NE(gain, nullptr);
    ASSERT_GE(gain->m_nInputBufferCount, 1);
    std::vector<float> in(64, -0.5f);
    gain->SetInputBuffer(0, in.data(), 64);
    // This index is one past the last input, so the call must have no effect.
    gain->SetInputBuffer(gain->m_pEffect->numInputs, in.data(), 64); // ignored
    // Processing runs between EnterCritical and LeaveCritical; the tests here use this helper for
    // each block.
    auto process = [gain](long frames) {
        gain->EnterCritical();
        gain->EffProcessReplacing(frames);
        gain->LeaveCritical();
    };
    process(64);
    EXPECT_EQ(gain->m_bCopiesValid, 0) << "nobody asked for the block";
    // The copies exist before the first request and still hold zeros.
    EXPECT_EQ(gain->m_ppInputCopies[0][63], 0.0f);

    // A request makes the next processed block leave its input, output and frame count in the
    // copies, and set m_bCopiesValid.
    gain->AskForLevelCopies();
    process(64);
    EXPECT_EQ(gain->m_bCopiesValid, 1);
    EXPECT_EQ(gain->m_nCopyFrames, 64);
    EXPECT_EQ(gain->m_ppInputCopies[0][63], -0.5f);
    EXPECT_EQ(gain->m_ppOutputCopies[0][0], gain->GetOutputBuffer(0)[0]);
    EXPECT_LE(gain->CalcMax(64), 0.0f);
    EXPECT_EQ(gain->m_fLevel, gain->CalcMax(64));

    // Until the display has read them, later blocks leave the copies alone, even when asked.
    std::vector<float> louder(32, -0.75f);
    gain->SetInputBuffer(0, louder.data(), 32);
    // The copies are still marked valid, so this request can't be served yet: the frame count
    // stays 64 and the value -0.5.
    gain->AskForLevelCopies();
    process(32);
    EXPECT_EQ(gain->m_nCopyFrames, 64);
    EXPECT_EQ(gain->m_ppInputCopies[0][0], -0.5f);
    // Clearing the flag is how the reader hands the copies back. The request made above is still
    // pending, so the next block fills them without another one.
    gain->m_bCopiesValid = 0;   // read
    process(32);
    EXPECT_EQ(gain->m_bCopiesValid, 1);
    EXPECT_EQ(gain->m_nCopyFrames, 32);
    EXPECT_EQ(gain->m_ppInputCopies[0][0], -0.75f);
}

TEST(GraphNodeGeometry, CopiesAndAsioNodesOwnNothingShared)
{
    CTestGraphHost host;
    CSmpEffect* gain = host.LoadPlugin(BinPath("QxTestGain.dll").c_str());
    ASSERT_NE(gain, nullptr);
    gain->m_x = 40;
    gain->m_ChannelList.Add(SChannelAttr(1, 0, 9, 0));
    // The clone takes over position, links and pins, but neither the plug-in instance nor the
    // buffers, so deleting it must release nothing of the original. The caller deletes it.
    CSmpEffect* copy = gain->Clone();
    EXPECT_EQ(copy->m_pEffect, nullptr);
    EXPECT_EQ(copy->m_ppOutputBuffers, nullptr);
    EXPECT_EQ(copy->m_x, 40);
    EXPECT_EQ(copy->m_ChannelList.GetCount(), 1);
    EXPECT_EQ(copy->m_InputPins.GetCount(), gain->m_InputPins.GetCount());
    delete copy;
    // Read after the delete on purpose: a clone that shared the buffers would have taken them with
    // it.
    EXPECT_EQ(gain->GetOutputBuffer(0)[0], 0.0f) << "the original's buffers survive the copy";
    EXPECT_EQ(gain->m_pEffect->magic, kEffectMagic);

    // Equality: path, shape, parameter values, position, name and links in order.
    CSmpEffect a, b;
    a.m_ChannelList.Add(SChannelAttr(0, 0, 4, 1));
    b.m_ChannelList.Add(SChannelAttr(0, 0, 4, 1));
    EXPECT_TRUE(a == b);
    b.m_y = 3;
    EXPECT_FALSE(a == b);
    // Puts the position back, so that the extra link is the one difference left for the next
    // comparison.
    b.m_y = 0;
    b.m_ChannelList.Add(SChannelAttr(0, 1, 4, 1));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == *gain);

    CSmpEffect* asio = new CSmpEffect(1);
    EXPECT_EQ(asio->m_nPlugInID, -1);
    // A node built this way starts with the id -1 and gets its real one from the caller. It has no
    // plug-in, so its 16 output pins need the forced layout.
    asio->m_nPlugInID = CSmpEffect::ASIO_INPUT_ID;
    asio->InitEffectUIAttr(0, 16, 1);
    EXPECT_EQ(asio->m_OutputPins.GetCount(), 16);
    delete asio;
}

// --- Links and pins ---------------------------------------------------------------------------

TEST(ChannelList, PeerCountsAndPinTables)
{
    CSmpEffect a, b;
    a.m_nPlugInID = 1;
    b.m_nPlugInID = 2;
    // Both links lead from output 0 of a to b. Peers are counted by distinct id, so a has one
    // output peer, while its output pin table holds two entries.
    Link(&a, 0, &b, 0);
    Link(&a, 0, &b, 1);
    EXPECT_EQ(a.m_ChannelList.GetCount(), 2);
    EXPECT_EQ(b.m_ChannelList.GetCount(), 2);
    EXPECT_EQ(a.m_ChannelList.m_nOutputPeerCount, 1);
    EXPECT_EQ(a.m_ChannelList.m_OutputPinTable[0].GetCount(), 2);
    EXPECT_EQ(b.m_ChannelList.m_nInputPeerCount, 1);
    // An input pin's table entry is its feeder: pin 1 of b is fed by node 1, output 0.
    EXPECT_TRUE(b.m_ChannelList.m_InputPinTable[1] == PluginIDPin(1, 0));
    EXPECT_EQ(b.m_ChannelList.m_nMaxInputPin, 1);
    EXPECT_EQ(a.m_ChannelList.m_nMaxOutputPin, 0);

    // The link to input 1 of b remains, so b still counts as a peer; removing that one as well
    // brings the count to 0.
    a.m_ChannelList.RemoveByObj(SChannelAttr(1, 0, 2, 0));
    EXPECT_EQ(a.m_ChannelList.m_nOutputPeerCount, 1);
    a.m_ChannelList.RemoveAt(0);
    EXPECT_EQ(a.m_ChannelList.m_nOutputPeerCount, 0);
    EXPECT_EQ(a.m_ChannelList.m_OutputPeerIDs.GetCount(), 0);
    EXPECT_EQ(a.m_ChannelList.m_OutputPinTable[0].GetCount(), 0);
    EXPECT_EQ(a.m_ChannelList.m_nMaxOutputPin, 0) << "kept until RemoveAll";
    // An empty list ignores a bad index, whereas a list with elements raises for one, as the
    // checks on b below show.
    a.m_ChannelList.RemoveAt(0); // empty: ignored
    a.m_ChannelList.RemoveAll();
    EXPECT_EQ(a.m_ChannelList.m_nMaxOutputPin, -1);
    // All four fields have to match: the second link of b is found at index 1, and the same link
    // with peer pin 1 isn't found.
    EXPECT_EQ(b.m_ChannelList.GetChannelIndex(SChannelAttr(0, 1, 1, 0)), 1);
    EXPECT_EQ(b.m_ChannelList.GetChannelIndex(SChannelAttr(0, 1, 1, 1)), -1);
    EXPECT_TRUE(ThrowsInvalidArg([&] { b.m_ChannelList.RemoveAt(5); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { b.m_ChannelList[2]; }));
}

// Two links into one input pin: removing either leaves the pin fed by the other.
TEST(ChannelList, InputPinStaysFedByTheRemainingLink)
{
    CSmpEffect a, c, b;
    a.m_nPlugInID = 1;
    c.m_nPlugInID = 3;
    b.m_nPlugInID = 2;
    // The pin table has room for one feeder per input pin, while the list keeps both links.
    // Removing a link therefore has to look for another one to the same pin.
    Link(&a, 0, &b, 0);
    Link(&c, 1, &b, 0);
    EXPECT_TRUE(b.m_ChannelList.m_InputPinTable[0] == PluginIDPin(3, 1)) << "the later link feeds the pin";
    // The current feeder goes, and the pin must fall back to the earlier link from node 1.
    b.m_ChannelList.RemoveByObj(SChannelAttr(0, 0, 3, 1));
    EXPECT_TRUE(b.m_ChannelList.m_InputPinTable[0] == PluginIDPin(1, 0));
    Link(&c, 1, &b, 0);
    // Now the link that isn't feeding the pin goes, and the entry for node 3 must stay as it is.
    b.m_ChannelList.RemoveByObj(SChannelAttr(0, 0, 1, 0));
    EXPECT_TRUE(b.m_ChannelList.m_InputPinTable[0] == PluginIDPin(3, 1));
    b.m_ChannelList.RemoveAt(0);
    EXPECT_TRUE(b.m_ChannelList.m_InputPinTable[0].IsEmpty());
    EXPECT_EQ(b.m_ChannelList.m_nInputPeerCount, 0);
}

TEST(ChannelList, PinsOutsideTheTablesAreNotStored)
{
    CChannelList list;
    // The tables cover pins 0 to 31 and directions 0 and 1. Pin 32, pin -1 and direction 2 are
    // dropped without raising.
    list.Add(SChannelAttr(0, 32, 4, 0));
    list.Add(SChannelAttr(1, -1, 4, 0));
    list.Add(SChannelAttr(2, 0, 4, 0));
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(SChannelAttr(0, 31, 4, 0));
    EXPECT_EQ(list.m_nMaxInputPin, 31);
    EXPECT_TRUE(PluginIDPin(5, 2).nID == 5 && PluginIDPin(5, 2).nPin == 2);
    // An entry is empty when its id is 0 or its pin is negative; pin 0 is a valid pin.
    EXPECT_TRUE(PluginIDPin(0, 2).IsEmpty());
    EXPECT_TRUE(PluginIDPin(5, -1).IsEmpty());
}

TEST(ChannelList, RowOfDownstreamPeers)
{
    CChannelList list;
    // A pin gets a row when it brings in a peer not seen before. Pin 0 adds 7 and 8 in row 0, pin
    // 1 only repeats 7, and pin 2 adds 9, which therefore stands in row 1 and not 2.
    list.Add(SChannelAttr(1, 0, 7, 0));
    list.Add(SChannelAttr(1, 0, 8, 0));
    list.Add(SChannelAttr(1, 1, 7, 1)); // adds no new peer: no row of its own
    list.Add(SChannelAttr(1, 2, 9, 0));
    list.Add(SChannelAttr(1, 3, 0, 0)); // no node
    // Id 0 and the unknown id 5 both answer -1.
    struct { int id, row; } rows[] = {{7, 0}, {8, 0}, {9, 1}, {0, -1}, {5, -1}};
    for (const auto& r : rows)
        EXPECT_EQ(list.GetOutPinRowNumByID(r.id), r.row) << r.id;
}

TEST(ChannelList, RecordsAndTheirLists)
{
    // The name is cut to 31 characters and still ends with a terminator.
    SLinkASIOChannel ch(3, 5, "a channel name that is far longer than thirty-one bytes");
    EXPECT_EQ(strlen(ch.szName), 31u);
    CInPlugLinkAsioList asio;
    asio.Add(ch);
    asio.Add(SLinkASIOChannel());
    // One element goes, although the second argument is 5: the default record with channel -1
    // remains.
    asio.RemoveAt(0, 5);
    EXPECT_EQ(asio.GetCount(), 1);
    EXPECT_EQ(asio[0].nAsioChannel, -1);
    CLineList lines;
    // The three elements in front are default records with peer -1, unlike the zeroed fillers of
    // the DSP lists.
    lines.InsertAt(3, SLINE());
    EXPECT_EQ(lines.GetCount(), 4);
    EXPECT_EQ(lines[0].nPeerID, -1);
    CLineList copy;
    // Made longer than the source, so that Copy has to shrink it from 10 to 4.
    copy.SetSize(10);
    copy.Copy(lines);
    EXPECT_EQ(copy.GetCount(), 4);
    copy.Copy(copy);
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_TRUE(ThrowsInvalidArg([&] { copy.SetAt(4, SLINE()); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { copy.SetSize(-1); }));
    CIDPinList pins;
    pins.Add(PluginIDPin(4, 1));
    pins.Add(PluginIDPin(6, 0));
    // The search compares the id alone, whereas RemoveObj needs the pin to match too, so (6, 1)
    // removes nothing.
    EXPECT_EQ(pins.GetFirstIndexByID(6), 1);
    pins.RemoveObj(PluginIDPin(6, 1));
    EXPECT_EQ(pins.GetCount(), 2);
    pins.RemoveObj(PluginIDPin(6, 0));
    EXPECT_EQ(pins.GetFirstIndexByID(6), -1);
    _OutputPos out;
    EXPECT_EQ(out.nPin, -1);
    EXPECT_EQ(out.wRegOperand, 0);
}

// --- Loops and reachability -------------------------------------------------------------------

TEST(PlugInListWalks, LoopTestAndReachability)
{
    CPlugInList list;
    // The graph is in, a, b, out in a row, with two links between a and b. c and source have no
    // links, and island names a peer that isn't in the list.
    CSmpEffect* in = GraphNode(list, 20000, 0);
    CSmpEffect* a = GraphNode(list, 1, 1);
    CSmpEffect* b = GraphNode(list, 2, 1);
    CSmpEffect* c = GraphNode(list, 3, 1);
    CSmpEffect* out = GraphNode(list, 20001, 2);
    CSmpEffect* island = GraphNode(list, 4, 1);
    CSmpEffect* source = GraphNode(list, 5, 0);
    Link(in, 0, a, 0);
    Link(a, 0, b, 0);
    Link(a, 1, b, 1);
    Link(b, 0, out, 0);
    island->m_ChannelList.Add(SChannelAttr(0, 0, 99, 0)); // a peer that no node carries
    // A link closes a loop when its target already leads back to its origin, or is the origin
    // itself. a leads to b, so b to a answers 1; c leads nowhere, so a to c answers 0. A null node
    // answers 0.
    struct Row
    {
        const char* name;
        CSmpEffect *from, *to;
        int loop;
    } rows[] = {
        {"a to a", a, a, 1},         {"downstream", a, c, 0},      {"b back to a", b, a, 1},
        {"out back to in", out, in, 1}, {"dangling peer", island, a, 0}, {"null", nullptr, a, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(list.IsLoopIfAddLine(r.from, r.to), r.loop) << r.name;
    EXPECT_EQ(list.CanFindInput(b), 1);
    EXPECT_EQ(list.CanFindInput(in), 1);
    // A node of port kind 0 is an input itself, so source answers 1 without any link; c is of kind
    // 1 and has nothing upstream.
    EXPECT_EQ(list.CanFindInput(source), 1);
    EXPECT_EQ(list.CanFindInput(c), 0);
    // The only peer of island can't be found in the list, so its walk ends there with 0.
    EXPECT_EQ(list.CanFindInput(island), 0);
    EXPECT_EQ(list.CanFindOutput(a), 1);
    EXPECT_EQ(list.CanFindOutput(out), 1);
    EXPECT_EQ(list.CanFindOutput(c), 0);
    EXPECT_EQ(list.CanFindInput(nullptr), 0);
    list.RemoveAll();
}

// A loop that reached the graph from a damaged file ends the walks instead of recursing forever.
TEST(PlugInListWalks, ExistingLoopTerminates)
{
    CPlugInList list;
    CSmpEffect* a = GraphNode(list, 1, 1);
    CSmpEffect* b = GraphNode(list, 2, 1);
    CSmpEffect* c = GraphNode(list, 3, 1);
    Link(a, 0, b, 0);
    Link(b, 0, a, 0);
    // c has no links, so a to c would close no loop of its own; the 1 comes from the loop between
    // a and b.
    EXPECT_EQ(list.IsLoopIfAddLine(a, c), 1) << "a graph that already loops refuses more links";
    // Neither node in the loop is of port kind 0 or 2, so both searches must come to an end and
    // answer 0.
    EXPECT_EQ(list.CanFindInput(a), 0);
    EXPECT_EQ(list.CanFindOutput(b), 0);
    list.RemoveAll();
}

// --- KX code record and DSP resources ----------------------------------------------------------

TEST(KxRecord, TheNodeKeepsThePluginsOwnRecordInBothFormats)
{
    // The two formats differ in their element sizes: 32 and 12 bytes per register and instruction
    // in format 0, 44 and 24 in format 1. The counts and contents checked below are the same for
    // both.
    struct { int format; unsigned regSize, codeSize; } rows[] = {{0, 32, 12}, {1, 44, 24}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.format);
        CKxPlugin kx;
        kx.Configure(r.format, QXKX_SOUND, nullptr);
        // Declared before the host, so the context outlives the nodes that hold pointers to its
        // counters.
        DspContext ctx;
        GiveRoom(ctx);
        CTestGraphHost host(1, &ctx);
        SFakeCompiler compiler;
        CSmpEffect* node = host.LoadPlugin(kx.Path());
        ASSERT_NE(node, nullptr);
        const KxMicrocode* rec = node->m_pKxRecord;
        ASSERT_NE(rec, nullptr);
        // The node's pointer is good only while the plug-in module stays loaded.
        EXPECT_EQ(rec, kx.GetRecord()) << "the node points at the plug-in's record; nothing copies it";
        EXPECT_EQ(rec->RegisterSize(), r.regSize);
        EXPECT_EQ(rec->InstructionSize(), r.codeSize);
        EXPECT_EQ(node->m_wRegisterCount, 5);
        EXPECT_EQ(node->m_wInstructionCount, 2);
        EXPECT_STREQ(rec->Register(2)->name, "out0");
        EXPECT_EQ(rec->Register(4)->type, KX_REG_CONTROL);
        EXPECT_EQ(rec->Instruction(1)->r, 3 << 3);
        // These are the low 16 bits of the id 0x51584B31 that CKxPlugin sets.
        EXPECT_EQ(rec->ProgramUniqueId(), 0x4B31);
        EXPECT_EQ(compiler.calls[0], 1);
        EXPECT_EQ(compiler.calls[1], 1);
        EXPECT_EQ(compiler.calls[2], 1) << "Load unloads first, also when nothing was loaded";
        EXPECT_EQ(node->m_nInputBufferCount, 0) << "KX nodes carry no audio buffers";
        EXPECT_EQ(node->m_InputPins.GetCount(), 2);
    }
    // Counts follow from byte sizes, unique id read bytewise from an odd offset.
    alignas(8) unsigned char raw[sizeof(KxMicrocode)] = {};
    // A record header built by hand in zeroed, aligned memory; only the fields that the count and
    // id methods need are filled in.
    KxMicrocode* m = (KxMicrocode*)raw;
    m->format = 1;
    // 1144 / 44 gives 26 registers and 864 / 24 gives 36 instructions; with format 0 further down,
    // 96 / 32 gives 3.
    m->infoBytes = 1144;
    m->codeBytes = 864;
    // The id is put together low byte first, from bytes 3 and 4 of programId: 0x34 and 0x12 make
    // 0x1234.
    raw[offsetof(KxMicrocode, programId) + 3] = 0x34;
    raw[offsetof(KxMicrocode, programId) + 4] = 0x12;
    EXPECT_EQ(m->RegisterCount(), 26);
    EXPECT_EQ(m->InstructionCount(), 36);
    EXPECT_EQ(m->ProgramUniqueId(), 0x1234);
    m->format = 0;
    m->infoBytes = 96;
    EXPECT_EQ(m->RegisterCount(), 3);
}

// A DSP-loader plug-in (unique id 100000) shows the name of the program its record carries.
TEST(KxRecord, DspLoaderTakesItsNameFromTheRecord)
{
    CKxPlugin kx;
    // The id has to be set before the load, because the display name is chosen while the plug-in
    // loads.
    kx.SetIdentity(100000, 1, 3);
    DspContext ctx;
    GiveRoom(ctx);
    CTestGraphHost host(1, &ctx);
    SFakeCompiler compiler;
    CSmpEffect* loader = host.LoadPlugin(kx.Path());
    ASSERT_NE(loader, nullptr);
    EXPECT_STREQ(loader->m_szName, "QxTestKx program");
    // With the usual id back, the same module takes its name from the file again, so the id alone
    // makes the difference.
    kx.SetIdentity(0x51584B31, 1, 3);
    CSmpEffect* plain = host.LoadPlugin(kx.Path());
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->m_szName, "QxTestKx");
}

// A record that cannot be read safely fails the load: the engine never reads past its end.
TEST(KxRecord, DamagedRecordsAreRefused)
{
    // Format 2 comes with otherwise sound data, so the format alone must refuse it. The register
    // overrun is tried in both formats because their register sizes differ.
    struct { const char* name; int format, damage; } rows[] = {
        {"format 2", 2, QXKX_SOUND},
        {"name without terminator", 1, QXKX_NAME_UNTERMINATED},
        {"register bytes overrun the array", 1, QXKX_REGISTERS_OVERRUN},
        {"register bytes overrun, format 0", 0, QXKX_REGISTERS_OVERRUN},
        {"instruction bytes overrun the array", 1, QXKX_CODE_OVERRUN},
        {"register name without terminator", 0, QXKX_REGISTER_NAME_UNTERMINATED},
        {"no record", 1, QXKX_NO_RECORD},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        CKxPlugin kx;
        kx.Configure(r.format, r.damage, nullptr);
        // The context gets no extra room: these loads have to fail before resources are looked at.
        DspContext ctx;
        CTestGraphHost host(1, &ctx);
        SFakeCompiler compiler;
        // A refused load leaves no node in the host and no booked resources.
        EXPECT_EQ(host.LoadPlugin(kx.Path()), nullptr);
        EXPECT_EQ(host.GetSize(), 0);
        EXPECT_EQ(compiler.calls[0], 0) << "never handed to the compiler";
        EXPECT_EQ(ctx.m_UsedCount.m_nGPR, 0);
    }
}

TEST(KxRecord, LoadNeedsAnInstalledCompilerThatAccepts)
{
    CKxPlugin kx;
    DspContext ctx;
    CTestGraphHost host(1, &ctx);
    EXPECT_EQ(host.LoadPlugin(kx.Path()), nullptr) << "no compiler callback installed";
    {
        // The inner block ends the life of the refusing callback. Kind 1 isn't called after a
        // refusal, so it belongs to an accepted load.
        SFakeCompiler refusing(0);
        EXPECT_EQ(host.LoadPlugin(kx.Path()), nullptr);
        EXPECT_EQ(refusing.calls[0], 1);
        EXPECT_EQ(refusing.calls[1], 0);
    }
    EXPECT_EQ(host.GetSize(), 0);
}

TEST(KxRecord, ResourcesAreBookedAndReleasedWithoutWrapping)
{
    CKxPlugin kx;
    DspContext ctx;
    GiveRoom(ctx);
    CTestGraphHost host(1, &ctx);
    SFakeCompiler compiler;
    CSmpEffect* first = host.LoadPlugin(kx.Path());
    CSmpEffect* second = host.LoadPlugin(kx.Path());
    ASSERT_TRUE(first && second);
    // The nodes point at the context's own counters, so what one node books is seen by the others.
    EXPECT_EQ(first->m_pUsedCount, &ctx.m_UsedCount);
    EXPECT_EQ(first->m_pTotalCount, &ctx.m_TotalCount);
    // A reference, so the checks below read the live counters.
    const LinkDataCount& u = ctx.m_UsedCount;
    EXPECT_EQ(u.m_nGPR, 20);
    EXPECT_EQ(u.m_nCtrlAddr, 4);
    EXPECT_EQ(u.m_niTram, 2);
    EXPECT_EQ(u.m_niTram2, 2);
    // Each node has 2 instructions and 2 inputs, which makes 8 for the pair.
    EXPECT_EQ(u.m_nISRAM, 2 * (2 + 2)) << "instructions plus inputs";
    EXPECT_EQ(u.m_nItramSize, 512);
    first->CalcDataCount(true);
    first->CalcDataCount(false);
    EXPECT_EQ(u.m_nGPR, 20) << "add then remove leaves the counter as it was";
    host.RemoveAt(0);
    EXPECT_EQ(u.m_nGPR, 10);
    // The first call releases the second node's 10 GPR; the next one has nothing left to release
    // and must stop at 0. Removing the node from the host afterwards releases once more, with the
    // same result.
    second->CalcDataCount(false);
    second->CalcDataCount(false);
    EXPECT_EQ(u.m_nGPR, 0) << "removing more than was booked stops at zero";
    EXPECT_EQ(u.m_nItramSize, 0);
    host.RemoveAt(0);
    EXPECT_EQ(u.m_nGPR, 0);

    // A need near 65536 must not wrap round to a small sum and pass.
    KxResources huge = {0xFFFF, 0, 0, 0, 0, 0x7FFFFFFF};
    kx.Configure(KX_FORMAT_FULL, QXKX_SOUND, &huge);
    ctx.m_UsedCount.m_nGPR = 1;
    // Makes a second resource fall short as well, so that the message has to name both.
    ctx.m_TotalCount.m_nXtramSize = 1000;
    CSmpEffect* big = host.LoadPlugin(kx.Path());
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_bDisconnected, 1);
    EXPECT_EQ(ctx.m_UsedCount.m_nGPR, 1) << "nothing booked for a node that does not fit";
    wchar_t msg[128];
    // The message is language string 290 followed by the name of each resource that doesn't fit,
    // with a space after each one.
    big->GetRegInfo(msg, 128);
    EXPECT_EQ(std::wstring(msg), std::wstring(CLanguage::GetInstance().GetString(290)) + L"GPR xtramSize ");
    LinkDataCount result(true);
    LinkDataCount zero(true);
    // This form adds the node's need to the counts it is given and returns the sum in result, also
    // when it doesn't fit. From zero, the result is the need itself.
    EXPECT_TRUE(big->IsOutOfRamIfCaclThis2(zero, result));
    EXPECT_EQ(result.m_nGPR, 0xFFFF);
    KxResources small = {1, 0, 0, 0, 0, 0};
    kx.Configure(KX_FORMAT_FULL, QXKX_SOUND, &small);
    CSmpEffect* fits = host.LoadPlugin(kx.Path());
    ASSERT_NE(fits, nullptr);
    EXPECT_FALSE(fits->IsOutOfRamIfCaclThis2(zero, result));
    EXPECT_EQ(result.m_nGPR, 1);
    // Two instructions plus two inputs, although the configured resources ask for one GPR only.
    EXPECT_EQ(result.m_nISRAM, 4);
    host.RemoveAll();
    EXPECT_EQ(ctx.m_UsedCount.m_nGPR, 0);
}

TEST(KxRecord, DspContextDefaults)
{
    DspContext ctx;
    // The 48 rows are eight for the 2-channel port, four groups of eight for the 8-channel ports
    // and eight for S/PDIF. Within an I2S group four left channels come before four right ones:
    // row 5 is right_1, and row 15 = 8 + 7 is right_3 of 8ch0.
    EXPECT_EQ(ctx.m_nInIoCount, 48);
    EXPECT_EQ(ctx.m_nOutIoCount, 48);
    struct { int row; const wchar_t* in; const wchar_t* out; } rows[] = {
        {0, L"i2s_in_2ch_left_0", L"i2s_out_2ch_left_0"}, {5, L"i2s_in_2ch_right_1", L"i2s_out_2ch_right_1"},
        {8, L"i2s_in_8ch0_left_0", L"i2s_out_8ch0_left_0"}, {15, L"i2s_in_8ch0_right_3", L"i2s_out_8ch0_right_3"},
        {39, L"i2s_in_8ch3_right_3", L"i2s_out_8ch3_right_3"}, {47, L"spdif_in_7", L"spdif_out_7"}};
    for (const auto& r : rows)
    {
        EXPECT_STREQ(ctx.m_InIoTable[r.row].name, r.in);
        EXPECT_STREQ(ctx.m_OutIoTable[r.row].name, r.out);
        EXPECT_EQ(ctx.m_InIoTable[r.row].index, r.row);
        EXPECT_EQ(ctx.m_InIoTable[r.row].hwAddress, 0);
    }
    // The entry after the last used row has an empty name.
    EXPECT_EQ(ctx.m_InIoTable[48].name[0], 0);
    for (uint8_t b : ctx.m_DevTable256)
        ASSERT_EQ(b, 0xFF);
    EXPECT_EQ(ctx.m_UsedCount.m_nGPR, 0);
    EXPECT_EQ(ctx.m_TotalCount.m_nGPR, 1024);
    EXPECT_EQ(ctx.m_TotalCount2.m_nxTram2, 192);
    // Two names for the same storage: writing one changes the other.
    EXPECT_EQ(&ctx.m_bCompiled, &ctx.m_bCompileDone);
    EXPECT_EQ(ctx.m_DspType, 0);
    EXPECT_EQ(ctx.m_pCompilerAdapter, nullptr);
}

// --- Snapshots --------------------------------------------------------------------------------

namespace
{
// A loaded software node of the test KX plug-in (3 parameters unless given), with a snapshot
// manager on it.
struct SSnapshotFixture
{
    explicit SSnapshotFixture(int nParams = 3)
    {
        // The parameter count has to be set before the load, so that the node is created with it.
        kx.SetIdentity(0x51584B31, 1, nParams);
        node = host.LoadPlugin(kx.Path());
        // If the load failed, node is null and Init answers 0; a test must therefore check node
        // before it uses the manager.
        manager.Init(node);
    }
    // The order of the members matters: they are destroyed from the last to the first, so the host
    // is gone before this reference to the module is released.
    CKxPlugin kx;
    CTestGraphHost host;
    CSmpEffect* node = nullptr;
    CSnapshotsManager manager;
};

// A file that can't be opened gives an empty vector, just like an empty file.
std::vector<unsigned char> ReadFile(const std::wstring& path)
{
    std::vector<unsigned char> data;
    if (FILE* f = _wfopen(path.c_str(), L"rb"))
    {
        // An int, because fgetc returns the byte 0xFF as 255 and EOF as a negative number; in a
        // char the two could be confused.
        int c;
        while ((c = fgetc(f)) != EOF)
            data.push_back((unsigned char)c);
        fclose(f);
    }
    return data;
}

void WriteFile(const std::wstring& path, const std::vector<unsigned char>& data)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

void PutU32(std::vector<unsigned char>& d, size_t at, uint32_t v)
{
    // Copies the bytes because a field can start at any offset. The four bytes must already exist,
    // so callers resize first when they add a value.
    memcpy(&d[at], &v, 4);
}

// A copy of a file's bytes, changed, written to the path.
void WriteChanged(const std::wstring& path, std::vector<unsigned char> data,
                  const std::function<void(std::vector<unsigned char>&)>& change)
{
    // The data came in by value, so the caller's intact bytes are ready for the next case.
    change(data);
    WriteFile(path, data);
}
} // namespace

TEST(Snapshots, MakeRecallUpdateRenameDelete)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    CSnapshotsManager unset;
    // A manager without a node refuses to create anything.
    EXPECT_EQ(unset.Init(nullptr), 0);
    EXPECT_EQ(unset.Create(L"x"), 0);
    EXPECT_EQ(f.manager.Create(L""), 0);
    EXPECT_EQ(f.manager.Create(nullptr), 0);
    f.node->EffSetParameter(0, 0.1f);
    f.node->EffSetParameter(1, 0.2f);
    f.node->EffSetParameter(2, 0.3f);
    // Create stores the plug-in's current parameter values, one per parameter.
    ASSERT_EQ(f.manager.Create(L"Warm"), 1);
    const CSnapshot& s = f.node->m_SnapshotList[0];
    ASSERT_EQ(s.GetCount(), 3);
    EXPECT_EQ(s.GetAt(2), 0.3f);
    EXPECT_NE(s.GetCreatTime()[0], 0);
    EXPECT_EQ(f.manager.IsSnapshotNameExist(L"Warm"), 1);
    // Names are compared with case, and an empty name is never reported as existing.
    EXPECT_EQ(f.manager.IsSnapshotNameExist(L"warm"), 0);
    EXPECT_EQ(f.manager.IsSnapshotNameExist(L""), 0);

    // Changes the live parameter only; Recall must bring back the stored 0.1.
    f.node->EffSetParameter(0, 0.9f);
    EXPECT_EQ(f.manager.Recall(0), 1);
    EXPECT_EQ(f.node->EffGetParameter(0), 0.1f);
    f.node->EffSetParameter(1, 0.7f);
    // Update goes the other way and replaces the stored values with the current ones. Index 1
    // doesn't exist yet, so it answers 0.
    EXPECT_EQ(f.manager.Update(0), 1);
    EXPECT_EQ(f.node->m_SnapshotList[0].GetAt(1), 0.7f);
    EXPECT_EQ(f.manager.Update(1), 0);
    EXPECT_EQ(f.manager.Rename(0, L"Cold"), 1);
    EXPECT_EQ(f.manager.Rename(0, L""), 0);
    EXPECT_STREQ(f.node->m_SnapshotList[0].GetSnapshotName(), L"Cold");
    std::wstring tooLong(256, L'n');
    EXPECT_EQ(f.manager.Rename(0, tooLong.c_str()), 0) << "no room for the terminator";
    EXPECT_EQ(f.manager.Recall(-1), 0);

    // More stored values than parameters: only the plug-in's parameters are set.
    CSnapshot wide;
    wide.SetSnapshotName(L"Wide");
    for (int i = 0; i < 20; ++i)
        wide.Add(0.5f);
    f.node->m_SnapshotList.Add(wide);
    // The counter belongs to the plug-in and may not be zero here, so the test compares it before
    // and after the recall.
    const int nOutOfRange = f.kx.GetOutOfRangeCalls();
    EXPECT_EQ(f.manager.Recall(1), 1);
    EXPECT_EQ(f.kx.GetOutOfRangeCalls(), nOutOfRange) << "the plug-in was given an index beyond its parameters";
    EXPECT_EQ(f.node->EffGetParameter(2), 0.5f);
    EXPECT_EQ(f.manager.Delete(1), 1);
    // The first call removed index 1, so the same index is now out of range.
    EXPECT_EQ(f.manager.Delete(1), 0);
    EXPECT_EQ(f.node->m_SnapshotList.GetCount(), 1);
}

TEST(Snapshots, SaveLoadRoundTripAndLayout)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring path = WideBinPath("GraphNodeTest-one.vstkz");
    f.node->EffSetParameter(0, 0.25f);
    ASSERT_EQ(f.manager.Create(L"Bright"), 1);
    ASSERT_EQ(f.manager.SaveToFile(0, path.c_str()), 1);
    const CSnapshot& saved = f.node->m_SnapshotList[0];
    const size_t A = strlen("QxTestKx"), B = 6, C = wcslen(saved.GetCreatTime());
    std::vector<unsigned char> data = ReadFile(path);
    // Effect name length and name, id, version, snapshot name length and name, time length and
    // time, value count, three floats. Texts take one byte per character without a terminator, so
    // with 8 and 6 characters the size is 50 plus the length of the time.
    EXPECT_EQ(data.size(), 4 + A + 4 + 4 + 4 + B + 4 + C + 4 + 12);
    EXPECT_EQ(memcmp(&data[4], "QxTestKx", A), 0);
    // No file with the ".part" ending may be left beside the finished one.
    EXPECT_FALSE(PathExists((path + L".part").c_str()));

    EXPECT_EQ(f.manager.LoadFromFile(path.c_str()), 0) << "the name exists already";
    // The name has to be free before the file can be loaded.
    ASSERT_EQ(f.manager.Delete(0), 1);
    ASSERT_EQ(f.manager.LoadFromFile(path.c_str()), 1);
    const CSnapshot& loaded = f.node->m_SnapshotList[0];
    EXPECT_STREQ(loaded.GetSnapshotName(), L"Bright");
    EXPECT_STREQ(loaded.GetCreatTime(), saved.GetCreatTime());
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetAt(0), 0.25f);

    const std::wstring all = WideBinPath("GraphNodeTest-all.kz");
    ASSERT_EQ(f.manager.Create(L"Second"), 1);
    ASSERT_EQ(f.manager.SaveAllToFile(all.c_str()), 1);
    // "Bright" stays and "Second" goes, so the load meets one name that exists and one that
    // doesn't. Skipping the first must not make it answer 0.
    f.manager.Delete(1);
    EXPECT_EQ(f.manager.LoadAllFromFile(all.c_str()), 1);
    EXPECT_EQ(f.node->m_SnapshotList.GetCount(), 2) << "the existing name is skipped";
    EXPECT_STREQ(f.node->m_SnapshotList[1].GetSnapshotName(), L"Second");
    DeleteFileW(path.c_str());
    DeleteFileW(all.c_str());
}

// Foreign and damaged files answer 0 and append nothing.
TEST(Snapshots, FilesThatDoNotFitAreRefused)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring good = WideBinPath("GraphNodeTest-good.vstkz");
    const std::wstring bad = WideBinPath("GraphNodeTest-bad.vstkz");
    ASSERT_EQ(f.manager.Create(L"Base"), 1);
    ASSERT_EQ(f.manager.SaveToFile(0, good.c_str()), 1);
    ASSERT_EQ(f.manager.Delete(0), 1);
    // The intact bytes from which each case makes its own damaged copy.
    const std::vector<unsigned char> base = ReadFile(good);
    // With the 8 characters of "QxTestKx", the id is at 12, the version at 16 and the snapshot
    // name length at 20. "Base" takes 4 bytes, so the time length is at 28.
    const size_t A = 8, uidAt = 4 + A, versionAt = uidAt + 4, nameLenAt = versionAt + 4;
    const size_t timeLenAt = nameLenAt + 4 + 4;
    uint32_t timeLen;
    // The length of the time text is read from the file, and the offset of the value count follows
    // from it.
    memcpy(&timeLen, &base[timeLenAt], 4);
    const size_t countAt = timeLenAt + 4 + timeLen;
    // Each case damages one thing. The one with fewer values also drops the last float, so the
    // file agrees with its count of 2 and is refused for that count. 0x40000000 values of 4 bytes
    // make 2^32, which is 0 in 32 bits, so a size worked out that way would seem to fit.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"other unique id", [&](auto& d) { PutU32(d, uidAt, 0x1234); }},
        {"other version", [&](auto& d) { PutU32(d, versionAt, 2); }},
        {"effect name length 65", [&](auto& d) { PutU32(d, 0, 65); }},
        {"snapshot name length 300", [&](auto& d) { PutU32(d, nameLenAt, 300); }},
        {"time length 129", [&](auto& d) { PutU32(d, timeLenAt, 129); }},
        {"fewer values than parameters", [&](auto& d) { PutU32(d, countAt, 2); d.resize(d.size() - 4); }},
        {"value count beyond the file", [&](auto& d) { PutU32(d, countAt, 0x40000000); }},
        {"truncated", [&](auto& d) { d.resize(d.size() - 2); }},
        {"empty", [&](auto& d) { d.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteChanged(bad, base, c.damage);
        EXPECT_EQ(f.manager.LoadFromFile(bad.c_str()), 0);
        // The list was empty before, so a partly read snapshot left behind would show.
        EXPECT_EQ(f.node->m_SnapshotList.GetCount(), 0);
    }
    EXPECT_EQ(f.manager.LoadFromFile(WideBinPath("no-such-file.vstkz").c_str()), 0);
    EXPECT_EQ(f.manager.LoadFromFile(good.c_str()), 1) << "the undamaged file still loads";
    // More values than the plug-in has parameters: the count is not held against the plug-in's;
    // the snapshot keeps them all and a recall passes the plug-in's own.
    std::vector<unsigned char> wide = base;
    // The count and the data grow together: one more value is announced and its four bytes are
    // appended.
    PutU32(wide, countAt, 4);
    wide.resize(wide.size() + 4);
    PutU32(wide, wide.size() - 4, 0x3E800000); // 0.25f
    // "Base" has just been loaded from the good file and would be refused as a duplicate; this
    // copy is called "Wase".
    const std::vector<unsigned char> renamed = [&] {
        std::vector<unsigned char> d = wide;
        d[nameLenAt + 4] = 'W';  // another name than the loaded one
        return d;
    }();
    WriteFile(bad, renamed);
    ASSERT_EQ(f.manager.LoadFromFile(bad.c_str()), 1);
    ASSERT_EQ(f.node->m_SnapshotList.GetCount(), 2);
    EXPECT_EQ(f.node->m_SnapshotList[1].GetCount(), 4);
    EXPECT_EQ(f.node->m_SnapshotList[1].GetAt(3), 0.25f);
    // Four values are stored and the plug-in has three parameters, yet the recall succeeds.
    EXPECT_EQ(f.manager.Recall(1), 1);
    DeleteFileW(good.c_str());
    DeleteFileW(bad.c_str());
}

// What the program writes, it reads: every value of a plug-in with as many parameters as it may
// have, and values as the plug-in answers them, in or outside 0 to 1; and a file that holds a
// snapshot of the plug-in is read whatever follows the snapshot, with an empty name or one that
// ends at a NUL, and however many values it holds.
TEST(Snapshots, EverySnapshotOfThePlugInIsRead)
{
    {
        // The block ends this fixture before the next one sets the same module back to three
        // parameters.
        SSnapshotFixture most(QXKX_MAX_PARAMS);
        ASSERT_NE(most.node, nullptr);
        ASSERT_EQ(most.node->m_pEffect->numParams, QXKX_MAX_PARAMS);
        const std::wstring path = WideBinPath("GraphNodeTest-most.vstkz");
        // Gives each index a value of its own, so a missing or shifted one shows. It starts at -7
        // for index 0 and reaches 1 at index 64, so many values lie outside 0 to 1.
        auto valueOf = [](int k) { return 0.125f * (float)k - 7.0f; };
        for (int k = 0; k < QXKX_MAX_PARAMS; ++k)
            most.node->EffSetParameter(k, valueOf(k));
        ASSERT_EQ(most.manager.Create(L"Every"), 1);
        ASSERT_EQ(most.manager.SaveToFile(0, path.c_str()), 1);
        ASSERT_EQ(most.manager.Delete(0), 1);
        ASSERT_EQ(most.manager.LoadFromFile(path.c_str()), 1);
        ASSERT_EQ(most.node->m_SnapshotList.GetCount(), 1);
        const CSnapshot& back = most.node->m_SnapshotList[0];
        EXPECT_STREQ(back.GetSnapshotName(), L"Every");
        ASSERT_EQ(back.GetCount(), QXKX_MAX_PARAMS);
        for (int k = 0; k < QXKX_MAX_PARAMS; ++k)
            EXPECT_EQ(back.GetAt(k), valueOf(k)) << k;
        DeleteFileW(path.c_str());
    }
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring path = WideBinPath("GraphNodeTest-read.vstkz");
    // None of these lies between 0 and 1; they must come back as they are, neither clamped nor
    // refused.
    const float values[3] = {-0.25f, 1.5f, 1000.0f};
    for (int k = 0; k < 3; ++k)
        f.node->EffSetParameter(k, values[k]);
    ASSERT_EQ(f.manager.Create(L"Loud"), 1);
    ASSERT_EQ(f.manager.SaveToFile(0, path.c_str()), 1);
    ASSERT_EQ(f.manager.Delete(0), 1);
    ASSERT_EQ(f.manager.LoadFromFile(path.c_str()), 1) << "a snapshot the program wrote is refused";
    ASSERT_EQ(f.node->m_SnapshotList.GetCount(), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.node->m_SnapshotList[0].GetAt(k), values[k]) << k;
    const std::wstring all = WideBinPath("GraphNodeTest-read.kz");
    // The same values have to pass through the list file too.
    ASSERT_EQ(f.manager.SaveAllToFile(all.c_str()), 1);
    ASSERT_EQ(f.manager.Delete(0), 1);
    ASSERT_EQ(f.manager.LoadAllFromFile(all.c_str()), 1);
    ASSERT_EQ(f.node->m_SnapshotList.GetCount(), 1);
    EXPECT_EQ(f.node->m_SnapshotList[0].GetAt(1), 1.5f);
    // Leaves the list empty for the cases below, while the single file stays on disk as their
    // starting point.
    ASSERT_EQ(f.manager.Delete(0), 1);

    const std::vector<unsigned char> base = ReadFile(path);
    // The name length is at 4 + 8 + 8 = 20 again, and "Loud" has 4 characters, so the value count
    // is at 32 plus the length of the time.
    const size_t nameLenAt = 4 + strlen("QxTestKx") + 8;
    uint32_t timeLen;
    memcpy(&timeLen, &base[nameLenAt + 4 + 4], 4);
    const size_t countAt = nameLenAt + 4 + 4 + 4 + timeLen;
    // Sets the length to 0 and takes out the four name bytes. The fields after the name move up by
    // four, so countAt doesn't fit the changed data.
    const auto emptyName = [&](std::vector<unsigned char>& d) {
        PutU32(d, nameLenAt, 0);
        d.erase(d.begin() + nameLenAt + 4, d.begin() + nameLenAt + 4 + 4);
    };
    // Unlike the damage in the test above, these changes must be accepted. loadedName and values
    // are what the loaded snapshot has to show: a NUL in the third byte of "Loud" ends the name at
    // "Lo", though the length field still says 4.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> change;
        const wchar_t* loadedName;
        int values;
    } cases[] = {
        {"empty name", emptyName, L"", 3},
        {"bytes after the snapshot", [&](auto& d) { d.resize(d.size() + (1 << 16), 0x5A); }, L"Loud", 3},
        {"NUL inside the name", [&](auto& d) { d[nameLenAt + 4 + 2] = 0; }, L"Lo", 3},
        {"many more values than parameters",
         [&](auto& d) {
             // 297 zero values are added to the 3 in the file, which makes the announced 300.
             PutU32(d, countAt, 300);
             d.resize(d.size() + 297 * 4, 0);
         },
         L"Loud", 300},
        {"NaN and infinity",
         [&](auto& d) {
             // The first value lies 4 bytes after the count and becomes NaN, the second becomes
             // infinity; the count stays 3.
             PutU32(d, countAt + 4, 0x7FC00000);
             PutU32(d, countAt + 8, 0x7F800000);
         },
         L"Loud", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteChanged(path, base, c.change);
        ASSERT_EQ(f.manager.LoadFromFile(path.c_str()), 1);
        ASSERT_EQ(f.node->m_SnapshotList.GetCount(), 1);
        EXPECT_STREQ(f.node->m_SnapshotList[0].GetSnapshotName(), c.loadedName);
        EXPECT_EQ(f.node->m_SnapshotList[0].GetCount(), c.values);
        // Empties the list again, as several cases load the same name and would be refused as
        // duplicates.
        ASSERT_EQ(f.manager.Delete(0), 1);
    }
    // A snapshot without a name is one name like any other: it is not taken twice.
    WriteChanged(path, base, emptyName);
    ASSERT_EQ(f.manager.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(f.manager.LoadFromFile(path.c_str()), 0);
    EXPECT_EQ(f.node->m_SnapshotList.GetCount(), 1);
    DeleteFileW(path.c_str());
    DeleteFileW(all.c_str());
}

namespace
{
// Copies the names out, so the result stays valid when the list is changed or emptied afterwards.
std::vector<std::wstring> SnapshotNames(const CSmpEffect* node)
{
    std::vector<std::wstring> names;
    for (INT_PTR i = 0; i < node->m_SnapshotList.GetCount(); ++i)
        names.push_back(node->m_SnapshotList[i].GetSnapshotName());
    return names;
}
}

// A whole-list file damaged further on keeps the snapshots read before the damage: the load
// answers 0 with them appended.
TEST(Snapshots, ADamagedListFileKeepsTheSnapshotsBeforeTheDamage)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring path = WideBinPath("GraphNodeTest-list.kz");
    for (const wchar_t* name : {L"One", L"Two", L"Three"})
        ASSERT_EQ(f.manager.Create(name), 1);
    ASSERT_EQ(f.manager.SaveAllToFile(path.c_str()), 1);
    const std::vector<unsigned char> valid = ReadFile(path);
    // Deletes from the end, so that the remaining indexes don't move.
    ASSERT_EQ(f.manager.Delete(2), 1);
    ASSERT_EQ(f.manager.Delete(1), 1);
    // The new name keeps the held snapshot from clashing with "One" in the file, which would then
    // be skipped.
    ASSERT_EQ(f.manager.Rename(0, L"Held"), 1);
    // A copy to start each case from, since the cases append to the node's list.
    const CSnapshotList held = f.node->m_SnapshotList;
    // Header (name, id, version), the count, then "One": name, time, count and three values.
    const size_t firstAt = 4 + strlen("QxTestKx") + 8 + 4;
    uint32_t timeLen;
    memcpy(&timeLen, &valid[firstAt + 4 + 3], 4);
    const size_t secondAt = firstAt + 4 + 3 + 4 + timeLen + 4 + 12;
    struct Case
    {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        // The held snapshot comes first, followed by those read before the damage: a cut in
        // "Three" keeps two of them, a bad name length in "Two" keeps one.
        std::vector<std::wstring> kept;
    } cases[] = {
        {"last value cut short", [](auto& d) { d.resize(d.size() - 2); }, {L"Held", L"One", L"Two"}},
        {"second name length 300", [&](auto& d) { PutU32(d, secondAt, 300); }, {L"Held", L"One"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.node->m_SnapshotList = held;
        WriteChanged(path, valid, c.damage);
        // The answer is 0 although snapshots were added, so a caller can't take 0 to mean an
        // unchanged list.
        EXPECT_EQ(f.manager.LoadAllFromFile(path.c_str()), 0);
        EXPECT_EQ(SnapshotNames(f.node), c.kept);
    }
    DeleteFileW(path.c_str());
}

// Fixed-seed damage to a whole-list file of three snapshots: whether or not a damaged file is
// refused, the node's list keeps what it held, and what the file added (a value per parameter
// each) saves and loads back unchanged.
TEST(Snapshots, MutatedListFilesAreRefusedOrAddSnapshotsThatLoadBack)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring path = WideBinPath("GraphNodeTest-mutated.kz"), again = WideBinPath("GraphNodeTest-again.kz");
    const float values[3][3] = {{0.0f, 0.5f, 1.0f}, {0.25f, 0.75f, 0.125f}, {1.0f, 1.0f, 0.0f}};
    const wchar_t* names[3] = {L"Soft", L"Loud", L"Edge"};
    for (int i = 0; i < 3; ++i)
    {
        for (int k = 0; k < 3; ++k)
            f.node->EffSetParameter(k, values[i][k]);
        ASSERT_EQ(f.manager.Create(names[i]), 1);
    }
    ASSERT_EQ(f.manager.SaveAllToFile(path.c_str()), 1);
    const std::vector<unsigned char> valid = ReadFile(path);
    // The list as it stands when the file is written; each round starts from it again.
    const CSnapshotList held = f.node->m_SnapshotList;

    CMutationCampaign campaign(1125, {"Sonafer.dll", "QxMfc.dll"});
    const int nAccepted = campaign.Run(std::string(valid.begin(), valid.end()), 3000, false, [&](const std::string& input) {
        WriteFile(path, std::vector<unsigned char>(input.begin(), input.end()));
        f.node->m_SnapshotList = held;
        // Takes "Soft" out, so that the file has a snapshot to add; "Loud" and "Edge" are still
        // there and would be skipped as duplicates.
        f.node->m_SnapshotList.RemoveAt(0);
        const std::vector<std::wstring> before = SnapshotNames(f.node);
        const bool bAccepted = f.manager.LoadAllFromFile(path.c_str()) != 0;
        const std::vector<std::wstring> after = SnapshotNames(f.node);
        // The names held before must be the start of the names held after. The size is compared
        // first because std::equal reads as many names from after as before has.
        EXPECT_TRUE(after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin()))
            << "the load changed what the list held";
        // A snapshot with fewer values than the three parameters would make the save below fail,
        // so none may enter the list.
        for (INT_PTR i = 0; i < f.node->m_SnapshotList.GetCount(); ++i)
            EXPECT_GE(f.node->m_SnapshotList[i].GetCount(), 3);
        EXPECT_EQ(f.manager.SaveAllToFile(again.c_str()), 1) << "what was added cannot be saved";
        const std::vector<std::wstring> loaded = SnapshotNames(f.node);
        // Emptied so that no name is skipped as a duplicate when the second file is read; the
        // names to compare were copied out before.
        f.node->m_SnapshotList.RemoveAll();
        EXPECT_EQ(f.manager.LoadAllFromFile(again.c_str()), 1);
        EXPECT_EQ(loaded, SnapshotNames(f.node));
        return bAccepted;
    });
    // If no damaged file were accepted, the rounds would have shown refusals only.
    EXPECT_GT(nAccepted, 0);
    DeleteFileW(path.c_str());
    DeleteFileW(again.c_str());
}

TEST(Snapshots, FailedSaveLeavesNoFile)
{
    SSnapshotFixture f;
    ASSERT_NE(f.node, nullptr);
    const std::wstring path = WideBinPath("GraphNodeTest-short.vstkz");
    // Removes a file that an earlier run may have left, because the checks below take an existing
    // file as a failure.
    DeleteFileW(path.c_str());
    CSnapshot shortOne;
    shortOne.SetSnapshotName(L"Short");
    shortOne.Add(0.5f); // fewer values than the plug-in's 3 parameters
    // Put into the list directly, since Create would store all three values.
    f.node->m_SnapshotList.Add(shortOne);
    EXPECT_EQ(f.manager.SaveToFile(0, path.c_str()), 0);
    EXPECT_FALSE(PathExists(path.c_str()));
    EXPECT_FALSE(PathExists((path + L".part").c_str()));
    // One short snapshot in the list is enough to make the save of the whole list fail.
    EXPECT_EQ(f.manager.SaveAllToFile(path.c_str()), 0);
    EXPECT_FALSE(PathExists(path.c_str()));

    // An existing file stays as it was when the save fails.
    ASSERT_EQ(f.manager.Create(L"Full"), 1);
    // "Full" has index 1 and saves; saving the short one at index 0 over the same path must then
    // fail and leave these bytes in place.
    ASSERT_EQ(f.manager.SaveToFile(1, path.c_str()), 1);
    const std::vector<unsigned char> before = ReadFile(path);
    EXPECT_EQ(f.manager.SaveToFile(0, path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), before);
    // A missing folder and an index outside the list answer 0 as well.
    EXPECT_EQ(f.manager.SaveToFile(1, WideBinPath("no-such-folder\\x.vstkz").c_str()), 0);
    EXPECT_EQ(f.manager.SaveToFile(5, path.c_str()), 0);
    DeleteFileW(path.c_str());
}
