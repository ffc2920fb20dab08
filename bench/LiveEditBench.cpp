// Whether a user's edits of the software graph make the audio come late: engine 0 on the
// simulated card's driver, streaming on its real-time clock (64-sample blocks at 48 kHz, a block
// every 1.33 ms, the driver asking for direct processing as the card's driver does), through a
// chain of 16 delay plug-ins, while this thread edits the graph every 20 ms the way the software
// view does: a plug-in dropped on the canvas (a load with processing held), links drawn and cut,
// mute and bypass switched, a link moved to another source, undo and redo of that move, a link
// cut and its plug-in removed, and a project of 15 plug-ins opened over the running graph. Ten
// second rounds with and without edits alternate, six of each, so both columns see the same
// machine; one process, one driver instance, one stream for the whole run.
//
// Every buffer switch is timed where the engine is called (the driver's thread, around the
// engine's BufferSwitchTimeInfo): the engine's time per block. A block is late when the engine
// returns after the moment the card starts playing it, the tick of the next block (the driver's
// clock: block k is due k block periods after the stream's start). A block that the driver itself
// handed over after that moment (its thread woke too late) is counted apart: the engine never had
// a chance with it, and such blocks come with and without edits alike on a busy machine.
//
// The clock stays awake (it yields through the whole period instead of sleeping), as a card's own
// clock never wakes late: on a virtual machine a core left idle by a sleep can be woken
// milliseconds after its timer, whatever the thread's priority, and those blocks would hide the
// engine's. "LiveEditBench sleep" runs the clock as the tests do, sleeping between ticks.
#include <Sonafer.h>
#include <EffPrjFile.h>
#include <UnRedo.h>
#include "SimDriverSetup.h"
#include "support/TestGraphHost.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kFrames = 64;
const int kRate = 48000;
const int kChain = 16;
const int kProjectPlugins = 15;
const int kRounds = 6;
const DWORD kRoundMs = 10000;
const DWORD kEditMs = 20;
const float kDelay = 0.25f;   // 1024 samples: every sample goes through the ring
const double kWorstAim = 1.5;
char g_szDriver[] = "QX47 ASIO Driver";
char g_szDelay[MAX_PATH];

int64_t Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double TicksPerSecond()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)f.QuadPart;
}

int Quiet(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return IDOK;
}

// What a block saw: its number on the driver's clock, when the engine got it and gave it back,
// and what the UI thread was doing meanwhile.
struct SBlock
{
    int64_t nBlock;
    int64_t nEnter;
    int64_t nLeave;
    int nRound;   // -1: between rounds
    int nEdit;    // the edit under way when the block started, -1 none
    int nLastEdit;   // the edit begun last (under way or done), -1 none
    bool bHeld;   // processing was held: the engine converted and played silence
    bool bFirst;  // the first block of a graph changed by an edit (it silences both halves first)
};

// The engine's ASIO host with every buffer switch timed into a record made before streaming.
class CTimedAsioHost : public CSpecAsioHost
{
public:
    // Room for every round's blocks, with a margin for the edits' whole last cycles.
    CTimedAsioHost() : CSpecAsioHost(nullptr)
    {
        m_Blocks.resize((size_t)(kRounds * 2 + 2) * kRoundMs * kRate / 1000 / kFrames + 20000);
    }
    ASIOTime* BufferSwitchTimeInfo(ASIOTime* pTime, long lIndex, ASIOBool bDirect) override
    {
        const int64_t nEnter = Now();
        const int nEdit = edit.load(std::memory_order_relaxed);
        const int nLastEdit = lastEdit.load(std::memory_order_relaxed);
        const bool bHeld = GetWorkThread()->IsEffectStop() != 0;
        const bool bFirst = !bHeld && GetWorkThread()->m_bRebuild.load(std::memory_order_relaxed) != 0;
        ASIOTime* r = CSpecAsioHost::BufferSwitchTimeInfo(pTime, lIndex, bDirect);
        const int64_t nLeave = Now();
        const size_t i = (size_t)m_nBlocks.load(std::memory_order_relaxed);
        if (i < m_Blocks.size() && pTime != nullptr)
        {
            const ASIOSamples& pos = pTime->timeInfo.samplePosition;
            const int64_t nSample = (int64_t)(((uint64_t)pos.hi << 32) | pos.lo);
            m_Blocks[i] = {nSample / kFrames, nEnter, nLeave, round.load(std::memory_order_relaxed), nEdit, nLastEdit,
                           bHeld, bFirst};
            m_nBlocks.store((int)i + 1, std::memory_order_release);
        }
        return r;
    }
    std::vector<SBlock> Blocks() const
    {
        return std::vector<SBlock>(m_Blocks.begin(), m_Blocks.begin() + m_nBlocks.load());
    }

