// Edit records and the undo history: records copied deep, plug-ins deleted and brought back with
// their links and parameters, grouped steps, the rebuild answer of each kind of step, and effect
// processing stopped around every step that changes what the audio path processes; last, the
// history on the real engine 0, streaming on the simulated driver.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include "support/EditGraph.h"
#include "support/RecordingNotify.h"
#include "support/SimAsio.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace
{
// One link end as direction, pin, peer id and peer pin. The tuple leaves out the node's own id, so
// the ends of two different nodes can be compared with ==.
typedef std::vector<std::tuple<int, int, int, int>> Ends;

// Sorting takes the order of the channel list out of the comparison: links that were removed and
// put back may sit in another order and still count as the same wiring.
Ends EndsOf(const CSmpEffect* node)
{
    Ends ends;
    for (int i = 0; i < node->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& e = node->m_ChannelList[i];
        ends.emplace_back(e.m_nDirection, e.m_nPin, e.m_nPeerID, e.m_nPeerPin);
    }
    std::sort(ends.begin(), ends.end());
    return ends;
}

// A graph as the software view holds it: ASIO input -> a -> ASIO output on pins 0 and 1, and an
// unlinked plug-in b; the history reaches it through the stand-in engine.
struct CEditGraph
{
    const SUnRedoEngineCalls* facadeCalls = CUnRedo::GetEngineCalls(); // put back when the graph goes
    CTestGraphHost host;
    CPlugInList& graph = host.m_PlugInList;
    STestEngine engine;
    CTextObjList notes;
    CSmPluginList order;
    std::string gain = BinPath("QxTestGain.dll");
    CSmpEffect *in, *a, *b, *out;

    CEditGraph()
    {
        engine.pHost = &host;
        CUnRedo::SetEngineCalls(STestEngine::Calls());
        in = AddAsioNode(graph, CSmpEffect::ASIO_INPUT_ID);
        a = host.LoadPlugin(gain.c_str());
        b = host.LoadPlugin(gain.c_str());
        out = AddAsioNode(graph, CSmpEffect::ASIO_OUTPUT_ID);
        // Each link puts one end on both nodes: a gets four ends, its two inputs first, while in
        // and out get two each. The tests rely on these counts and on that order.
        Link(in, 0, a, 0);
        Link(in, 1, a, 1);
        Link(a, 0, out, 0);
        Link(a, 1, out, 1);
    }
    ~CEditGraph() { CUnRedo::SetEngineCalls(facadeCalls); }

    // A node as a user leaves it: renamed, moved, bypassed and muted, its parameter set.
    static void Dress(CSmpEffect* node, const char* name, int x, int y, float value)
    {
        strcpy(node->m_szName, name);
        node->m_x = x;
        node->m_y = y;
        node->m_bBypass = node->m_bMute = 1;
        node->EffSetParameter(0, value);
    }

    // The hardware graph's history also gets the processing order.
    std::unique_ptr<CUnRedo> History(bool bWithOrder = false)
    {
        // A null order is how the tests ask for the software graph's answers. Recording must be
        // switched on here, since a new history ignores Add until SetEnable(1).
        auto h = std::make_unique<CUnRedo>(&graph, engine.Handle(), &notes, bWithOrder ? &order : nullptr);
        h->SetEnable(1);
        return h;
    }

    // As the editors record a deletion: the node's links as lines built from the other nodes'
    // ends, with the direction at the peer's end.
    SOBJ_DATA DeletionRecord(CSmpEffect* node) { return DeletionRecord(graph, node); }
    // Must run before the links are taken away, because it reads them from the other nodes. The
    // link in:0 -> a:0 is an output end (direction 1) at in, so it becomes the line a, pin 0,
    // direction 1, peer in, peer pin 0, although a's own end of it has direction 0.
    static SOBJ_DATA DeletionRecord(CPlugInList& graph, CSmpEffect* node)
    {
        SOBJ_DATA rec;
        rec.m_nKind = SOBJ_PLUGIN;
        rec.m_Plugin.CopyPlugin(node);
        // CopyPlugin has filled the list with the node's own ends and directions. They are dropped
        // so that each link is held once, in the form built below.
        rec.m_Plugin.m_LineList.RemoveAll();
        for (int i = 0; i < graph.GetCount(); ++i)
        {
            CSmpEffect* other = graph.GetAt(i);
            // The node itself is passed over by the loop condition, so a link from the node to
            // itself would not be recorded. The walk runs backwards, which puts a peer's last link
            // first in the record.
            for (int k = other->m_ChannelList.GetCount() - 1; other != node && k >= 0; --k)
            {
                const SChannelAttr& e = other->m_ChannelList[k];
                if (e.m_nPeerID != node->m_nPlugInID)
                    continue;
                rec.m_Plugin.m_LineList.Add(Line(node->m_nPlugInID, e.m_nPeerPin, e.m_nDirection, other->m_nPlugInID,
                                                 e.m_nPin));
            }
        }
        return rec;
    }
    // Drops the peers' ends that point at the id, then the node. The inner loop counts down
    // because RemoveAt moves the later ends one place forward, and counting up would skip the one
    // after each removal. Take any record or saved ends of the node before calling this.
    void DeleteAsEditor(int id)
    {
        for (int i = 0; i < graph.GetCount(); ++i)
        {
            CChannelList& links = graph.GetAt(i)->m_ChannelList;
            for (int k = links.GetCount() - 1; k >= 0; --k)
                if (links[k].m_nPeerID == id)
                    links.RemoveAt(k);
        }
        graph.RemoveAt(graph.GetIndexById(id));
    }
    // Builds the line in the order own id, own pin, direction, peer id, peer pin. The direction is
    // stored as given, and the callers follow two conventions: DeletionRecord passes the one at
    // the peer's end, Cut and the drawn links pass 0 for the input's end.
    static SLINE Line(int id, int pin, int direction, int peer, int peerPin)
    {
        SLINE l;
        std::tie(l.nID, l.nPin, l.nDirection, l.nPeerID, l.nPeerPin) = std::make_tuple(id, pin, direction, peer, peerPin);
        return l;
    }
    // Removes the link at both ends and returns its line (direction at the input's end).
    SLINE Cut(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
    {
        // The two ends mirror each other: direction 1 at the output, 0 at the input, with pin and
        // peer pin exchanged. Both must go, or one node would still name a peer that no longer
        // names it.
        from->m_ChannelList.RemoveByObj(SChannelAttr(1, outPin, to->m_nPlugInID, inPin));
        to->m_ChannelList.RemoveByObj(SChannelAttr(0, inPin, from->m_nPlugInID, outPin));
        return Line(from->m_nPlugInID, outPin, 0, to->m_nPlugInID, inPin);
    }
    // Fills in the id and the two positions and leaves the name, state and value fields at their
    // defaults, so callers can add what else their record needs.
    static SPluginUpdate Move(int id, int x0, int y0, int x1, int y1)
    {
        SPluginUpdate u;
        std::tie(u.m_nPlugInID, u.m_nOldX, u.m_nOldY, u.m_nNewX, u.m_nNewY) = std::make_tuple(id, x0, y0, x1, y1);
        return u;
    }
};

// The note is made selected on purpose: a test that later reads bSelected as 0 then proves that
// storing cleared it, not that it was never set. The text must fit the note's fixed buffer.
text_obj Note(int id, const char* text)
{
    text_obj n;
    n.nID = id;
    strcpy(n.szText, text);
    n.rcBox = {10, 20, 130, 36};
    n.bSelected = 1;
    return n;
}
} // namespace

// --- records ------------------------------------------------------------------------------------

TEST(EditRecords, CopiesAreDeepAndNotesAreStoredUnselected)
{
    // The source lives on the heap so that it can be deleted before the copy is read. A copy that
    // shared any nested list with it would then be reading freed memory.
    auto* rec = new SOBJ_DATA;
    EXPECT_EQ(rec->m_nKind, -1);
    rec->m_nKind = SOBJ_PASTE;
    SPlugin p;
    strcpy(p.m_szPath, "C:\\fx\\gain.dll");
    p.m_LineList.Add(CEditGraph::Line(3, 0, 1, 4, 1));
    p.m_ValueList.Add(0.25f);
    rec->m_PluginList.Add(p);
    SPluginUpdate u = CEditGraph::Move(3, 1, 2, 3, 4);
    u.m_OldValues.Add(0.5f);
    rec->m_PluginUpdateList.Add(u);
    rec->m_TextObjList.Add(Note(7, "intro"));
    text_update_obj tu;
    tu.nID = 7;
    tu.first = Note(7, "a");
    tu.second = Note(7, "b");
    rec->m_TextUpdateList.Add(tu);

    SOBJ_DATA copy(*rec);
    delete rec;
    ASSERT_EQ(copy.m_nKind, SOBJ_PASTE);
    ASSERT_EQ(copy.m_PluginList.GetCount(), 1);
    EXPECT_STREQ(copy.m_PluginList[0].m_szPath, "C:\\fx\\gain.dll");
    ASSERT_EQ(copy.m_PluginList[0].m_LineList.GetCount(), 1);
    EXPECT_EQ(copy.m_PluginList[0].m_LineList[0].nPeerID, 4);
    EXPECT_EQ(copy.m_PluginList[0].m_ValueList[0], 0.25f);
    EXPECT_EQ(copy.m_PluginUpdateList[0].m_OldValues[0], 0.5f);
    EXPECT_STREQ(copy.m_TextObjList[0].szText, "intro");
    EXPECT_EQ(copy.m_TextObjList[0].bSelected, 0) << "Add stores the note unselected";
    EXPECT_EQ(copy.m_TextUpdateList[0].first.bSelected, 0);
    EXPECT_EQ(copy.m_TextUpdateList[0].second.bSelected, 0);

    // Every way into a note list stores the note unselected, also a copy of a view's list whose
    // notes the view selected afterwards.
    CTextObjList view;
    view.Add(Note(0, "x"));
    // Index 3 lies beyond the end of this one-note list. The loop below goes by GetCount, so it
    // also checks whatever places the insertion leaves in between.
    view.InsertAt(3, Note(4, "y"));
    view.SetAt(1, Note(2, "z"));
    view.UpdateByID(2, Note(2, "zz"));
    for (int i = 0; i < view.GetCount(); ++i)
        EXPECT_EQ(view[i].bSelected, 0) << i;
    view[0].bSelected = 1;
    CTextObjList copied(view);
    EXPECT_EQ(copied[0].bSelected, 0);
    text_obj found;
    EXPECT_EQ(view.GetObjByID(0, &found), 1);
    // view[0], the note with id 0, is still selected at this point, so the lookup must clear the
    // flag in the copy it hands out.
    EXPECT_EQ(found.bSelected, 0);
    EXPECT_EQ(view.GetObjByID(9, nullptr), 0);
}

TEST(EditRecords, NoteIdsAndChangeKinds)
{
    CTextObjList notes;
    EXPECT_EQ(notes.GetAvalableID(), 0);
    for (int id : {0, 4, 2})
        notes.Add(Note(id, "n"));
    // The next id is one above the highest in use, not the first gap: 0, 4 and 2 give 5. Once 4 is
    // deleted the highest is 2, which gives 3 although 1 is free. Deleting the unknown id 8
    // changes nothing.
    EXPECT_EQ(notes.GetAvalableID(), 5);
    notes.DeleteByID(4);
    notes.DeleteByID(8);
    EXPECT_EQ(notes.GetCount(), 2);
    EXPECT_EQ(notes.GetAvalableID(), 3);

    // A box at the canvas origin can be moved away and back: a change of position is a move
    // whatever the old position.
    struct Row
    {
        int oldX, oldY, newX, newY, nameFlag;
        int move, rename, parameters;
    } rows[] = {
        {10, 0, 40, 0, 0, 1, 0, 0},
        {0, 7, 0, 7, 1, 1, 0, 0},
        {0, 0, 50, 20, 0, 1, 0, 0},
        {0, 0, 0, 0, 1, 0, 1, 0},
        {0, 0, 0, 0, 0, 0, 0, 1},
    };
    // The kinds exclude each other, with a move tested first. Row two stands still at (0,7) and
    // has the name flag set, yet counts as a move because a coordinate is not zero. Only with all
    // four at zero does the name flag decide, and without it the record is a parameter change.
    for (const Row& r : rows)
    {
        SPluginUpdate u = CEditGraph::Move(1, r.oldX, r.oldY, r.newX, r.newY);
        u.m_bNameChanged = r.nameFlag;
        EXPECT_EQ(u.IsMove(), r.move) << r.oldX << "," << r.oldY << " -> " << r.newX << "," << r.newY;
        EXPECT_EQ(u.IsRename(), r.rename);
        EXPECT_EQ(u.IsParameterChange(), r.parameters);
    }
}

TEST(EditRecords, CopyRestoreAndPasteAPlugin)
{
    CEditGraph g;
    g.Dress(g.a, "Lead Gain", 120, 40, 0.3f);
    SPlugin copy;
    copy.CopyPlugin(g.a);
    EXPECT_STREQ(copy.m_szPath, g.gain.c_str());
    EXPECT_EQ(copy.m_nPlugInID, g.a->m_nPlugInID);
    EXPECT_EQ(copy.m_nUniqueID, g.a->m_nUniqueID);
    ASSERT_EQ(copy.m_LineList.GetCount(), 4);
    // Indexes 0 and 2 rest on the order in which CEditGraph makes its links: the two from the
    // input come first, then the two to the output.
    EXPECT_EQ(copy.m_LineList[0].nDirection, 0) << "a clipboard copy keeps the node's own directions";
    EXPECT_EQ(copy.m_LineList[2].nDirection, 1);
    ASSERT_EQ(copy.m_ValueList.GetCount(), 1);
    EXPECT_EQ(copy.m_ValueList[0], 0.3f);

    CSmpEffect* restored = g.host.LoadPlugin(g.gain.c_str());
    copy.RestoreData(restored);
    // The restored node takes over a's ends as they stand, peers and pins included, though it is a
    // different node from a.
    EXPECT_EQ(EndsOf(restored), EndsOf(g.a));
    EXPECT_STREQ(restored->m_szName, "Lead Gain");
    EXPECT_EQ(restored->m_x, 120);
    EXPECT_EQ(restored->m_y, 40);
    EXPECT_EQ(restored->m_bBypass, 1);
    EXPECT_EQ(restored->m_bMute, 1);
    EXPECT_EQ(restored->EffGetParameter(0), 0.3f);

    CSmpEffect* pasted = g.host.LoadPlugin(g.gain.c_str());
    copy.PasteData(pasted);
    // Pasting shifts the copy by 30 across and 50 down, so 120,40 becomes 150,90. Parameters are
    // carried over but link ends are not, as the copied ends name the original's peers.
    EXPECT_EQ(pasted->m_x, 150);
    EXPECT_EQ(pasted->m_y, 90);
    EXPECT_EQ(pasted->m_ChannelList.GetCount(), 0);
    EXPECT_EQ(pasted->EffGetParameter(0), 0.3f);

    // A record with fewer values than the plug-in has parameters sets what it has.
    copy.m_ValueList.RemoveAll();
    // The value list is empty now, so the parameter must keep the 0.3 from the paste. Falling back
    // to the plug-in's own 0.5 would show up here.
    copy.RestoreData(pasted);
    EXPECT_EQ(pasted->EffGetParameter(0), 0.3f);
    // A disconnected node gets no link ends back.
    restored->m_bDisconnected = 1;
    // The record still holds four lines and the node still has four ends from the first restore.
    // Ending at zero shows that the flag stops new ends and that the old ones are cleared as well.
    copy.RestoreData(restored);
    EXPECT_EQ(restored->m_ChannelList.GetCount(), 0);
}

// --- the history --------------------------------------------------------------------------------

TEST(UnRedo, DeletedLinkedPluginComesBackWholeAndGoesAgain)
{
    CEditGraph g;
    g.Dress(g.a, "Room Gain", 140, 60, 0.8f);
    // The id and the ends are saved as values before the deletion, because the node that comes
    // back is a new object that must carry the same id.
    const int id = g.a->m_nPlugInID;
    const Ends aEnds = EndsOf(g.a), inEnds = EndsOf(g.in), outEnds = EndsOf(g.out);
    auto h = g.History();
    SOBJ_DATA rec = g.DeletionRecord(g.a);
    h->Add(&rec, OP_DELETE);
    g.DeleteAsEditor(id);
    ASSERT_EQ(g.in->m_ChannelList.GetCount(), 0);

    EXPECT_NE(h->IsUndoNeedStopEff(), 0);
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_FULL);
    // The log gives the order of the step: processing stops with in, b and out in the graph, the
    // plug-in is loaded while stopped, and processing starts once the fourth node is there.
    // Loading before the stop would change the graph under the audio path.
    EXPECT_EQ(g.engine.log, (std::vector<std::string>{"stop n=3", "load stopped", "start1 n=4"}));
    CSmpEffect* back = g.graph.GetPlugInByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->m_szName, "Room Gain");
    EXPECT_EQ(back->m_x, 140);
    EXPECT_EQ(back->m_y, 60);
    EXPECT_EQ(back->m_bBypass, 1);
    EXPECT_EQ(back->m_bMute, 1);
    EXPECT_EQ(back->m_bDisconnected, 0);
    EXPECT_EQ(back->EffGetParameter(0), 0.8f);
    EXPECT_EQ(EndsOf(back), aEnds);
    EXPECT_EQ(EndsOf(g.in), inEnds);
    EXPECT_EQ(EndsOf(g.out), outEnds);

    // On the software graph a removal without a lines record asks for no rebuild: restarting
    // processing rebuilds the order anyway.
    g.engine.log.clear();
    EXPECT_NE(h->IsRedoNeedStopEff(), 0);
    EXPECT_EQ(h->Redo(), CUnRedo::RESULT_NONE);
    EXPECT_EQ(g.engine.log, (std::vector<std::string>{"stop n=4", "start1 n=3"}));
    EXPECT_EQ(g.graph.GetPlugInByID(id), nullptr);
    EXPECT_EQ(g.in->m_ChannelList.GetCount(), 0);
    EXPECT_EQ(g.out->m_ChannelList.GetCount(), 0);

    // Redo at the newest step does nothing (a shortcut may ask without RedoEnable).
    g.engine.log.clear();
    EXPECT_EQ(h->RedoEnable(), 0);
    EXPECT_EQ(h->IsRedoNeedStopEff(), 0);
    EXPECT_EQ(h->Redo(), CUnRedo::RESULT_NONE);
    EXPECT_TRUE(g.engine.log.empty());
    EXPECT_EQ(g.graph.GetCount(), 3);

    // A second undo after the redo shows that the record survives being played: it still holds the
    // links and can bring the node back again.
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_FULL);
    EXPECT_EQ(EndsOf(g.graph.GetPlugInByID(id)), aEnds);
}

