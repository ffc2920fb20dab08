// The processing order of a graph: the two walks as the engine defines them (ties, skipped peers,
// sinks), checked on small graphs, against a literal walk on random graphs, and on damaged graphs.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// A graph written as letters. Nodes: I the ASIO input node, O the ASIO output node, S and T
// plug-ins with outputs only (sources), K a plug-in with inputs only (sink), any other letter a
// plug-in with inputs and outputs. Links: "AB" links the next free output pin of A to the next
// free input pin of B, stored at both ends in the order written; "A?" a link to an ID no node has.
class CGraph
{
public:
    CGraph(const char* nodes, const char* links)
    {
        int nextId = 1;
        for (const char* p = nodes; *p; ++p)
        {
            if (*p == ' ')
                continue;
            CSmpEffect* node = *p == 'I' || *p == 'O' ? new CSmpEffect(0) : new CSmpEffect();
            node->m_nPlugInID = *p == 'I' ? 20000 : *p == 'O' ? 20001 : nextId++;
            node->m_nPortKind = *p == 'I' || *p == 'S' || *p == 'T' ? 0 : *p == 'O' || *p == 'K' ? 2 : 1;
            m_nodes[*p] = node;
            list.Add(node);
        }
        for (const char* p = links; p[0] && p[1]; p += (p[2] == ' ' ? 3 : 2))
            Link(p[0], p[1]);
    }
    ~CGraph() { list.RemoveAll(); }

    void Link(char from, char to)
    {
        CSmpEffect* a = m_nodes.at(from);
        if (to == '?')
        {
            a->m_ChannelList.Add(SChannelAttr(1, m_out[from]++, 999, 0));
            return;
        }
        CSmpEffect* b = m_nodes.at(to);
        a->m_ChannelList.Add(SChannelAttr(1, m_out[from], b->m_nPlugInID, m_in[to]));
        b->m_ChannelList.Add(SChannelAttr(0, m_in[to]++, a->m_nPlugInID, m_out[from]++));
    }

    std::string Letters(const CSmPluginList& order) const
    {
        std::string s;
        for (INT_PTR i = 0; i < order.GetCount(); ++i)
            s += LetterOf(order[i]);
        return s;
    }
    char LetterOf(const CSmpEffect* node) const
    {
        for (const auto& [letter, n] : m_nodes)
            if (n == node)
                return letter;
        return '#';
    }

    CPlugInList list;

private:
    std::map<char, CSmpEffect*> m_nodes;
    std::map<char, int> m_out, m_in;
};

// The walks exactly as written, without marks: the yardstick for graphs without loops.
class CLiteralWalk
{
public:
    explicit CLiteralWalk(CPlugInList& list) : m_list(list)
    {
        for (int i = 0; i < list.GetCount(); ++i)
            if (IsSource(list.GetAt(i)))
                After(list.GetAt(i));
    }
    std::vector<CSmpEffect*> order;

private:
    static bool IsSource(CSmpEffect* n) { return n->m_nPortKind == 0 || n->m_nPlugInID == 20000; }
    static bool IsSink(CSmpEffect* n) { return n->m_nPortKind == 2 || n->m_nPlugInID == 20001; }
    bool Placed(CSmpEffect* n) const { return std::find(order.begin(), order.end(), n) != order.end(); }
    // Each link in the direction, in stored order: the peer, its upstream, itself, and downstream
    // from it when walking downstream.
    void Peers(CSmpEffect* n, int direction)
    {
        CSmpEffect* prev = nullptr;
        for (int i = 0; i < n->m_ChannelList.GetCount(); ++i)
        {
            const SChannelAttr& l = n->m_ChannelList[i];
            CSmpEffect* peer = l.m_nDirection == direction ? m_list.GetPlugInByID(l.m_nPeerID) : nullptr;
            if (peer == nullptr || peer == prev)
                continue;
            prev = peer;
            Before(peer);
            if (!Placed(peer))
                order.push_back(peer);
            if (direction == 1)
                After(peer);
        }
    }
    void After(CSmpEffect* n)
    {
        if (IsSink(n))
            return;
        if (IsSource(n) && !Placed(n))
            order.push_back(n);
        Peers(n, 1);
    }
    void Before(CSmpEffect* n)
    {
        if (Placed(n) || IsSource(n))
            return;
        Peers(n, 0);
        if (IsSink(n))
            order.push_back(n);
    }
    CPlugInList& m_list;
};

// Exposes the source and sink cursors, and the upstream walk.
class CCursorDeal : public CLinkDeal
{
public:
    using CLinkDeal::FindFirstInputPlugin;
    using CLinkDeal::FindFirstOutputPlugin;
    using CLinkDeal::FindNextInputPlugin;
    using CLinkDeal::FindNextOutputPlugin;
    using CLinkDeal::TraverseBeforeOutput;
};

struct SOrderCase
{
    const char* what;
    const char* nodes;
    const char* links;
    const char* order;
};