    std::atomic<int> round{-1};
    std::atomic<int> edit{-1};
    std::atomic<int> lastEdit{-1};

private:
    std::vector<SBlock> m_Blocks;
    std::atomic<int> m_nBlocks{0};
};

enum EEdit
{
    EDIT_OPEN,
    EDIT_LOAD_KEPT,
    EDIT_LINK_KEPT,
    EDIT_LOAD,
    EDIT_LINK,
    EDIT_MUTE,
    EDIT_UNMUTE,
    EDIT_BYPASS,
    EDIT_UNBYPASS,
    EDIT_MOVE_LINK,
    EDIT_UNDO,
    EDIT_REDO,
    EDIT_UNDO_AGAIN,
    EDIT_UNLINK,
    EDIT_UNLOAD,
    EDITS
};
const char* const kEditNames[EDITS] = {"open a project of 15", "load a plug-in", "link it into the chain",
                                       "load a plug-in",       "link it into the chain", "mute",
                                       "unmute",               "bypass",                 "end the bypass",
                                       "move a link",          "undo the move",          "redo the move",
                                       "undo the move",        "unlink a plug-in",       "unload a plug-in"};

// The graph edits of the software view, with its calls into the engine: links change with
// processing held (StopEffect, then StartEffect with a rebuild), a dropped plug-in loads through
// the engine (which holds processing itself), mute and bypass are flags the blocks read, undo
// and redo hold processing when the history says the step needs it, a project opens through the
// project file (which holds processing while it replaces the graph). Link edits are recorded in
// the history as the link layer records them.
class CGraphEditor
{
public:
    CGraphEditor(SonaferDealEntry& engine, const std::wstring& project)
        : m_engine(engine), m_list(*engine.m_pPlugInList), m_file(engine.m_pPlugInList, &engine, nullptr, 0, nullptr),
          m_history(engine.m_pPlugInList, &engine, &m_notes, nullptr), m_project(project)
    {
        m_history.SetEnable(1);
    }

    bool SaveProject()
    {
        if (!Open(nullptr))
            return false;
        CSmpEffect* last = Node(CSmpEffect::ASIO_INPUT_ID);
        for (int i = 0; i < kProjectPlugins && last != nullptr; ++i)
        {
            CSmpEffect* node = Load();
            if (node == nullptr)
                return false;
            Halt halt(m_engine);
            Link(last, node);
            last = node;
        }
        {
            Halt halt(m_engine);
            Link(last, Node(CSmpEffect::ASIO_OUTPUT_ID));
        }
        return m_file.SavePrjFile(m_project.c_str()) != FALSE;
    }

    // The project, then one plug-in more at the chain's end: the graph of the rounds without edits.
    bool Start()
    {
        return Apply(EDIT_OPEN) && Apply(EDIT_LOAD_KEPT) && Apply(EDIT_LINK_KEPT) && m_list.GetCount() == kChain + 2;
    }