TEST(UnRedo, StepsGroupingAndTheBaseStep)
{
    CEditGraph g;
    // Made directly, not through History(), because that helper switches recording on and this
    // test starts with it off.
    CUnRedo h(&g.graph, g.engine.Handle(), &g.notes, nullptr);
    SOBJ_DATA move;
    move.m_nKind = SOBJ_MOVE;
    move.m_PluginUpdateList.Add(CEditGraph::Move(g.b->m_nPlugInID, 10, 10, 20, 20));
    h.Add(&move, OP_UPDATE);
    EXPECT_EQ(h.UndoEnable(), 0) << "nothing is recorded before recording is switched on";
    EXPECT_EQ(h.Undo(), CUnRedo::RESULT_NONE) << "an empty history has nothing to undo";
    EXPECT_EQ(h.Redo(), CUnRedo::RESULT_NONE);

    h.SetEnable(1);
    h.Add(&move, OP_UPDATE);
    EXPECT_EQ(h.UndoEnable(), 1);
    EXPECT_EQ(h.RedoEnable(), 0);

    // Three records of one action: undone newest first, as one step.
    h.SetSameDo(1);
    for (int i = 0; i < 3; ++i)
    {
        SOBJ_DATA m;
        m.m_nKind = SOBJ_MOVE;
        // The records run 20 to 30, 30 to 40 and 40 to 50. Undone newest first they end at x = 20;
        // oldest first would leave 40. Redo has to go the other way, oldest first, to end at 50.
        m.m_PluginUpdateList.Add(CEditGraph::Move(g.b->m_nPlugInID, 20 + 10 * i, 20, 30 + 10 * i, 20));
        h.Add(&m, OP_UPDATE);
    }
    h.SetSameDo(0);
    // The history records a change but does not make it, so the test moves the node itself, as an
    // editor would.
    g.b->m_x = 50;
    EXPECT_EQ(h.Undo(), CUnRedo::RESULT_MOVED);
    EXPECT_EQ(g.b->m_x, 20);
    EXPECT_EQ(h.RedoEnable(), 1);
    EXPECT_EQ(h.Redo(), CUnRedo::RESULT_MOVED);
    EXPECT_EQ(g.b->m_x, 50);

    // Undo down to the base step; one more undo changes nothing.
    EXPECT_EQ(h.Undo(), CUnRedo::RESULT_MOVED);
    EXPECT_EQ(h.Undo(), CUnRedo::RESULT_MOVED);
    EXPECT_EQ(g.b->m_x, 10);
    EXPECT_EQ(h.UndoEnable(), 0);
    EXPECT_EQ(h.Undo(), CUnRedo::RESULT_NONE);
    EXPECT_EQ(g.b->m_x, 10);

    // A new record after undoing drops the steps that could be redone.
    h.Add(&move, OP_UPDATE);
    EXPECT_EQ(h.RedoEnable(), 0);
    EXPECT_EQ(h.UndoEnable(), 1);
    h.ClearAll();
    EXPECT_EQ(h.UndoEnable(), 0);
    // Clearing drops the steps but leaves recording switched on.
    EXPECT_EQ(h.GetEnable(), 1);
}

