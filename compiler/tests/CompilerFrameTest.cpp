// The compiler's frame: processing order, DSP 502 address spaces, the adapter and the link
// operations' answers.
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include "C502ConfigContext.h"
#include <fuzz/MutationCampaign.h>
#include "CommonDealLinkOrder.h"
#include "ConfigTextParser.h"
#include "Dsp501Model.h"
#include "KxFixture.h"

// --- Processing order ------------------------------------------------------------------------

// The order as the walks are written, without any guard: the reference for loop-free graphs.
static std::vector<CSmpEffect*> RefPeers(CPlugInList& list, CSmpEffect* e, int dir)
{
    // Only a run of the same peer collapses to one entry. Entries of the other direction do not
    // end the run, but a different peer does, so a peer can come back later in the result; RefAdd
    // keeps it from entering the order twice.
    std::vector<CSmpEffect*> peers;
    CSmpEffect* prev = nullptr;
    for (int i = 0; i < e->m_ChannelList.GetCount(); ++i)
    {
        CSmpEffect* p = list.GetPlugInByID(e->m_ChannelList[i].m_nPeerID);
        if (e->m_ChannelList[i].m_nDirection != dir || p == nullptr || p == prev)
            continue;
        prev = p;
        peers.push_back(p);
    }
    return peers;
}
static void RefAdd(CSmPluginList& order, CSmpEffect* e)
{
    if (order.GetIndexByObj(e) < 0)
        order.Add(e);
}
static void RefBackward(CPlugInList& list, CSmPluginList& order, CSmpEffect* e)
{
    // A source ends the walk because nothing feeds it, and an effect already in the order needs no
    // second visit.
    if (e == nullptr || order.GetIndexByObj(e) >= 0 || e->m_nPortKind == 0)
        return;
    for (CSmpEffect* p : RefPeers(list, e, 0))
    {
        // The recursion comes before the add, so whatever feeds p is listed ahead of p.
        RefBackward(list, order, p);
        RefAdd(order, p);
    }
    // Only a sink adds itself. Any other effect is added by its caller, right after this walk has
    // placed what feeds it.
    if (e->m_nPortKind == 2)
        order.Add(e);
}
static void RefForward(CPlugInList& list, CSmPluginList& order, CSmpEffect* e)
{
    if (e == nullptr || e->m_nPortKind == 2)
        return;
    // A source has no caller that adds it, so it enters the order here, before the effects it
    // feeds.
    if (e->m_nPortKind == 0)
        RefAdd(order, e);
    for (CSmpEffect* p : RefPeers(list, e, 1))
    {
        // Before a fed effect is added, its other inputs are walked backward. In the diamond, the
        // walk from 1 through 2 reaches 4, and this step places 3 ahead of 4.
        RefBackward(list, order, p);
        RefAdd(order, p);
        RefForward(list, order, p);
    }
}
// Forward walks from the sources come first, in list order; the backward walks from the sinks then
// pick up effects that no source reaches. With 1 a lone source and 2 linked to sink 3, the first
// pass gives 1 and the second adds 2, then 3. An effect linked to neither end stays out.
static std::vector<int> ReferenceOrder(CPlugInList& list)
{
    CSmPluginList order;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_nPortKind == 0)
            RefForward(list, order, list.GetAt(i));
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->m_nPortKind == 2)
            RefBackward(list, order, list.GetAt(i));
    std::vector<int> ids;
    for (INT_PTR i = 0; i < order.GetCount(); ++i)
        ids.push_back(order[i]->m_nPlugInID);
    return ids;
}

// The order is read back from the graph after the call, because BuildOrder itself answers only
// success. A failed step is recorded but does not stop the test.
static std::vector<int> BuildOrder(KxGraph& g)
{
    CCommonDealLinkOrder order;
    EXPECT_EQ(order.Attach(&g.ctx), 1);
    EXPECT_EQ(order.BuildOrder(), 1);
    return g.OrderIds();
}

struct OrderCase
{
    const char* name;
    std::vector<std::pair<int, int>> nodes; // id, port kind
    std::vector<std::pair<int, int>> links; // from id, to id (pin 0 to pin 0, next pins when repeated)
    std::vector<int> expected;
};