    bool Apply(int nEdit)
    {
        switch (nEdit)
        {
        case EDIT_OPEN:
            m_kept = m_added = nullptr;
            return Open(m_project.c_str());
        case EDIT_LOAD_KEPT:
            return (m_kept = Load()) != nullptr;
        case EDIT_LINK_KEPT:
            return LinkAtEnd(m_kept);
        case EDIT_LOAD:
            return (m_added = Load()) != nullptr;
        case EDIT_LINK:
            return LinkAtEnd(m_added);
        case EDIT_MUTE:
        case EDIT_UNMUTE:
            m_added->m_bMute = nEdit == EDIT_MUTE;
            m_added->m_bBypass = 0;
            return true;
        case EDIT_BYPASS:
        case EDIT_UNBYPASS:
            m_added->m_bBypass = nEdit == EDIT_BYPASS;
            return true;
        case EDIT_MOVE_LINK:
            return MoveFirstInput(m_added, Upstream(m_kept));
        case EDIT_UNDO:
        case EDIT_UNDO_AGAIN:
            return Step(true);
        case EDIT_REDO:
            return Step(false);
        case EDIT_UNLINK:
            return Unlink(m_added);
        case EDIT_UNLOAD:
        {
            Halt halt(m_engine);
            for (int i = 0; i < m_list.GetCount(); ++i)
                if (m_list.GetAt(i) == m_added)
                    m_list.RemoveAt(i);
            m_added = nullptr;
            return true;
        }
        }
        return false;
    }

private:
    // Processing held for an edit of links or nodes, as the views hold it.
    class Halt
    {
    public:
        explicit Halt(SonaferDealEntry& engine) : m_engine(engine) { m_engine.StopEffect(); }
        ~Halt() { m_engine.StartEffect(1); }

    private:
        SonaferDealEntry& m_engine;
    };

    CSmpEffect* Node(int nID) { return m_list.GetPlugInByID(nID); }

    bool Open(const wchar_t* pszPath)
    {
        if (pszPath != nullptr && !m_file.LoadPrjFile(pszPath))
            return false;
        if (pszPath == nullptr)
        {
            Halt halt(m_engine);
            for (int i = m_list.GetCount() - 1; i >= 0; --i)
                if (m_list.GetAt(i)->m_nPlugInID < CSmpEffect::ASIO_INPUT_ID)
                    m_list.RemoveAt(i);
                else
                    m_engine.RemoveAllLines(m_list.GetAt(i));
        }
        m_history.ClearAll();
        m_history.SetEnable(1);
        return true;
    }

    // A plug-in dropped on the canvas: the engine holds processing around the load; the box's
    // placing is recorded.
    CSmpEffect* Load()
    {
        CSmpEffect* node = m_engine.LoadPlugin(g_szDelay);
        if (node == nullptr)
            return nullptr;
        node->EffSetParameter(0, kDelay);
        SOBJ_DATA added;
        added.m_nKind = SOBJ_PLUGIN;
        added.m_Plugin.CopyPlugin(node);
        m_history.Add(&added, OP_ADD);
        return node;
    }

    static SLINE Line(const CSmpEffect* in, int nInPin, const CSmpEffect* out, int nOutPin)
    {
        SLINE line;
        line.nID = in->m_nPlugInID;
        line.nPin = nInPin;
        line.nDirection = 1;
        line.nPeerID = out->m_nPlugInID;
        line.nPeerPin = nOutPin;
        return line;
    }

    // Both pins of from's outputs into to's inputs; the caller holds processing.
    void Link(CSmpEffect* from, CSmpEffect* to, SOBJ_DATA* record = nullptr)
    {
        for (int pin = 0; pin < 2; ++pin)
        {
            m_engine.AddOneLine(from, pin, to, pin);
            if (record != nullptr)
                record->m_LineList.Add(Line(to, pin, from, pin));
        }
    }

    void Cut(CSmpEffect* from, int nOutPin, CSmpEffect* to, int nInPin, SOBJ_DATA& record)
    {
        for (int i = from->m_ChannelList.GetCount() - 1; i >= 0; --i)
        {
            const SChannelAttr& link = from->m_ChannelList[i];
            if (link.m_nDirection == 1 && link.m_nPin == nOutPin && link.m_nPeerID == to->m_nPlugInID &&
                link.m_nPeerPin == nInPin)
                from->m_ChannelList.RemoveAt(i);
        }
        for (int i = to->m_ChannelList.GetCount() - 1; i >= 0; --i)
        {
            const SChannelAttr& link = to->m_ChannelList[i];
            if (link.m_nDirection == 0 && link.m_nPin == nInPin && link.m_nPeerID == from->m_nPlugInID &&
                link.m_nPeerPin == nOutPin)
                to->m_ChannelList.RemoveAt(i);
        }
        record.m_LineList.Add(Line(to, nInPin, from, nOutPin));
    }

    // The node whose output feeds input pin 0 of the node (null: none).
    CSmpEffect* Upstream(CSmpEffect* node)
    {
        for (int i = 0; node != nullptr && i < node->m_ChannelList.GetCount(); ++i)
            if (node->m_ChannelList[i].m_nDirection == 0 && node->m_ChannelList[i].m_nPin == 0)
                return Node(node->m_ChannelList[i].m_nPeerID);
        return nullptr;
    }