TEST(UnRedo, MoveFromTheOriginCanBeUndone)
{
    CEditGraph g;
    auto h = g.History();
    for (int kind : {SOBJ_MOVE, SOBJ_UPDATE})
    {
        SCOPED_TRACE(kind);
        g.b->m_x = 50;
        g.b->m_y = 20;
        SOBJ_DATA m;
        m.m_nKind = kind;
        m.m_PluginUpdateList.Add(CEditGraph::Move(g.b->m_nPlugInID, 0, 0, 50, 20));
        h->Add(&m, OP_UPDATE);
        EXPECT_EQ(h->IsUndoNeedStopEff(), 0) << "a move is no parameter change";
        // Both kinds put the node back, but they answer differently: a move record reports
        // RESULT_MOVED, while an update record holding nothing but a move reports RESULT_NONE.
        EXPECT_EQ(h->Undo(), kind == SOBJ_MOVE ? CUnRedo::RESULT_MOVED : CUnRedo::RESULT_NONE);
        EXPECT_EQ(g.b->m_x, 0);
        EXPECT_EQ(g.b->m_y, 0);
        EXPECT_EQ(g.b->EffGetParameter(0), 0.5f);
        h->Redo();
        EXPECT_EQ(g.b->m_x, 50);
        EXPECT_EQ(g.b->m_y, 20);
    }
    EXPECT_TRUE(g.engine.log.empty());
}