TEST(LinkOrder, SmallGraphs)
{
    const OrderCase cases[] = {
        {"chain", {{1, 0}, {2, 1}, {3, 2}}, {{1, 2}, {2, 3}}, {1, 2, 3}},
        {"isolated effect", {{1, 0}, {2, 1}, {3, 2}}, {{1, 3}}, {1, 3}},
        {"effect linked only to the sink", {{1, 0}, {2, 1}, {3, 2}}, {{2, 3}}, {1, 2, 3}},
        {"diamond", {{1, 0}, {2, 1}, {3, 1}, {4, 2}}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {1, 2, 3, 4}},
        // Each source comes before the effect it feeds, so the effect reads this compile's addresses.
        {"two sources into one effect", {{1, 0}, {2, 0}, {3, 1}, {4, 2}}, {{1, 3}, {2, 3}, {3, 4}}, {1, 2, 3, 4}},
        {"later source listed first", {{4, 2}, {3, 1}, {2, 0}, {1, 0}}, {{1, 3}, {2, 3}, {3, 4}}, {2, 1, 3, 4}},
        {"no source and no sink", {{1, 1}, {2, 1}}, {{1, 2}}, {}},
        {"effect reached from a source only", {{1, 0}, {2, 1}, {3, 2}}, {{1, 2}}, {1, 2, 3}},
    };
    // Each graph is compared with the order written by hand and with the reference walk, so these
    // cases also vouch for the reference that the random test relies on.
    for (const OrderCase& c : cases)
    {
        KxGraph g(0);
        for (auto [id, kind] : c.nodes)
            g.AddNode(id, kind);
        std::map<std::pair<int, int>, int> pins;
        for (auto [from, to] : c.links)
        {
            const int pin = pins[{from, to}]++;
            g.Link(g.list.GetPlugInByID(from), pin, g.list.GetPlugInByID(to), pin);
        }
        EXPECT_EQ(BuildOrder(g), c.expected) << c.name;
        EXPECT_EQ(g.OrderIds(), ReferenceOrder(g.list)) << c.name;
    }
}

TEST(LinkOrder, RandomLoopFreeGraphsKeepTheWrittenOrder)
{
    // The fixed seed repeats the same 300 graphs in every run, so the round number in a failure is
    // enough to find its graph again.
    std::mt19937 rng(4711);
    for (int round = 0; round < 300; ++round)
    {
        KxGraph g(0);
        // Between 3 and 11 nodes. The loop below makes 2 * n attempts and skips unsuitable pairs,
        // so graphs with unlinked nodes or without any source or sink are covered too.
        const int n = 3 + (int)(rng() % 9);
        for (int id = 1; id <= n; ++id)
            g.AddNode(id, (int)(rng() % 3));
        for (int k = 0; k < n * 2; ++k)
        {
            // Links only go from a lower to a higher ID: no loop.
            int a = 1 + (int)(rng() % n), b = 1 + (int)(rng() % n);
            if (a == b)
                continue;
            if (a > b)
                std::swap(a, b);
            CSmpEffect *pa = g.list.GetPlugInByID(a), *pb = g.list.GetPlugInByID(b);
            // A sink has no outputs and a source no inputs, so such a pair cannot be linked.
            if (pa->m_nPortKind == 2 || pb->m_nPortKind == 0)
                continue;
            g.Link(pa, (int)(rng() % 3), pb, (int)(rng() % 3));
        }
        EXPECT_EQ(BuildOrder(g), ReferenceOrder(g.list)) << "round " << round;
    }
}

TEST(LinkOrder, StackedDiamondsAndALoopFinishQuickly)
{
    KxGraph g(0);
    CSmpEffect* pPrev = g.AddNode(1, 0);
    int id = 2;
    for (int layer = 0; layer < 40; ++layer) // 2^40 paths for a walk without a guard
    {
        CSmpEffect* a = g.AddNode(id++, 1);
        CSmpEffect* b = g.AddNode(id++, 1);
        CSmpEffect* j = g.AddNode(id++, 1);
        g.Link(pPrev, 0, a, 0);
        g.Link(pPrev, 1, b, 0);
        g.Link(a, 0, j, 0);
        g.Link(b, 0, j, 1);
        // The join becomes the source of the next layer, so the number of paths doubles with each
        // layer while the nodes grow by three.
        pPrev = j;
    }
    CSmpEffect* pSink = g.AddNode(id++, 2);
    g.Link(pPrev, 0, pSink, 0);
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<int> order = BuildOrder(g);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // One source, 40 layers of three and one sink make 122 nodes. id has moved on to 123 by now,
    // so each node must be in the order exactly once.
    ASSERT_EQ((int)order.size(), id - 1);
    for (int k = 0; k < (int)order.size(); ++k)
        EXPECT_EQ(order[k], k + 1); // layer by layer: a, b, then their join

    // A loop from a damaged project: S -> A -> B -> A, B -> K.
    KxGraph loop(0);
    CSmpEffect *s = loop.AddNode(1, 0), *a = loop.AddNode(2, 1), *b = loop.AddNode(3, 1), *k = loop.AddNode(4, 2);
    loop.Link(s, 0, a, 0);
    loop.Link(a, 0, b, 0);
    loop.Link(b, 0, a, 1);
    loop.Link(b, 1, k, 0);
    // A feeds B and B feeds A, so no order can put both after their inputs. The expected list
    // fixes where the walk cuts the loop: A, reached first from the source, stays ahead of B.
    EXPECT_EQ(BuildOrder(loop), (std::vector<int>{1, 2, 3, 4}));
}