    // Links cut and drawn with processing held, as one undo step: the cut ones recorded as
    // removed, then the drawn ones as added.
    template <class FEdit>
    void ReLink(FEdit edit)
    {
        m_history.SetSameDo(1);
        {
            Halt halt(m_engine);
            SOBJ_DATA removal, addition;
            removal.m_nKind = addition.m_nKind = SOBJ_LINES;
            edit(removal, addition);
            m_history.Add(&removal, OP_DELETE);
            m_history.Add(&addition, OP_ADD);
        }
        m_history.SetSameDo(0);
    }

    // The node is dropped between the output node's source and the output node.
    bool LinkAtEnd(CSmpEffect* node)
    {
        CSmpEffect* output = Node(CSmpEffect::ASIO_OUTPUT_ID);
        CSmpEffect* last = Upstream(output);
        if (node == nullptr || last == nullptr)
            return false;
        ReLink([&](SOBJ_DATA& removal, SOBJ_DATA& addition) {
            for (int pin = 0; pin < 2; ++pin)
                Cut(last, pin, output, pin, removal);
            Link(last, node, &addition);
            Link(node, output, &addition);
        });
        return true;
    }

    // Input pin 0's link dragged over to another source.
    bool MoveFirstInput(CSmpEffect* node, CSmpEffect* source)
    {
        CSmpEffect* from = Upstream(node);
        if (from == nullptr || source == nullptr)
            return false;
        ReLink([&](SOBJ_DATA& removal, SOBJ_DATA& addition) {
            Cut(from, 0, node, 0, removal);
            m_engine.AddOneLine(source, 0, node, 0);
            addition.m_LineList.Add(Line(node, 0, source, 0));
        });
        return true;
    }

    // The links into and out of the node cut, its source linked to its sink again.
    bool Unlink(CSmpEffect* node)
    {
        CSmpEffect* source = Upstream(node);
        CSmpEffect* output = Node(CSmpEffect::ASIO_OUTPUT_ID);
        if (source == nullptr)
            return false;
        Halt halt(m_engine);
        m_engine.RemoveAllLines(node);
        Link(source, output);
        return true;
    }

    bool Step(bool bUndo)
    {
        if (bUndo ? !m_history.UndoEnable() : !m_history.RedoEnable())
            return false;
        const bool bHold = (bUndo ? m_history.IsUndoNeedStopEff() : m_history.IsRedoNeedStopEff()) != 0;
        if (bHold)
            m_engine.StopEffect();
        if (bUndo)
            m_history.Undo();
        else
            m_history.Redo();
        if (bHold)
            m_engine.StartEffect(1);
        return true;
    }

    SonaferDealEntry& m_engine;
    CPlugInList& m_list;
    CEffPrjFile m_file;
    CTextObjList m_notes;
    CUnRedo m_history;
    std::wstring m_project;
    CSmpEffect* m_kept = nullptr;    // the chain's 16th plug-in
    CSmpEffect* m_added = nullptr;   // the plug-in the edits work on
};

// The figures of one column.
struct SColumn
{
    int nBlocks = 0;
    int nLate = 0;           // the engine returned after the block's playing began
    int nArrivedLate = 0;    // of those, handed over by the driver after that moment already
    std::vector<double> times;   // engine time per block, in budgets
    int nEdits = 0;
    int nHeld = 0;
    double dWorstHeld = 0.0;
    std::vector<double> firsts;   // engine time of the first block of each changed graph
    double Quantile(double q) const { return times.empty() ? 0.0 : times[(size_t)(q * (double)(times.size() - 1))]; }
    double Worst() const { return times.empty() ? 0.0 : times.back(); }
};

struct SLateCause
{
    int nLate = 0;
    double dWorst = 0.0;
    double dWorstFirst = 0.0;   // of the first blocks of the graphs the edit changed
};