TEST(UnRedo, StateRecordSwapsItsTriples)
{
    CEditGraph g;
    auto h = g.History();
    SOBJ_DATA s;
    s.m_nKind = SOBJ_UPDATE;
    SPluginUpdate u;
    u.m_nPlugInID = g.a->m_nPlugInID;
    // Only the new values are filled in. The old ones keep their defaults, and undo must bring
    // both flags back to 0 from them.
    u.m_nNewBypass = 1;
    u.m_nNewMute = 1;
    s.m_PluginUpdateList.Add(u);
    g.a->m_bBypass = g.a->m_bMute = 1;
    h->Add(&s, OP_STATE);
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_CHANGED);
    EXPECT_EQ(g.a->m_bBypass, 0);
    EXPECT_EQ(g.a->m_bMute, 0);
    EXPECT_EQ(h->Redo(), CUnRedo::RESULT_CHANGED);
    EXPECT_EQ(g.a->m_bBypass, 1);
    EXPECT_EQ(g.a->m_bMute, 1);
    // Going back a second time shows that undo and redo apply the same record in turn without
    // spoiling it for the next pass.
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_CHANGED);
    EXPECT_EQ(g.a->m_bBypass, 0);
}

TEST(UnRedo, TextNotesFollowTheirRecords)
{
    CEditGraph g;
    auto h = g.History();
    g.notes.Add(Note(0, "first"));
    SOBJ_DATA added;
    added.m_nKind = SOBJ_TEXT;
    added.m_TextObjList.Add(Note(0, "first"));
    h->Add(&added, OP_ADD);
    SOBJ_DATA changed;
    changed.m_nKind = SOBJ_TEXT;
    text_update_obj tu;
    tu.nID = 0;
    tu.first = Note(0, "first");
    tu.second = Note(0, "second");
    changed.m_TextUpdateList.Add(tu);
    g.notes.UpdateByID(0, tu.second);
    h->Add(&changed, OP_UPDATE);

    // The answer speaks of the audio graph, not of the notes: it is RESULT_NONE although the text
    // changes, and the engine log checked at the end stays empty.
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_NONE);
    EXPECT_STREQ(g.notes[0].szText, "first");
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_NONE);
    EXPECT_EQ(g.notes.GetCount(), 0);
    h->Redo();
    h->Redo();
    ASSERT_EQ(g.notes.GetCount(), 1);
    EXPECT_STREQ(g.notes[0].szText, "second");
    EXPECT_TRUE(g.engine.log.empty());
}

