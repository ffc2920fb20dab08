// Automatic layout: columns along the signal flow from the heaviest node, parts stacked one below
// the other, unlinked nodes in a last row, and the ASIO output node giving way to the right.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include "support/EditGraph.h"
#include <cstring>
#include <map>
#include <utility>

namespace
{
// A graph of the ASIO nodes "I" and "O" and gain plug-ins (boxes 70 x 72, one cell) named by
// letters, linked in the order given: "AB" links A's output 0 to B's input 0, "AB1" to B's
// input 1.
struct CLayoutGraph
{
    CTestGraphHost host;
    std::map<char, CSmpEffect*> nodes;

    // The plug-ins named in fivePins get boxes of five pin rows (120 high) instead.
    CLayoutGraph(const char* names, std::initializer_list<const char*> links, const char* fivePins = "")
    {
        const std::string gain = BinPath("QxTestGain.dll");
        for (const char* n = names; *n; ++n)
        {
            if (*n == 'I' || *n == 'O')
                nodes[*n] = AddAsioNode(host.m_PlugInList, *n == 'I' ? CSmpEffect::ASIO_INPUT_ID : CSmpEffect::ASIO_OUTPUT_ID);
            else
                nodes[*n] = host.LoadPlugin(gain.c_str());
            if (strchr(fivePins, *n) != nullptr)
                nodes[*n]->InitEffectUIAttr(5, 5, 1);
            nodes[*n]->m_x = nodes[*n]->m_y = 777;
        }
        for (const char* l : links)
            Link(nodes[l[0]], 0, nodes[l[1]], l[2] ? l[2] - '0' : 0);
    }
    std::pair<int, int> At(char n) { return {nodes[n]->m_x, nodes[n]->m_y}; }
};

typedef std::pair<int, int> P;
} // namespace

TEST(PluginLayout, ExamplesGiveTheirPositions)
{
    struct Row
    {
        const char* name;
        const char* nodes;
        std::initializer_list<const char*> links;
        std::vector<std::pair<char, P>> expected;
    } rows[] = {
        {"two branches between the ASIO nodes", "IABO", {"IA", "IB", "AO", "BO1"},
         {{'I', {0, 0}}, {'A', {100, 0}}, {'B', {100, 105}}, {'O', {200, 0}}}},
        // The first part spans rows 0 to 2 (the ASIO nodes are 296 high): the next starts
        // 115 + 2 x 105 below it.
        {"two parts", "IAOCD", {"IA", "AO", "CD"},
         {{'I', {0, 0}}, {'A', {100, 0}}, {'O', {200, 0}}, {'C', {0, 325}}, {'D', {100, 325}}}},
        {"unlinked nodes in a last row", "EIAOF", {"IA", "AO"},
         {{'I', {0, 0}}, {'A', {100, 0}}, {'O', {200, 0}}, {'E', {0, 325}}, {'F', {100, 325}}}},
        // C and then D land where the output node stands: it moves right, a column at a time.
        {"the output node gives way", "IAEBCDO", {"IA", "IE", "AO", "EO1", "IB", "BC", "CD"},
         {{'I', {0, 0}}, {'A', {100, 0}}, {'E', {100, 105}}, {'B', {100, 210}}, {'C', {200, 210}},
          {'D', {300, 210}}, {'O', {400, 0}}}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CLayoutGraph g(r.nodes, r.links);
        CPluginLayout layout(&g.host.m_PlugInList, nullptr);
        layout.Layout();
        for (const auto& e : r.expected)
            EXPECT_EQ(g.At(e.first), e.second) << e.first;
    }
}

// A box of five pins (120 high) is entered into two rows of the grid but tested and taken out as
// one. Here A lands on C's second row and C yields, taking B and O out with it; the second rows
// of C and B still name them where they stood, so C, moving on, finds B's and goes one column
// further, and B and O with it: C (0, 1), B (1, 0), O (2, 0) against I at column -3.
TEST(PluginLayout, ABoxOfFivePinsLeavesItsSecondRowTakenWhenItYields)
{
    CLayoutGraph g("IABCO", {"IC", "IB", "IA1", "CB1", "BO1"}, "BC");
    ASSERT_EQ(g.nodes['C']->m_rcBox.bottom, 120);
    CPluginLayout(&g.host.m_PlugInList, nullptr).Layout();
    const std::pair<char, P> expected[] = {
        {'I', {0, 0}}, {'A', {100, 210}}, {'C', {300, 105}}, {'B', {400, 0}}, {'O', {500, 0}}};
    for (const auto& e : expected)
        EXPECT_EQ(g.At(e.first), e.second) << e.first;
}

TEST(PluginLayout, AnchorIsTheHeaviestNode)
{
    CLayoutGraph g("IABO", {"IA", "IB", "AO", "BO1"});
    CPluginLayout(&g.host.m_PlugInList, nullptr).Layout();
    EXPECT_EQ(g.nodes['O']->m_nLayoutWeight, 5);
    EXPECT_EQ(g.nodes['A']->m_nLayoutWeight, 2);
    const std::pair<int, int> cells[] = {{-2, 0}, {-1, 0}, {-1, 1}, {0, 0}};
    const char order[] = "IABO";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g.nodes[order[i]]->m_nLayoutColumn, cells[i].first) << order[i];
        EXPECT_EQ(g.nodes[order[i]]->m_nLayoutRow, cells[i].second) << order[i];
    }
}

TEST(PluginLayout, SingleNodeAndLoopsLeaveTheGraphAlone)
{
    CLayoutGraph one("A", {});
    CPluginLayout(&one.host.m_PlugInList, nullptr).Layout();
    EXPECT_EQ(one.At('A'), P(777, 777));

    // A loop read from a damaged project: the layout comes to an end and places the nodes.
    CLayoutGraph loop("IABO", {"IA", "AB", "BA1", "BO"});
    CPluginLayout(&loop.host.m_PlugInList, nullptr).Layout();
    for (char n : {'I', 'A', 'B', 'O'})
        EXPECT_NE(loop.At(n), P(777, 777)) << n;
}