void Tally(const std::vector<SBlock>& blocks, SColumn columns[2], SLateCause causes[EDITS + 1])
{
    const double dPeriod = TicksPerSecond() * kFrames / kRate;
    // The stream's start on this clock: block k is due k periods after it and never handed over
    // before that, so the earliest hand-over less its due time is the start (block 0 comes at once).
    double dStart = 1e300;
    for (const SBlock& b : blocks)
        dStart = std::min(dStart, (double)b.nEnter - (double)b.nBlock * dPeriod);
    for (const SBlock& b : blocks)
    {
        if (b.nRound < 0)
            continue;
        SColumn& column = columns[b.nRound & 1];
        const double dPlays = dStart + (double)(b.nBlock + 1) * dPeriod;
        const double dTime = (double)(b.nLeave - b.nEnter) / dPeriod;
        ++column.nBlocks;
        column.times.push_back(dTime);
        if (b.bFirst)
            column.firsts.push_back(dTime);
        if (b.bFirst && b.nLastEdit >= 0 && (b.nRound & 1) != 0)
            causes[b.nLastEdit].dWorstFirst = std::max(causes[b.nLastEdit].dWorstFirst, dTime);
        if (b.bHeld)
        {
            ++column.nHeld;
            column.dWorstHeld = std::max(column.dWorstHeld, dTime);
        }
        SLateCause& cause = causes[b.nEdit >= 0 ? b.nEdit : EDITS];
        if ((b.nRound & 1) != 0)
            cause.dWorst = std::max(cause.dWorst, dTime);
        if ((double)b.nLeave <= dPlays)
            continue;
        ++column.nLate;
        column.nArrivedLate += (double)b.nEnter > dPlays ? 1 : 0;
        if ((b.nRound & 1) != 0)
            ++cause.nLate;
    }
    for (int i = 0; i < 2; ++i)
    {
        std::sort(columns[i].times.begin(), columns[i].times.end());
        std::sort(columns[i].firsts.begin(), columns[i].firsts.end());
    }
}

void Print(const SColumn columns[2], const SLateCause causes[EDITS + 1], const int edits[EDITS], bool bAwake)
{
    const double dBudgetUs = 1e6 * kFrames / kRate;
    std::printf("chain of %d delay plug-ins, %d-sample blocks at %d Hz (budget %.0f us per block), the driver's "
                "real-time clock (%s), direct processing; %d rounds of %u s each way, alternating\n",
                kChain, kFrames, kRate, dBudgetUs, bAwake ? "awake" : "sleeping between ticks", kRounds,
                (unsigned)(kRoundMs / 1000));
    std::printf("%-44s %16s %16s\n", "", "without edits", "with edits");
    std::printf("%-44s %16d %16d\n", "blocks", columns[0].nBlocks, columns[1].nBlocks);
    std::printf("%-44s %16d %16d\n", "edits (one every 20 ms)", 0, columns[1].nEdits);
    std::printf("%-44s %16d %16d\n", "late blocks", columns[0].nLate, columns[1].nLate);
    std::printf("%-44s %16d %16d\n", "  of them handed over late by the driver", columns[0].nArrivedLate,
                columns[1].nArrivedLate);
    std::printf("%-44s %16d %16d\n", "  of them made late by the engine", columns[0].nLate - columns[0].nArrivedLate,
                columns[1].nLate - columns[1].nArrivedLate);
    const double qs[] = {0.5, 0.999, 1.0};
    const char* const names[] = {"engine per block, median", "engine per block, 99.9th percentile",
                                 "engine per block, worst"};
    for (int i = 0; i < 3; ++i)
        std::printf("%-44s %11.2f %% %11.2f %%    (%.1f / %.1f us)\n", names[i], 100 * columns[0].Quantile(qs[i]),
                    100 * columns[1].Quantile(qs[i]), dBudgetUs * columns[0].Quantile(qs[i]),
                    dBudgetUs * columns[1].Quantile(qs[i]));
    std::printf("%-44s %16d %16d\n", "blocks begun with processing held", columns[0].nHeld, columns[1].nHeld);
    std::printf("%-44s %11.2f %% %11.2f %%    (%.1f / %.1f us)\n", "  the worst of them", 100 * columns[0].dWorstHeld,
                100 * columns[1].dWorstHeld, dBudgetUs * columns[0].dWorstHeld, dBudgetUs * columns[1].dWorstHeld);
    const std::vector<double>& firsts = columns[1].firsts;
    if (!firsts.empty())
        std::printf("the first block of each graph an edit changed (%d): median %.2f %%, worst %.2f %% of the budget "
                    "(%.1f / %.1f us)\n",
                    (int)firsts.size(), 100 * firsts[firsts.size() / 2], 100 * firsts.back(),
                    dBudgetUs * firsts[firsts.size() / 2], dBudgetUs * firsts.back());
    std::printf("with edits, by what the UI thread was doing when the block began (shares of the budget):\n");
    for (int e = 0; e <= EDITS; ++e)
        std::printf("  %-28s %5d edits, %5d late blocks, worst block %7.2f %%, worst first block after it %7.2f %%\n",
                    e < EDITS ? kEditNames[e] : "(between edits)", e < EDITS ? edits[e] : 0, causes[e].nLate,
                    100 * causes[e].dWorst, 100 * causes[e].dWorstFirst);
    const double dRatio = columns[0].Worst() > 0 ? columns[1].Worst() / columns[0].Worst() : 0.0;
    std::printf("late blocks with edits: %d (aim 0; %d made late by the engine); worst block with edits / without: "
                "%.2f (aim at most %.1f)\n",
                columns[1].nLate, columns[1].nLate - columns[1].nArrivedLate, dRatio, kWorstAim);
}
}  // namespace