TEST(UnRedo, PasteIsUndoneAndRedoneWithProcessingStopped)
{
    CEditGraph g;
    CSmpEffect* c = g.host.LoadPlugin(g.gain.c_str());
    Link(g.b, 0, c, 1);
    g.b->m_x = 300;
    g.b->m_y = 200;
    c->m_x = 400;
    c->m_y = 200;
    g.b->EffSetParameter(0, 0.1f);
    SPlugin clipB, clipC;
    clipB.CopyPlugin(g.b);
    clipC.CopyPlugin(c);

    // The editor pastes: loads each copy, applies it, links the pasted plug-ins among themselves
    // and records what it pasted.
    auto h = g.History();
    CSmpEffect* pb = g.host.LoadPlugin(g.gain.c_str());
    CSmpEffect* pc = g.host.LoadPlugin(g.gain.c_str());
    clipB.PasteData(pb);
    clipC.PasteData(pc);
    Link(pb, 0, pc, 1);
    const int idB = pb->m_nPlugInID, idC = pc->m_nPlugInID;
    SOBJ_DATA rec;
    rec.m_nKind = SOBJ_PASTE;
    SPlugin s;
    // The pasted nodes are copied again after they are linked. The clipboard copies carry the
    // originals' ids and links, while the record needs the new ids and the link between the two.
    s.CopyPlugin(pb);
    rec.m_PluginList.Add(s);
    s.CopyPlugin(pc);
    rec.m_PluginList.Add(s);
    h->Add(&rec, OP_ADD);

    g.engine.log.clear();
    EXPECT_NE(h->IsUndoNeedStopEff(), 0);
    EXPECT_EQ(h->Undo(), CUnRedo::RESULT_NONE);
    // Seven nodes are the four of CEditGraph, c and the two pasted ones. Both pasted nodes go
    // within one stop and one start.
    EXPECT_EQ(g.engine.log, (std::vector<std::string>{"stop n=7", "start1 n=5"}));
    EXPECT_EQ(g.graph.GetPlugInByID(idB), nullptr);
    EXPECT_EQ(g.graph.GetPlugInByID(idC), nullptr);
    EXPECT_EQ(g.graph.IsEditFinish(), 1);

    g.engine.log.clear();
    EXPECT_NE(h->IsRedoNeedStopEff(), 0);
    EXPECT_EQ(h->Redo(), CUnRedo::RESULT_FULL);
    EXPECT_EQ(g.engine.log,
              (std::vector<std::string>{"stop n=5", "load stopped", "load stopped", "start1 n=7"}));
    pb = g.graph.GetPlugInByID(idB);
    pc = g.graph.GetPlugInByID(idC);
    ASSERT_NE(pb, nullptr);
    ASSERT_NE(pc, nullptr);
    // 330 is the pasted position, 300 + 30. Redo restores the record, which was taken after the
    // paste; applying the paste offset again would give 360.
    EXPECT_EQ(pb->m_x, 330);
    EXPECT_EQ(pb->m_y, 250);
    EXPECT_EQ(pc->m_x, 430);
    EXPECT_EQ(pb->EffGetParameter(0), 0.1f);
    // The link names its peer by id, so it is only right if redo gives both plug-ins the ids they
    // had before the undo.
    EXPECT_EQ(EndsOf(pb), (Ends{{1, 0, idC, 1}}));
    EXPECT_EQ(EndsOf(pc), (Ends{{0, 1, idB, 0}}));
    EXPECT_EQ(g.graph.IsEditFinish(), 1);

    // With processing already stopped the history neither stops nor starts it.
    g.engine.bRunning = false;
    g.engine.log.clear();
    h->Undo();
    h->Redo();
    EXPECT_EQ(g.engine.log, (std::vector<std::string>{"load stopped", "load stopped"}));
}