// --- DSP 502 address spaces -------------------------------------------------------------------

static std::string ReadProgramFile(const char* pszRelative)
{
    char szPath[MAX_PATH];
    // The path starts at the program's own folder, so the result does not depend on the working
    // directory. A file that cannot be opened gives an empty string, which the caller has to test.
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    *strrchr(szPath, '\\') = 0;
    std::ifstream in(std::string(szPath) + "\\" + pszRelative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static std::wstring TempIni(const std::string& text)
{
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // With 0 as the unique number, Windows picks a free name and creates the file, which the next
    // line then fills. The test that asked for the file deletes it.
    GetTempFileNameW(dir, L"vek", 0, path);
    // Binary mode keeps the \r\n of the texts as written. The stream is a temporary, so the file
    // is closed before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

static void ExpectDefaults(const C502ConfigContext& c)
{
    const SAddressSpace& idelay = c.Space(6);
    // The range count is asserted before the ranges are looked at; a wrong count leaves this
    // helper at once.
    ASSERT_EQ(idelay.rangeCount, 2);
    EXPECT_EQ(idelay.ranges[0].low, 0x200);
    EXPECT_EQ(idelay.ranges[0].high, 0x2FF);
    EXPECT_EQ(idelay.ranges[1].low, 0x100);
    EXPECT_EQ(idelay.ranges[1].high, 0x17F);
    EXPECT_STREQ(idelay.label, L"idelay");
    EXPECT_EQ(c.Space(9).rangeCount, 0);
    EXPECT_EQ(c.Space(12).rangeCount, 0);
    EXPECT_EQ(c.Space(4).ranges[0].low, 0x400);
    // Entry 0, 40 inputs from 0x80, 40 outputs from 0xC0, and 8 each from 0xB0 and 0xF0: 1 + 40 +
    // 40 + 8 + 8 = 97. The indices checked below are the edges of these blocks, and 97 is the
    // first one past the table.
    EXPECT_EQ(c.IoEntryCount(), 97);
    EXPECT_EQ(c.IoAddress(0), 0);
    EXPECT_EQ(c.IoAddress(1), 0x080);
    EXPECT_EQ(c.IoAddress(40), 0x0A7);
    EXPECT_EQ(c.IoAddress(41), 0x0C0);
    EXPECT_EQ(c.IoAddress(81), 0x0B0);
    EXPECT_EQ(c.IoAddress(96), 0x0F7);
    EXPECT_EQ(c.IoAddress(97), 0);
    ASSERT_EQ(c.ConstantCount(), 32);
    // The checked registers follow 0x40 + index: entry 22 gives 0x56 and entry 31 gives 0x5F.
    EXPECT_EQ(c.Constant(0).reg, 0x40);
    EXPECT_EQ(c.Constant(14).value, 0x80000000u);
    EXPECT_EQ(c.Constant(22).reg, 0x56);
    EXPECT_EQ(c.Constant(31).reg, 0x5F);
    ASSERT_EQ(c.InstructionCount(), 18);
    EXPECT_EQ(c.Instruction(17).opcode, 15);
    EXPECT_EQ(c.Space(23).ranges[0].high, 0x5FF);
}

TEST(AddressSpaces, DefaultsWithoutTheFile)
{
    C502ConfigContext missing;
    // A file that is not there is no failure: Load still answers 1, and the empty path shows that
    // the defaults are in use.
    EXPECT_EQ(missing.Load(L"C:\\no\\such\\folder\\VEK.ini"), 1);
    EXPECT_TRUE(missing.GetPath().IsEmpty());
    ExpectDefaults(missing);

    C502ConfigContext beside; // data\VEK.ini beside the program: the build puts none there
    EXPECT_EQ(beside.Load(nullptr), 1);
    EXPECT_TRUE(beside.GetPath().IsEmpty());
    ExpectDefaults(beside);
}

TEST(AddressSpaces, TokenNumbers)
{
    // Fractions below one are scaled by 2^31, so -0.25 becomes -536870912 and 0.5 becomes
    // 0x40000000, whereas 2.75 just loses its fraction. A bad digit makes the whole number 0, not
    // the part read before it.
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"0x1F", 31}, {L"0x1f", 31}, {L"12", 12}, {L"-0.25", -536870912}, {L"0.5", 0x40000000},
        {L"-0.5", (int32_t)0xC0000000}, {L"0x400", 1024}, {L"0x4g0", 0}, {L"2.75", 2}, {L"abc", 0}, {L"-7", -7},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(CConfigTextParser::ToNumber(text), value) << (const char*)CW2A(text);
    wchar_t token[CConfigTextParser::TOKEN_MAX + 1];
    EXPECT_EQ(CConfigTextParser::CutToken(L"-0.25]", token), 5);
    // A leading comma is a token of its own, one character long. In the next text the underscore,
    // brackets, ampersand and dot all belong to the token, and the blank ends it after 12
    // characters.
    EXPECT_EQ(CConfigTextParser::CutToken(L",0x10", token), 1);
    EXPECT_EQ(CConfigTextParser::CutToken(L"0x4_a(b)&c.d e", token), 12);
}

TEST(AddressSpaces, RangeTexts)
{
    SAddressRange r[3];
    EXPECT_EQ(CConfigTextParser::ParseRanges(L"[0, 0x10]", r, 3), 0);       // a low of 0 is no range
    EXPECT_EQ(CConfigTextParser::ParseRanges(L"[0x10, 0x10000]", r, 3), 0); // nor a high of 0 in 16 bits
    // The first bracket has no comma and the second no number, so neither counts. The third is
    // stored in r[0]: results are packed and do not keep the place of their bracket.
    EXPECT_EQ(CConfigTextParser::ParseRanges(L"[0x20 0x30] [x] [0x300, 0x100] tail", r, 3), 1);
    EXPECT_EQ(r[0].low, 0x300); // a low above its high is kept
    EXPECT_EQ(r[0].high, 0x100);
    // Four good ranges against room for three: the fourth is dropped and the answer is the number
    // stored.
    EXPECT_EQ(CConfigTextParser::ParseRanges(L"[1,2][3,4][5,6][7,8]", r, 3), 3);
    EXPECT_EQ(r[2].high, 6);
    // Longer bracket text than the reader keeps is cut, not overrun.
    const std::wstring blanks = L"[" + std::wstring(300, L' ') + L"0x10,0x20]";
    // The 300 blanks push both numbers out of the part that is kept, so nothing is left to parse.
    // In the next text the numbers come first and survive the cut.
    EXPECT_EQ(CConfigTextParser::ParseRanges(blanks.c_str(), r, 3), 0);
    const std::wstring trailing = L"[0x10,0x20 " + std::wstring(300, L'z') + L"]";
    ASSERT_EQ(CConfigTextParser::ParseRanges(trailing.c_str(), r, 3), 1);
    EXPECT_EQ(r[0].high, 0x20);
}

TEST(AddressSpaces, ValuesFromAFile)
{
    const std::wstring path = TempIni("[ChanelGprSpace]\r\nin=[0x080, 0x0a7], [0x0b0,0x0b7]\r\n"
                                      "[DelayLineGprSpace]\r\nxdelay_data_addr=[0x0, 0x10]\r\n"
                                      "idelay_data_addr=[0x200,0x2ff" + std::string(140, ' ') + "]\r\n"
                                      "[ConstNumber]\r\naccum=100\r\n");
    C502ConfigContext c;
    EXPECT_EQ(c.Load(path.c_str()), 1);
    // Load has read everything by now, so the file can go before the checks, and a failed check
    // leaves none behind.
    DeleteFileW(path.c_str());
    EXPECT_EQ(c.GetPath(), CString(path.c_str()));
    EXPECT_EQ(c.Space(19).rangeCount, 2);
    EXPECT_EQ(c.IoAddress(41), 0x0C0); // only the first range of "in" fills the table
    EXPECT_EQ(c.IoEntryCount(), 97);
    // The low end 0x0 makes this no range, by the same rule as in the range texts above.
    EXPECT_EQ(c.Space(9).rangeCount, 0);
    EXPECT_EQ(c.Space(6).rangeCount, 0); // the over-long value was cut by the read and parses to nothing
    EXPECT_EQ(c.Constant(22).reg, 100);
    // The neighbour of the changed constant keeps its default 0x40 + 23 = 0x57, so one key in a
    // section does not reset the others.
    EXPECT_EQ(c.Constant(23).reg, 0x57);
}

// The file's values are taken as they stand, with the 16 bits of a number that its field keeps;
// nothing of the rest of the file is lost over one odd value.
TEST(AddressSpaces, OddValuesAreTakenAsTheyStand)
{
    typedef const C502ConfigContext& Ctx;
    // Each case joins a piece of ini text to a test of the loaded tables. The numbers follow from
    // 16 bits: -1 is kept as 0xFFFF, and 65600 = 0x10040 as 0x40. With the reversed input range,
    // the 40 inputs drop out of the table: 1 + 40 + 8 + 8 = 57 entries, and entry 1 is the first
    // output, 0xC0.
    const struct
    {
        const char* what;
        std::string text;
        std::function<bool(Ctx)> taken;
    } cases[] = {
        {"opcode 16", "[Instruction]\r\nlog=16\r\n", [](Ctx c) { return c.Instruction(12).opcode == 16; }},
        {"negative opcode", "[Instruction]\r\nmacs=-1\r\n", [](Ctx c) { return c.Instruction(0).opcode == 0xFFFF; }},
        {"constant register 100", "[ConstNumber]\r\naccum=100\r\n", [](Ctx c) { return c.Constant(22).reg == 100; }},
        {"constant register 0x3F", "[ConstNumber]\r\naccum=63\r\n", [](Ctx c) { return c.Constant(22).reg == 63; }},
        {"constant register 0x10040", "[ConstNumber]\r\nccr=65600\r\n",
         [](Ctx c) { return c.Constant(23).reg == 0x40; }},
        {"range low above high", "[GeneralGprSpace]\r\ntemp=[0x500,0x400]\r\n",
         [](Ctx c) {
             const SAddressSpace& s = c.Space(4);
             return s.rangeCount == 1 && s.ranges[0].low == 0x500 && s.ranges[0].high == 0x400;
         }},
        {"second range reversed", "[DelayLineGprSpace]\r\nidelay_data_addr=[0x200,0x2ff], [0x17f,0x100]\r\n",
         [](Ctx c) {
             const SAddressSpace& s = c.Space(6);
             return s.rangeCount == 2 && s.ranges[1].low == 0x17F && s.ranges[1].high == 0x100;
         }},
        // A reversed "in" range adds no address: the table holds entry 0, "out", "spdin", "spdout".
        {"channel range reversed", "[ChanelGprSpace]\r\nin=[0x0a7, 0x080]\r\n",
         [](Ctx c) { return c.Space(19).ranges[0].low == 0xA7 && c.IoEntryCount() == 57 && c.IoAddress(1) == 0xC0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case also carries this section, whose upper end 0x4FF differs from the default
        // 0x5FF. The last check of the loop can therefore tell a file that was read from one that
        // was dropped for its odd value.
        const std::wstring path = TempIni("[OperateSpace]\r\napos=[0x400, 0x4ff]\r\n" + c.text);
        C502ConfigContext config;
        EXPECT_EQ(config.Load(path.c_str()), 1);
        DeleteFileW(path.c_str());
        EXPECT_FALSE(config.GetPath().IsEmpty());
        EXPECT_TRUE(c.taken(config));
        EXPECT_EQ(config.Space(23).ranges[0].high, 0x4FF) << "the rest of the file was not taken";
    }
}

// Fixed-seed damage to a full file: each damaged copy loads, and its tables stay inside their rows.
TEST(AddressSpaces, MutatedFilesLoadWithinTheirTables)
{
    const std::string sample = ReadProgramFile("testdata\\VEK.ini");
    // A missing sample would come back empty and leave nothing worth damaging, so the test stops
    // here.
    ASSERT_GT(sample.size(), 100u);
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"qx47-vek-mutated.ini";
    CMutationCampaign campaign(4104, {"Sonafer.dll", "QxMfc.dll"});
    const int nAccepted = campaign.Run(sample, 600, true, [&](const std::string& text) {
        // Each damaged text overwrites the same file. Truncation matters because a shorter text
        // would otherwise keep the tail of the one before; the temporary stream closes before the
        // load.
        std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << text;
        C502ConfigContext c;
        EXPECT_EQ(c.Load(path.c_str()), 1);
        EXPECT_EQ(c.ConstantCount(), 32);
        EXPECT_EQ(c.InstructionCount(), 18);
        for (int s = 0; s < C502ConfigContext::SPACE_COUNT; ++s)
            EXPECT_LE(c.Space(s).rangeCount, 3);
        // Entry 0 belongs to the table even when no channel range can be read, so the count does
        // not fall below 1.
        EXPECT_GE(c.IoEntryCount(), 1);
        EXPECT_LE(c.IoEntryCount(), C502ConfigContext::IO_TABLE_SIZE);
        return true;
    });
    DeleteFileW(path.c_str());
    EXPECT_GT(nAccepted, 0);
}

// --- The adapter ------------------------------------------------------------------------------

TEST(Adapter, FactoryAndEmptyAdapters)
{
    // Types 1 to 3 have an adapter, and the values on either side of them give null. Deleting null
    // must be accepted.
    EXPECT_EQ(CreateComilerAdapter((_DspType)0), nullptr);
    EXPECT_EQ(CreateComilerAdapter((_DspType)4), nullptr);
    DeleteComilerAdapter(nullptr);
    for (int type = 1; type <= 3; ++type)
    {
        ICompilerAdapter* p = CreateComilerAdapter((_DspType)type);
        ASSERT_NE(p, nullptr);
        CSmpEffect node;
        // Before Init there is no context to work on, so each operation has to answer 0 or null
        // and not reach for one.
        EXPECT_EQ(p->GetOrderList(), nullptr);
        EXPECT_EQ(p->LinkOperation(2, &node, 1, nullptr, 0), 0);
        EXPECT_EQ(p->Recompile(true, true), 0);
        EXPECT_EQ(p->CallPrecompiler(&node, 0), 0);
        // The answer is about the type asked for, not the type the adapter was made with, so all
        // three adapters must agree.
        for (int t = 0; t <= 4; ++t)
            EXPECT_EQ(p->IsTypeValid((_DspType)t), t >= 1 && t <= 3 ? 1 : 0);
        DeleteComilerAdapter(p);
    }
}

TEST(Adapter, LifeCycle)
{
    KxGraph g(0);
    g.adapter = CreateComilerAdapter(DSP_TYPE_501);
    EXPECT_EQ(g.adapter->Init(&g.ctx), 0); // no type yet
    EXPECT_EQ(g.adapter->Init(nullptr), 0);
    // From here on the context's type selects the model. The one adapter made for the 501 serves
    // the 502 and the 501 again further down.
    g.ctx.m_DspType = 1;
    EXPECT_EQ(g.adapter->Init(&g.ctx), 1);
    EXPECT_EQ(g.ctx.m_InIoTable[0].hwAddress, 0x000);
    EXPECT_EQ(g.adapter->GetOrderList(), &g.ctx.m_OrderList);
    EXPECT_EQ(g.ctx.m_DspCodeList.GetCount(), 192 + 12); // an empty program: reserved and zero lines
    EXPECT_EQ(g.ctx.m_bCompiled, 1);

    // The same type again keeps the built objects: the tables are not copied again.
    g.ctx.m_InIoTable[0].hwAddress = 0x1234;
    EXPECT_EQ(g.adapter->Init(&g.ctx), 1);
    // 0x1234 is a marker that no channel table holds; it would be overwritten by 0x000 if Init had
    // filled the tables again.
    EXPECT_EQ(g.ctx.m_InIoTable[0].hwAddress, 0x1234);

    // Loaded under the 501 and kept across the changes of model, so the calls below run with an
    // effect that belongs to an earlier one.
    CSmpEffect* fx = g.Load(SimpleRecord(1, 1));
    ASSERT_NE(fx, nullptr);

    g.ctx.m_DspType = 2;
    EXPECT_EQ(g.adapter->Init(&g.ctx), 1);
    EXPECT_EQ(g.ctx.m_InIoTable[0].hwAddress, 0x080);
    EXPECT_EQ(g.ctx.m_nInIoCount, 48);
    EXPECT_EQ(g.ctx.m_DspCodeList.GetCount(), 384);
    EXPECT_EQ(g.adapter->CallPrecompiler(fx, 3), 0);

    g.ctx.m_DspType = 3;
    // Type 3 can be created but not initialised. The refusal also drops the objects of the former
    // model, which is why the order list is null and Recompile answers 0.
    EXPECT_EQ(g.adapter->Init(&g.ctx), 0);
    EXPECT_EQ(g.adapter->GetOrderList(), nullptr);
    EXPECT_EQ(g.adapter->Recompile(true, true), 0);
    // The callback stays installed without a model behind it and answers 0 itself, so a load in
    // this state is refused and does not run into a null pointer.
    ASSERT_NE(CSmpEffect::fnCompilerAdapterCallback, nullptr);
    EXPECT_EQ(CSmpEffect::fnCompilerAdapterCallback(fx, 0), 0);
    EXPECT_EQ(g.Load(SimpleRecord(1, 1)), nullptr); // no KX plug-in loads without a compiler

    g.ctx.m_DspType = 1;
    // A refused type does not spoil the adapter: with a valid type in the context, the same object
    // initialises and plug-ins load again.
    EXPECT_EQ(g.adapter->Init(&g.ctx), 1);
    EXPECT_NE(g.Load(SimpleRecord(1, 1)), nullptr);
}

TEST(Adapter, ChannelRowsOfBothModels)
{
    C502ConfigContext config;
    // The missing file is on purpose: it leaves the default address table, against which the 502
    // rows are checked.
    config.Load(L"C:\\no\\such\\VEK.ini");
    for (int model = 1; model <= 2; ++model)
    {
        KxGraph g(model);
        for (int dir = 0; dir < 2; ++dir)
        {
            const IoChannelRecord* rows = dir == 0 ? g.ctx.m_InIoTable : g.ctx.m_OutIoTable;
            for (int r = 0; r < 48; ++r)
            {
                const IoChannelRecord& row = rows[r];
                EXPECT_EQ(row.index, r);
                int address, operand;
                if (model == 1)
                {
                    address = dir == 0 ? (r < 32 ? r : 0x60 + r - 32) : (r < 32 ? 0x20 + r : 0x70 + r - 32);
                    operand = 16 * (r / 8) + (dir == 0 ? 0 : 8) + r % 8;
                    // The operand is looked up in the model's own address function. The formulas
                    // here mirror those that fill the rows, so only this lookup shows that operand
                    // and address really belong together.
                    EXPECT_EQ(CDsp501Model::IoAddress(operand), address);
                }
                else
                {
                    const int base = dir == 0 ? 0x80 : 0xC0, spdif = dir == 0 ? 0xB0 : 0xF0;
                    address = r < 40 ? base + r / 4 + 10 * (r % 4) : spdif + r - 40;
                    operand = r < 40 ? address - base + (dir == 0 ? 1 : 41) : address - spdif + (dir == 0 ? 81 : 89);
                    // The same cross-check for the 502: the operand is an index into the
                    // configuration's table, which must hold the row's address.
                    EXPECT_EQ(config.IoAddress(operand), address);
                }
                EXPECT_EQ(row.hwAddress, address) << model << "/" << dir << "/" << r;
                EXPECT_EQ(row.ioOperand, operand) << model << "/" << dir << "/" << r;
            }
        }
        const std::wstring prefix = L"i2s_";
        EXPECT_STREQ(g.ctx.m_InIoTable[1].name, L"i2s_in_2ch_left_1");
        // Row 12 is in the second group of eight, so 12 / 8 - 1 = 0 names the block, and 12 % 8 =
        // 4 is the first channel of the right side. The names are the same for both models.
        EXPECT_STREQ(g.ctx.m_InIoTable[12].name, L"i2s_in_8ch0_right_0");
        EXPECT_STREQ(g.ctx.m_InIoTable[39].name, L"i2s_in_8ch3_right_3");
        EXPECT_STREQ(g.ctx.m_OutIoTable[47].name, L"spdif_out_7");
    }
    KxGraph g502(2), g501(1);
    EXPECT_EQ(g502.ctx.m_InIoTable[1].hwAddress, 0x08A);
    EXPECT_EQ(g502.ctx.m_InIoTable[1].ioOperand, 11);
    // Output row 40 of the 501: 0x70 + (40 - 32) = 0x78, and the operand is 16 * 5 + 8 = 88.
    EXPECT_EQ(g501.ctx.m_OutIoTable[40].hwAddress, 0x078);
    EXPECT_EQ(g501.ctx.m_OutIoTable[40].ioOperand, 88);
}

// A source (outputs only), an effect and a sink, unlinked.
struct ThreeNodes
{
    // g is initialised before this body runs, so the three loads work on a finished graph. A
    // failed load leaves a null pointer, which the test has to check.
    explicit ThreeNodes(int model) : g(model)
    {
        src = g.Load(SimpleRecord(0, 2));
        fx = g.Load(SimpleRecord(2, 2));
        sink = g.Load(SimpleRecord(2, 0));
    }
    KxGraph g;
    CSmpEffect *src, *fx, *sink;
};

TEST(Adapter, LinkOperationAnswers)
{
    for (int model = 1; model <= 2; ++model)
    {
        ThreeNodes t(model);
        ICompilerAdapter* a = t.g.adapter;
        ASSERT_TRUE(t.src && t.fx && t.sink);
        // Add: only the source is linked, so nothing can be compiled yet.
        t.g.Link(t.src, 0, t.fx, 0);
        // The graph is linked first and the adapter told afterwards. For operation 4 the answers
        // run from 3 (accepted, nothing to send) over 2 (order rebuilt) and 1 (order still good)
        // down to 0 (refused).
        EXPECT_EQ(a->LinkOperation(4, t.src, 0, t.fx, 0), 3);
        t.g.Link(t.fx, 0, t.sink, 0);
        EXPECT_EQ(a->LinkOperation(4, t.fx, 0, t.sink, 0), 2); // order rebuilt
        t.g.Link(t.src, 1, t.fx, 1);
        EXPECT_EQ(a->LinkOperation(4, t.src, 1, t.fx, 1), 1); // source already before the effect
        t.g.Link(t.fx, 0, t.src, 0); // would close a loop
        EXPECT_EQ(a->LinkOperation(4, t.fx, 0, t.src, 0), 0);
        // The refused link is still in the graph, so the test takes it out again; the steps below
        // need a graph without a loop.
        t.g.Unlink(t.fx, 0, t.src, 0);
        EXPECT_EQ(a->LinkOperation(4, nullptr, 0, t.fx, 0), 0);

        EXPECT_EQ(a->LinkOperation(2, t.sink, 1, nullptr, 0), 0); // a sink cannot be muted
        // Operation 2 mutes with 1 and unmutes with 0, and operation 3 does the same for bypass.
        // The record's state shows the result: 3 muted, 5 bypassed, 1 active. Mute has to be
        // lifted before bypass is accepted.
        EXPECT_EQ(a->LinkOperation(2, t.fx, 1, nullptr, 0), 1);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 3u);
        EXPECT_EQ(a->LinkOperation(3, t.fx, 1, nullptr, 0), 0); // muted: no bypass
        EXPECT_EQ(a->LinkOperation(2, t.fx, 0, nullptr, 0), 1);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 1u);
        EXPECT_EQ(a->LinkOperation(3, t.src, 1, nullptr, 0), 0); // a source cannot be bypassed
        EXPECT_EQ(a->LinkOperation(3, t.fx, 1, nullptr, 0), 1);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 5u);
        EXPECT_EQ(a->LinkOperation(3, t.fx, 0, nullptr, 0), 1);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 1u);

        EXPECT_EQ(a->LinkOperation(5, t.src, 1, nullptr, 1), 0);
        t.g.Unlink(t.src, 1, t.fx, 1);
        // As with adding, the link is gone from the graph before the adapter hears of it. Without
        // the second effect, operation 5 answered 0 above.
        EXPECT_EQ(a->LinkOperation(5, t.src, 1, t.fx, 1), 1);
        EXPECT_EQ(a->LinkOperation(6, nullptr, 0, nullptr, 0), 0);
        EXPECT_EQ(a->LinkOperation(6, t.fx, 0, nullptr, 0), 1);
        // Loaded but never linked, so it has no place in the processing order, and operation 6
        // refuses it where it accepted fx.
        CSmpEffect* loose = t.g.Load(SimpleRecord(1, 1));
        EXPECT_EQ(a->LinkOperation(6, loose, 0, nullptr, 0), 0); // not in the order

        EXPECT_EQ(a->LinkOperation(1, nullptr, 0, nullptr, 0), 0);
        EXPECT_EQ(a->LinkOperation(1, t.fx, 0, nullptr, 0), 1);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 0u);
        EXPECT_EQ(t.fx->m_bDisconnected, 1);
        // Connecting again answers 0 although it takes effect, so the answer alone says nothing
        // here; the state and the flag are what to check.
        EXPECT_EQ(a->LinkOperation(1, t.fx, 1, nullptr, 0), 0);
        EXPECT_EQ(t.fx->m_pKxRecord->state, 1u);
        EXPECT_EQ(t.fx->m_bDisconnected, 0);
        EXPECT_EQ(a->LinkOperation(7, t.fx, 0, nullptr, 0), 0);
        // None of the refusals above may show a text: the answer is the only sign of them.
        EXPECT_TRUE(MessageRecorder::texts.empty());
    }
}