const SOrderCase kOrderCases[] = {
    {"the worked example", "IABO", "IA IB AO BO", "IABO"},
    {"depth first, not breadth first", "IABCO", "IA IB AC CO BO", "IACBO"},
    {"upstream completion places a node no source reaches", "IXAO", "IA XA AO", "IXAO"},
    {"its feeder stored first changes nothing", "IXAO", "XA IA AO", "IXAO"},
    {"a plug-in with outputs only starts a walk of its own", "SAO", "SA AO", "SAO"},
    {"a later source placed early by upstream completion", "IATBO", "IA AO TB BO", "IATBO"},
    {"sources in list order; the sink completes its upstream", "TIABO", "TB IA AO BO", "TBIAO"},
    {"a sink is placed when first reached, after its feeders", "IAKO", "IK AK IA AO", "IAKO"},
    {"no source: nothing", "ABO", "AB BO", ""},
    {"a plug-in linked to nothing stays out", "IAZO", "IA AO", "IAO"},
    {"an island feeding nothing reached stays out", "IAOXY", "IA AO XY", "IAO"},
    {"two consecutive links to one peer", "IAO", "IA IA AO AO", "IAO"},
    {"a peer again after another", "IABO", "IA IB IA AO BO", "IABO"},
    {"links to a missing ID are skipped", "IAO", "I? IA A? AO", "IAO"},
    {"only the ASIO nodes, unlinked", "IO", "", "I"},
    {"the ASIO nodes linked straight", "IO", "IO", "IO"},
};

class LinkDealOrder : public ::testing::TestWithParam<SOrderCase>
{
};

TEST_P(LinkDealOrder, FollowsTheWalks)
{
    const SOrderCase& c = GetParam();
    CGraph g(c.nodes, c.links);
    CLinkDeal deal;
    deal.m_RunIndexList.Add(77);
    deal.BuildLink(&g.list);
    EXPECT_EQ(g.Letters(deal.m_OrderList), c.order) << c.what;
    ASSERT_EQ(deal.m_IndexList.GetCount(), deal.m_OrderList.GetCount());
    for (INT_PTR i = 0; i < deal.m_OrderList.GetCount(); ++i)
        EXPECT_EQ(deal.m_IndexList[i], g.list.GetIndexByObj(deal.m_OrderList[i]));
    // Building leaves the processing host's copy alone, and building again gives the same.
    ASSERT_EQ(deal.m_RunIndexList.GetCount(), 1);
    EXPECT_EQ(deal.m_RunIndexList[0], 77);
    deal.BuildLink(&g.list);
    EXPECT_EQ(g.Letters(deal.m_OrderList), c.order);
    EXPECT_EQ(deal.m_pPlugInList, &g.list);
}

INSTANTIATE_TEST_SUITE_P(Graphs, LinkDealOrder, ::testing::ValuesIn(kOrderCases));

TEST(LinkDeal, SameOrderAsTheLiteralWalkOnRandomGraphsWithoutLoops)
{
    std::mt19937 rng(4711);
    const char kLetters[] = "IABCDEFGHKST";
    for (int round = 0; round < 400; ++round)
    {
        // Letters in a shuffled list order; links only from earlier to later in a second, random
        // topological order, so there is no loop.
        std::string nodes = "IO";
        for (const char* p = "ABCDEFGHKST"; *p; ++p)
            if (rng() % 3)
                nodes += *p;
        std::shuffle(nodes.begin(), nodes.end(), rng);
        std::string topo = nodes;
        std::shuffle(topo.begin(), topo.end(), rng);
        std::string links;
        const int count = (int)(rng() % 16);
        for (int k = 0; k < count; ++k)
        {
            size_t a = rng() % topo.size(), b = rng() % topo.size();
            if (a == b)
                continue;
            char from = topo[std::min(a, b)], to = topo[std::max(a, b)];
            // Sources take no input, sinks give no output.
            if (from == 'O' || from == 'K' || to == 'I' || to == 'S' || to == 'T')
                continue;
            links += from;
            links += to;
            links += ' ';
        }
        CGraph g(nodes.c_str(), links.c_str());
        CLinkDeal deal;
        deal.BuildLink(&g.list);
        CLiteralWalk literal(g.list);
        std::string want;
        for (CSmpEffect* n : literal.order)
            want += g.LetterOf(n);
        ASSERT_EQ(g.Letters(deal.m_OrderList), want) << "nodes " << nodes << " links " << links;
    }
    (void)kLetters;
}

TEST(LinkDeal, EveryNodeComesAfterItsFeeders)
{
    CGraph g("IABCDKO", "IA IB AC BC CD DO BK AO");
    CLinkDeal deal;
    deal.BuildLink(&g.list);
    for (INT_PTR i = 0; i < deal.m_OrderList.GetCount(); ++i)
    {
        CSmpEffect* node = deal.m_OrderList[i];
        for (int k = 0; k < node->m_ChannelList.GetCount(); ++k)
        {
            const SChannelAttr& l = node->m_ChannelList[k];
            if (l.m_nDirection == 0)
            {
                EXPECT_EQ(1, deal.m_OrderList.IsOutBeforIn(g.list.GetPlugInByID(l.m_nPeerID), node));
            }
        }
    }
    EXPECT_EQ(deal.m_OrderList.GetCount(), 7);
}