TEST(UnRedo, PasteWithIdsOutsideTheTableIsRefused)
{
    struct Row
    {
        int first, second;
        // Ids 0 to 299 are accepted. One id outside that range refuses the whole paste: with 5 and
        // 300, plug-in 5 is not loaded either.
        bool accepted;
    } rows[] = {{5, 300, false}, {-1, 5, false}, {100000, 6, false}, {0, 299, true}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.first) + ", " + std::to_string(r.second));
        CEditGraph g;
        auto h = g.History();
        SOBJ_DATA rec;
        rec.m_nKind = SOBJ_PASTE;
        SPlugin s;
        strcpy(s.m_szPath, g.gain.c_str());
        s.m_nPlugInID = r.first;
        rec.m_PluginList.Add(s);
        s.m_nPlugInID = r.second;
        rec.m_PluginList.Add(s);
        h->Add(&rec, OP_ADD);
        h->Undo();
        // Counted after the undo, which is there only to make a step that can be redone, so the
        // difference below is the work of Redo alone.
        const int before = g.graph.GetCount();
        EXPECT_EQ(h->Redo(), r.accepted ? CUnRedo::RESULT_FULL : CUnRedo::RESULT_NONE);
        EXPECT_EQ(g.graph.GetCount(), before + (r.accepted ? 2 : 0));
        if (r.accepted)
        {
            EXPECT_NE(g.graph.GetPlugInByID(r.first), nullptr);
            EXPECT_NE(g.graph.GetPlugInByID(r.second), nullptr);
        }
    }
}