int main(int argc, char** argv)
{
    const bool bAwake = !(argc > 1 && std::string(argv[1]) == "sleep");
    const auto config = SetUpSimDriver(kFrames, kRate, false);
    if (config == nullptr)
        return 1;
    config->Set(qx47sim::kValClockAwake, bAwake ? 1 : 0);
    CEffPrjFile::s_pfnMsgBox.Set(&Quiet);
    lstrcpynA(g_szDelay, BinPath("QxTestDelay.dll").c_str(), MAX_PATH);

    SonaferDealEntry engine(nullptr, 0);
    CTimedAsioHost* timed = new CTimedAsioHost();
    delete engine.m_pAsioManage->m_pAsioHost;
    engine.m_pAsioManage->m_pAsioHost = timed;
    timed->SetWorkThread(engine.m_pWorkThread);
    if (engine.LoadAsioDriver(g_szDriver, (float)kRate, 0) != 1 || engine.GetBufferSize() != kFrames)
    {
        std::printf("the simulated driver did not load with %d-sample blocks\n", kFrames);
        return 1;
    }
    engine.StartAsio();
    engine.StartEffect(1);

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring project = std::wstring(szTemp) + L"qx47-live-edit-15.spj";
    int edits[EDITS] = {};
    SColumn columns[2];
    {
        CGraphEditor editor(engine, project);
        if (!editor.SaveProject() || !editor.Start())
        {
            std::printf("the graph could not be made\n");
            return 1;
        }
        int nStep = 0;
        bool bFailed = false;
        for (int round = 0; round < 2 * kRounds && !bFailed; ++round)
        {
            timed->round.store(round);
            const bool bEdits = (round & 1) != 0;
            const DWORD dwStart = GetTickCount();
            DWORD dwNext = dwStart;
            // A round with edits ends with a whole cycle, on the 16-plug-in chain it began with.
            while (GetTickCount() - dwStart < kRoundMs || (bEdits && nStep % EDITS != 0))
            {
                dwNext += kEditMs;
                const DWORD dwNow = GetTickCount();
                if ((int)(dwNext - dwNow) > 0)
                    Sleep(dwNext - dwNow);
                if (!bEdits)
                    continue;
                const int nEdit = nStep++ % EDITS;
                timed->edit.store(nEdit);
                timed->lastEdit.store(nEdit);
                bFailed = !editor.Apply(nEdit);
                timed->edit.store(-1);
                ++edits[nEdit];
                ++columns[1].nEdits;
                if (bFailed)
                    std::printf("edit \"%s\" failed\n", kEditNames[nEdit]);
            }
            timed->round.store(-1);
        }
        if (bFailed)
            return 1;
        engine.StopEffect();
    }
    engine.StopAsio();
    SLateCause causes[EDITS + 1];
    Tally(timed->Blocks(), columns, causes);
    Print(columns, causes, edits, bAwake);
    engine.UnloadAsioDriver();
    engine.m_pPlugInList->RemoveAll();
    DeleteFileW(project.c_str());
    return 0;
}