TEST(Adapter, AFailedCompileIsNeverReportedForSending)
{
    // Two effects write the same hardware output: the compile that the new link starts fails.
    for (int model = 1; model <= 2; ++model)
    {
        KxGraph g(model);
        RecordSpec writer = SimpleRecord(1, 1);
        // Operands 8 and 41 are both output row 0, at 0x20 on the 501 and 0xC0 on the 502. Two
        // effects made from this record therefore collide on one hardware output.
        writer.code.push_back({0, OpIo(model == 1 ? 8 : 41), OpReg(0), OpConst(0), OpConst(0)});
        CSmpEffect* src = g.Load(SimpleRecord(0, 1));
        CSmpEffect* w1 = g.Load(writer);
        CSmpEffect* w2 = g.Load(writer);
        CSmpEffect* sink = g.Load(SimpleRecord(2, 0));
        g.Link(w1, 0, sink, 0);
        EXPECT_EQ(g.adapter->LinkOperation(4, w1, 0, sink, 0), 3);
        g.Link(src, 0, w1, 0);
        // With one writer between source and sink the compile succeeds, so the later failure can
        // only come from the second writer.
        EXPECT_EQ(g.adapter->LinkOperation(4, src, 0, w1, 0), 2);
        g.Link(w2, 0, sink, 1);
        // No source feeds w2 yet, so this link is merely accepted and the collision does not show:
        // the list of texts is still empty.
        EXPECT_EQ(g.adapter->LinkOperation(4, w2, 0, sink, 1), 3);
        EXPECT_TRUE(MessageRecorder::texts.empty());
        g.Link(src, 0, w2, 0);
        // The same kind of link gave 2 for w1. The failed compile turns the answer into 3, so the
        // caller keeps the link but does not send a program that was not built.
        EXPECT_EQ(g.adapter->LinkOperation(4, src, 0, w2, 0), 3) << model; // accepted, not sent
        ASSERT_EQ(MessageRecorder::texts.size(), 1u) << (const char*)CW2A(MessageRecorder::texts[0].c_str());
        EXPECT_EQ(MessageRecorder::texts[0], CLanguage::GetInstance().GetString(507));
        // The collision is still in the graph, so asking for the compile directly fails as well.
        EXPECT_EQ(g.adapter->Recompile(false, true), 0);
    }
}