// The answer of each kind of step, for the software graph (no processing order) and for the
// hardware graph (order in, a, out or in, a, b, out), and whether processing was stopped around
// it.
TEST(UnRedo, RebuildAnswerOfEachStep)
{
    enum { NO_ORDER, ORDER_IAO, ORDER_IABO };
    typedef std::function<void(CEditGraph&, CUnRedo&)> Edit;
    // Node b is not in ORDER_IAO. On that graph, redoing the links brings in a node the order
    // lacks, so redo answers 2, while taking them away again needs only 1.
    auto lines = [](CEditGraph& g, CUnRedo& h) {
        Link(g.in, 2, g.b, 0);
        Link(g.b, 0, g.out, 2);
        SOBJ_DATA r;
        r.m_nKind = SOBJ_LINES;
        r.m_LineList.Add(CEditGraph::Line(g.in->m_nPlugInID, 2, 0, g.b->m_nPlugInID, 0));
        r.m_LineList.Add(CEditGraph::Line(g.b->m_nPlugInID, 0, 0, g.out->m_nPlugInID, 2));
        h.Add(&r, OP_ADD);
    };
    auto cut = [](CEditGraph& g, CUnRedo& h) {
        SOBJ_DATA r;
        r.m_nKind = SOBJ_LINES;
        r.m_LineList.Add(g.Cut(g.a, 0, g.out, 0));
        h.Add(&r, OP_DELETE);
    };
    // Returns an edit that runs later, once a row has its own graph. The captured update is
    // constant inside the lambda, so a copy gets b's id, which is not known before then. The edit
    // only records: b itself is left as it is.
    auto change = [](int kind, SPluginUpdate u, OP_TYPE op) {
        return [=](CEditGraph& g, CUnRedo& h) {
            SOBJ_DATA r;
            r.m_nKind = kind;
            SPluginUpdate v = u;
            v.m_nPlugInID = g.b->m_nPlugInID;
            r.m_PluginUpdateList.Add(v);
            h.Add(&r, op);
        };
    };
    SPluginUpdate rename, params, state;
    rename.m_bNameChanged = 1;
    strcpy(rename.m_szOldName, "b");
    strcpy(rename.m_szNewName, "Echo");
    params.m_OldValues.Add(0.5f);
    params.m_NewValues.Add(0.9f);
    state.m_nNewBypass = 1;
    // Records b, which the graph already holds without links, as if it had just been added. Undo
    // therefore removes it, which calls for a full rebuild only where the order contains it
    // (ORDER_IABO), and redo loads it unlinked, which calls for none.
    auto added = [](CEditGraph& g, CUnRedo& h) {
        SOBJ_DATA r;
        r.m_nKind = SOBJ_PLUGIN;
        strcpy(r.m_Plugin.m_szPath, g.gain.c_str());
        r.m_Plugin.m_nPlugInID = g.b->m_nPlugInID;
        h.Add(&r, OP_ADD);
    };
    auto deleted = [](CEditGraph& g, CUnRedo& h) {
        SOBJ_DATA r = g.DeletionRecord(g.a);
        h.Add(&r, OP_DELETE);
        g.DeleteAsEditor(g.a->m_nPlugInID);
    };
    // The links are recorded before the node, so undo, which plays the newest record first, has
    // the node back before it draws its links. The lines record also makes redo on the software
    // graph answer 2, where the single-record deletion answers 0.
    auto deletedInTwoRecords = [](CEditGraph& g, CUnRedo& h) {
        SOBJ_DATA node = g.DeletionRecord(g.a), links;
        links.m_nKind = SOBJ_LINES;
        links.m_LineList = node.m_Plugin.m_LineList;
        // Emptied so that each link is held by one record of the group and not by both.
        node.m_Plugin.m_LineList.RemoveAll();
        h.SetSameDo(1);
        h.Add(&links, OP_DELETE);
        h.Add(&node, OP_DELETE);
        h.SetSameDo(0);
        g.DeleteAsEditor(g.a->m_nPlugInID);
    };
    auto pasted = [](CEditGraph& g, CUnRedo& h) {
        SPlugin clip;
        clip.CopyPlugin(g.b);
        CSmpEffect* p = g.host.LoadPlugin(g.gain.c_str());
        clip.PasteData(p);
        SOBJ_DATA r;
        r.m_nKind = SOBJ_PASTE;
        // The clip is filled again from the pasted node, so that the record holds the new id and
        // not that of b.
        clip.CopyPlugin(p);
        r.m_PluginList.Add(clip);
        h.Add(&r, OP_ADD);
    };
    auto note = [](CEditGraph& g, CUnRedo& h) {
        SOBJ_DATA r;
        r.m_nKind = SOBJ_TEXT;
        r.m_TextObjList.Add(Note(0, "n"));
        g.notes.Add(Note(0, "n"));
        h.Add(&r, OP_ADD);
    };
    struct Row
    {
        const char* name;
        int order;
        Edit edit;
        // The expected answers as numbers: -1 is RESULT_MOVED, 0 RESULT_NONE, 1 RESULT_CHANGED and
        // 2 RESULT_FULL. A step may answer 0 and still stop processing, as undoing an added
        // plug-in does.
        int undo, redo;
        bool undoStops, redoStops;
    } rows[] = {
        {"links drawn", NO_ORDER, lines, 1, 1, true, true},
        {"links drawn through a node the DSP does not run", ORDER_IAO, lines, 1, 2, true, true},
        {"link cut", NO_ORDER, cut, 1, 1, true, true},
        {"link cut", ORDER_IAO, cut, 1, 1, true, true},
        {"moved", NO_ORDER, change(SOBJ_MOVE, CEditGraph::Move(0, 10, 10, 20, 30), OP_UPDATE), -1, -1, false, false},
        {"renamed", NO_ORDER, change(SOBJ_UPDATE, rename, OP_UPDATE), 0, 0, false, false},
        {"parameter values", NO_ORDER, change(SOBJ_UPDATE, params, OP_UPDATE), 1, 1, true, true},
        {"bypass switched", NO_ORDER, change(SOBJ_UPDATE, state, OP_STATE), 1, 1, true, true},
        {"plug-in added", NO_ORDER, added, 0, 0, true, true},
        {"plug-in added", ORDER_IABO, added, 2, 0, true, true},
        {"linked plug-in deleted", NO_ORDER, deleted, 2, 0, true, true},
        {"linked plug-in deleted", ORDER_IAO, deleted, 2, 2, true, true},
        {"plug-in and its links deleted in two records", NO_ORDER, deletedInTwoRecords, 2, 2, true, true},
        {"pasted", NO_ORDER, pasted, 0, 2, true, true},
        {"text note added", NO_ORDER, note, 0, 0, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.name) + (r.order == NO_ORDER ? " (software graph)" : " (hardware graph)"));
        CEditGraph g;
        if (r.order != NO_ORDER)
        {
            g.order.Add(g.in);
            g.order.Add(g.a);
            if (r.order == ORDER_IABO)
                g.order.Add(g.b);
            g.order.Add(g.out);
        }
        auto h = g.History(r.order != NO_ORDER);
        r.edit(g, *h);
        // The count ties both logs to this state: undo must stop processing while the graph still
        // has this many nodes, and redo must start it only when the graph has this many again.
        const int nodesAfterEdit = g.graph.GetCount();
        EXPECT_EQ(h->IsUndoNeedStopEff() != 0, r.undoStops);
        g.engine.log.clear();
        // The question before the step and the log after it must agree: what IsUndoNeedStopEff
        // announces is what Undo then does.
        EXPECT_EQ(h->Undo(), r.undo);
        EXPECT_EQ(!g.engine.log.empty(), r.undoStops);
        if (r.undoStops)
        {
            EXPECT_EQ(g.engine.log.front(), "stop n=" + std::to_string(nodesAfterEdit));
            EXPECT_EQ(g.engine.log.back().substr(0, 6), "start1");
        }
        EXPECT_EQ(h->IsRedoNeedStopEff() != 0, r.redoStops);
        g.engine.log.clear();
        EXPECT_EQ(h->Redo(), r.redo);
        EXPECT_EQ(!g.engine.log.empty(), r.redoStops);
        if (r.redoStops)
        {
            EXPECT_EQ(g.engine.log.back(), "start1 n=" + std::to_string(nodesAfterEdit));
        }
        // Checked after the redo. When a has been deleted on ORDER_IAO, for example, the order
        // must no longer list it. On the software graph the order is empty and the loop does not
        // run.
        for (int i = 0; i < (int)g.order.GetCount(); ++i)
            EXPECT_GE(g.graph.GetIndexById(g.order[i]->m_nPlugInID), 0) << "the order names only nodes that exist";
    }
}