// A project file may carry links that form a loop; the order must still come out, each node once.
TEST(LinkDeal, GraphsWithLoopsTerminate)
{
    const SOrderCase loops[] = {
        {"a loop downstream of the input", "IABO", "IA AB BA BO", nullptr},
        {"a loop feeding from outside", "IABCO", "IA BC CB CA AO", nullptr},
        {"a node linked to itself", "IAO", "IA AA AO", nullptr},
        {"a loop through a sink-bound chain", "IABCO", "IA AB BC CA CO", nullptr},
    };
    for (const SOrderCase& c : loops)
    {
        CGraph g(c.nodes, c.links);
        CLinkDeal deal;
        deal.BuildLink(&g.list);
        std::string order = g.Letters(deal.m_OrderList);
        for (char n : order)
        {
            EXPECT_EQ(std::count(order.begin(), order.end(), n), 1) << c.what << ": " << order;
        }
        EXPECT_NE(order.find('I'), std::string::npos) << c.what;
        EXPECT_NE(order.find('O'), std::string::npos) << c.what;
    }
}

// Stacked splits and merges: walked once per path the walk would take 2^30 steps.
TEST(LinkDeal, StackedSplitsAndMergesStayCheap)
{
    std::string nodes = "I";
    std::string links;
    const std::string split = "ABCDEFGHJLMNPQRUVWXYZabcdefghijklmnopqrstuvwxyz";
    char prev = 'I';
    for (int k = 0; k + 2 < (int)split.size() && k < 45; k += 3)
    {
        const char a = split[k], b = split[k + 1], m = split[k + 2];
        nodes += a;
        nodes += b;
        nodes += m;
        links += std::string{prev, a, ' ', prev, b, ' ', a, m, ' ', b, m, ' '};
        prev = m;
    }
    nodes += 'O';
    links += std::string{prev, 'O'};
    CGraph g(nodes.c_str(), links.c_str());
    CLinkDeal deal;
    const DWORD start = GetTickCount();
    deal.BuildLink(&g.list);
    EXPECT_EQ(deal.m_OrderList.GetCount(), (INT_PTR)nodes.size());
    EXPECT_LT(GetTickCount() - start, 2000u);
}

TEST(LinkDeal, CursorsFindSourcesAndSinksInListOrder)
{
    CGraph g("AIKSO", "");
    CCursorDeal deal;
    CSmpEffect* node = nullptr;
    deal.FindNextInputPlugin(&node);
    EXPECT_EQ(node, nullptr);   // no cursor yet
    deal.BuildLink(&g.list);
    deal.FindFirstInputPlugin(&node);
    EXPECT_EQ(g.LetterOf(node), 'I');
    EXPECT_EQ(deal.m_nInputCursor, 1);
    deal.FindNextInputPlugin(&node);
    EXPECT_EQ(g.LetterOf(node), 'S');
    deal.FindNextInputPlugin(&node);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(deal.m_nInputCursor, 3);   // stays on the last found
    deal.FindFirstOutputPlugin(&node);
    EXPECT_EQ(g.LetterOf(node), 'K');
    deal.FindNextOutputPlugin(&node);
    EXPECT_EQ(g.LetterOf(node), 'O');
    EXPECT_EQ(deal.m_nOutputCursor, 4);
}

// A sink that the walk reaches without the plug-in list holding it is filed under index 0.
TEST(LinkDeal, ASinkOutsideTheListIsFiledUnderIndexZero)
{
    CGraph g("IAO", "IA AO");
    CCursorDeal deal;
    deal.BuildLink(&g.list);
    ASSERT_EQ(g.Letters(deal.m_OrderList), "IAO");
    CSmpEffect outside;
    outside.m_nPlugInID = 77;
    outside.m_nPortKind = 2;
    deal.TraverseBeforeOutput(&outside);
    ASSERT_EQ(deal.m_OrderList.GetCount(), 4);
    EXPECT_EQ(deal.m_OrderList[3], &outside);
    EXPECT_EQ(deal.m_IndexList[3], 0);
}

TEST(LinkDeal, EmptyOrNoListGivesAnEmptyOrder)
{
    CLinkDeal deal;
    EXPECT_EQ(deal.m_pPlugInList, nullptr);
    EXPECT_EQ(deal.m_nInputCursor, -1);
    deal.BuildLink(nullptr);
    EXPECT_EQ(deal.m_OrderList.GetCount(), 0);
    CPlugInList empty;
    deal.BuildLink(&empty);
    EXPECT_EQ(deal.m_OrderList.GetCount(), 0);
    EXPECT_EQ(deal.m_IndexList.GetCount(), 0);
}
}  // namespace