// --- the history on the engine facade -----------------------------------------------------------

namespace
{
// Notes, at each change of processing and each load, how many nodes the graph holds and how many
// link ends the watched node has (-1 while it is missing): so the log shows whether the whole
// step, links included, ran while processing was stopped.
class CStepWatch : public CRecordingNotify
{
public:
    CStepWatch(CPlugInList& graph) : m_graph(graph) {}
    int OnEffectStopping() override { return Note("stop"); }
    int OnEffectStarted() override { return Note("start"); }
    int OnEffectLoaded(CSmpEffect* pEffect) override
    {
        // The base class keeps the m_Loaded list that the test reads, so an override without this
        // call would leave that list empty.
        CRecordingNotify::OnEffectLoaded(pEffect);
        return Note("load");
    }

    CPlugInList& m_graph;
    int m_nWatchedID = 0;
    std::vector<std::string> m_Log;

private:
    int Note(const char* what)
    {
        // Looked up by id at each event and not kept as a pointer, because undo and redo replace
        // the node by a new object with the same id.
        const CSmpEffect* p = m_graph.GetPlugInByID(m_nWatchedID);
        m_Log.push_back(std::string(what) + " n=" + std::to_string(m_graph.GetCount()) +
                        " ends=" + std::to_string(p != nullptr ? p->m_ChannelList.GetCount() : -1));
        return 1;
    }
};
}

// ASIO in -> gain -> ASIO out on engine 0, the software view's history made with the facade: the
// deleted gain comes back through the facade's loader, and while processing runs each step is
// bracketed by the facade's stop and start.
TEST(UnRedoOnEngine, DeletedPluginIsReloadedThroughTheFacadeInsideAStopAndStart)
{
    CSimDriver sim;
    SonaferDealEntry engine(nullptr, 0);
    CPlugInList& graph = *engine.m_pPlugInList;
    CStepWatch watch(graph);
    engine.SetAsioNotifyObj(&watch);
    engine.SetVstHostNotifyObj(&watch);
    char driver[] = "QX47 ASIO Driver";
    ASSERT_EQ(engine.LoadAsioDriver(driver, 0.0f, 0), 1);
    engine.StartAsio();
    engine.StartEffect(1);
    ASSERT_EQ(engine.IsEffectStop(), 0);
    CSmpEffect* in = graph.GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* out = graph.GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
    const std::string gain = BinPath("QxTestGain.dll");
    CSmpEffect* a = engine.LoadPlugin(gain.c_str());
    ASSERT_TRUE(in != nullptr && out != nullptr && a != nullptr);
    a->EffSetParameter(0, 0.8f);
    for (int pin = 0; pin < 2; ++pin)
    {
        engine.AddOneLine(in, pin, a, pin);
        engine.AddOneLine(a, pin, out, pin);
    }
    const int id = watch.m_nWatchedID = a->m_nPlugInID;
    const Ends aEnds = EndsOf(a), inEnds = EndsOf(in), outEnds = EndsOf(out);

    CUnRedo history(&graph, &engine, nullptr, nullptr);
    history.SetEnable(1);
    SOBJ_DATA rec = CEditGraph::DeletionRecord(graph, a);
    history.Add(&rec, OP_DELETE);
    // The deletion as the software view would make it: stop, unlink, remove, start. The record was
    // taken above while the links still existed, and both logs are cleared afterwards so that only
    // the history's own steps are compared.
    engine.StopEffect();
    engine.RemoveAllLines(a);
    graph.RemoveAt(graph.GetIndexById(id));
    engine.StartEffect(1);
    watch.m_Log.clear();
    watch.m_Loaded.clear();

    EXPECT_EQ(history.Undo(), CUnRedo::RESULT_FULL);
    // At the load the node is already found under its old id but has no ends; at the start it has
    // all four. The links were therefore drawn between the load and the start, with processing
    // still stopped.
    EXPECT_EQ(watch.m_Log, (std::vector<std::string>{"stop n=2 ends=-1", "load n=3 ends=0", "start n=3 ends=4"}))
        << "one stop and one start around the load and the links";
    CSmpEffect* back = graph.GetPlugInByID(id);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(watch.m_Loaded.size(), 1u);
    EXPECT_EQ(watch.m_Loaded[0], back) << "loaded by the facade's graph host";
    EXPECT_STREQ(back->m_szPath, gain.c_str());
    EXPECT_EQ(back->EffGetParameter(0), 0.8f);
    EXPECT_EQ(EndsOf(back), aEnds);
    EXPECT_EQ(EndsOf(in), inEnds);
    EXPECT_EQ(EndsOf(out), outEnds);
    EXPECT_EQ(engine.IsEffectStop(), 0);

    watch.m_Log.clear();
    history.Redo();
    // At the stop the node is still whole with its four ends, and at the start it is gone: neither
    // the unlinking nor the removal begins before processing has stopped.
    EXPECT_EQ(watch.m_Log, (std::vector<std::string>{"stop n=3 ends=4", "start n=2 ends=-1"}));
    EXPECT_EQ(in->m_ChannelList.GetCount(), 0);

    // Processing that is off stays off: the history loads without starting it.
    engine.StopEffect();
    watch.m_Log.clear();
    EXPECT_EQ(history.Undo(), CUnRedo::RESULT_FULL);
    // With no stop and no start in the log, the single load is the whole step. The ends compared
    // below show that the links come back all the same.
    EXPECT_EQ(watch.m_Log, (std::vector<std::string>{"load n=3 ends=0"}));
    EXPECT_EQ(engine.IsEffectStop(), 1);
    ASSERT_NE(graph.GetPlugInByID(id), nullptr);
    EXPECT_EQ(EndsOf(graph.GetPlugInByID(id)), aEnds);
}
