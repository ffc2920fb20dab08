/*
 * Records edits as steps and plays them backwards or forwards on the plug-in graph, its links and
 * the text notes. The history is a list whose head is an empty base step, and m_posCurrent marks
 * the last step in effect: Undo applies that step and moves back, Redo moves on and applies the
 * next one. Both go through Apply, which quiets the engine when the step needs it and then runs
 * the edits one by one. The edits share one SStepFlags, which Result reduces to a single return
 * code.
 */
#include "UnRedo.h"
#include "SOBJ_DATA.h"
#include "PlugInList.h"
#include "SmPluginList.h"
#include "SmpEffect.h"
#include <string.h>
#include <vector>

// One table serves all histories. Only the pointer is kept, so the table must stay alive as long
// as it is set here.
const SUnRedoEngineCalls* CUnRedo::s_pEngineCalls = nullptr;

namespace
{
bool IsValidDirection(int nDirection)
{
    return nDirection == 0 || nDirection == 1;
}

// The end at the line's own node (its direction is the opposite of the line's) and the end at
// the peer (the line's direction).
SChannelAttr OwnEnd(const SLINE& line)
{
    // With nID 5, nPin 0, nPeerID 8, nPeerPin 1 and nDirection 0, node 5 gets the end (1, 0, 8, 1)
    // and node 8 gets (0, 1, 5, 0) from PeerEnd.
    return SChannelAttr(line.nDirection == 0 ? 1 : 0, line.nPin, line.nPeerID, line.nPeerPin);
}

SChannelAttr PeerEnd(const SLINE& line)
{
    return SChannelAttr(line.nDirection, line.nPeerPin, line.nID, line.nPin);
}

// An end that is already present is left alone. The same link can be recorded both with a deleted
// plug-in and in a line edit of the step, and replaying both must not double it.
void AddEndOnce(CSmpEffect* pNode, const SChannelAttr& end)
{
    if (pNode->m_ChannelList.GetChannelIndex(end) < 0)
        pNode->m_ChannelList.Add(end);
}

int RemoveEnd(CSmpEffect* pNode, const SChannelAttr& end, bool bEveryMatch)
{
    if (pNode == nullptr)
        return 0;
    int nRemoved = 0;
    // The index is looked up again after each removal, because RemoveAt shifts the entries behind
    // it.
    for (int i = pNode->m_ChannelList.GetChannelIndex(end); i >= 0; i = pNode->m_ChannelList.GetChannelIndex(end))
    {
        pNode->m_ChannelList.RemoveAt(i);
        ++nRemoved;
        if (!bEveryMatch)
            break;
    }
    return nRemoved;
}
}

CUnRedo::CUnRedo(CPlugInList* pGraph, SonaferDealEntry* pEngine, CTextObjList* pNotes, CSmPluginList* pOrder)
    : m_pPlugInList(pGraph), m_pEngine(pEngine), m_pTextList(pNotes), m_pOrderList(pOrder), m_posCurrent(nullptr),
      m_bEnable(0), m_bSameDo(0), m_bNewStep(0), m_hWnd(nullptr)
{
    // The window is asked for only here, so SetEngineCalls has to run before construction for
    // m_hWnd to be filled.
    if (pEngine != nullptr && s_pEngineCalls != nullptr && s_pEngineCalls->pfnGetRackWnd != nullptr)
        m_hWnd = s_pEngineCalls->pfnGetRackWnd(pEngine);
}

CUnRedo::~CUnRedo()
{
    ClearAll();
}

void CUnRedo::SetEngineCalls(const SUnRedoEngineCalls* pCalls)
{
    s_pEngineCalls = pCalls;
}

const SUnRedoEngineCalls* CUnRedo::GetEngineCalls()
{
    return s_pEngineCalls;
}

// --- history ------------------------------------------------------------------------------------

void CUnRedo::Add(SOBJ_DATA* pData, OP_TYPE op)
{
    if (!m_bEnable || pData == nullptr)
        return;
    // The history works on its own copy; the caller keeps pData.
    SOBJ_DATA* pCopy = new SOBJ_DATA(*pData);
    // The first edit creates the base step and then, through the test below, a second step for
    // itself. A history with one edit therefore has two steps, which is why UndoEnable and
    // RedoEnable ask for more than one.
    if (m_AllDoList.IsEmpty())
        m_posCurrent = m_AllDoList.AddTail(new COneDoObjList);
    // The base step stays empty, so an edit made with everything undone starts a step too.
    if (m_posCurrent == m_AllDoList.GetHeadPosition() || !m_bSameDo || m_bNewStep)
    {
        // Clearing the flag lets the following edits join this step while m_bSameDo is on:
        // SetSameDo(1) and three calls of Add give one step with three edits, whereas with
        // SetSameDo(0) they give three steps.
        m_bNewStep = 0;
        m_posCurrent = m_AllDoList.InsertAfter(m_posCurrent, new COneDoObjList);
        // A new edit ends the redo branch. With steps base, A, B, C and A current, adding D gives
        // base, A, D, B, C, and the loop drops C and B from the tail.
        while (m_AllDoList.GetTailPosition() != m_posCurrent)
            DeleteOneDoOjb(m_AllDoList.RemoveTail());
    }
    m_AllDoList.GetAt(m_posCurrent)->AddTail(new CUndoObj(op, pCopy));
}

int CUnRedo::Undo()
{
    // Nothing to undo on an empty history (a shortcut may ask without testing UndoEnable).
    if (m_AllDoList.IsEmpty())
        return RESULT_NONE;
    const POSITION posStep = m_posCurrent;
    POSITION pos = m_posCurrent;
    // GetPrev returns the current step and moves pos to the one before it. At the base step there
    // is none before, so the position stays and the empty step is applied, giving RESULT_NONE.
    COneDoObjList* pStep = m_AllDoList.GetPrev(pos);
    if (m_posCurrent != m_AllDoList.GetHeadPosition())
        m_posCurrent = pos;
    const int nResult = Apply(pStep, true);
    // A refused step has not touched the graph, so the position goes back and the same undo can be
    // tried again.
    if (nResult == RESULT_REFUSED)
        m_posCurrent = posStep;
    return nResult;
}

int CUnRedo::Redo()
{
    // At the newest step everything is already in effect: applying it again would load plug-ins
    // and add link ends twice.
    if (m_AllDoList.IsEmpty() || m_posCurrent == m_AllDoList.GetTailPosition())
        return RESULT_NONE;
    const POSITION posBefore = m_posCurrent;
    // The current step is already in effect, so the position moves on before anything is applied.
    m_AllDoList.GetNext(m_posCurrent);
    const int nResult = Apply(m_AllDoList.GetAt(m_posCurrent), false);
    if (nResult == RESULT_REFUSED)
        m_posCurrent = posBefore;
    return nResult;
}

int CUnRedo::UndoEnable()
{
    return m_AllDoList.GetCount() > 1 && m_posCurrent != m_AllDoList.GetHeadPosition() ? 1 : 0;
}

int CUnRedo::RedoEnable()
{
    return m_AllDoList.GetCount() > 1 && m_posCurrent != m_AllDoList.GetTailPosition() ? 1 : 0;
}

int CUnRedo::IsUndoNeedStopEff()
{
    if (m_AllDoList.IsEmpty())
        return 0;
    // Looks at the same step that Undo would apply; at the base step the count is 0.
    return IsUndoOneDoNeedStopEff(m_AllDoList.GetAt(m_posCurrent));
}

int CUnRedo::IsRedoNeedStopEff()
{
    if (m_AllDoList.IsEmpty() || m_posCurrent == m_AllDoList.GetTailPosition())
        return 0;
    // A local position is advanced, so asking does not move the history.
    POSITION pos = m_posCurrent;
    m_AllDoList.GetNext(pos);
    return IsRedoOneDoNeedStopEff(m_AllDoList.GetAt(pos));
}

void CUnRedo::ClearAll()
{
    while (!m_AllDoList.IsEmpty())
        DeleteOneDoOjb(m_AllDoList.RemoveTail());
    // The old position belonged to a removed step. Add sets a new one when it finds the list
    // empty.
    m_posCurrent = nullptr;
}

void CUnRedo::SetSameDo(int bOn)
{
    m_bSameDo = bOn;
    // Switching grouping on also arms m_bNewStep, so the group does not join the step before it;
    // switching it off disarms the flag.
    m_bNewStep = bOn;
}

void CUnRedo::DeleteOneDoOjb(COneDoObjList* pStep)
{
    if (pStep == nullptr)
        return;
    while (!pStep->IsEmpty())
        delete pStep->RemoveHead();
    delete pStep;
}

// A step that removes nodes or changes what blocks process runs with processing stopped and no
// block in progress, and the restart makes a new processing order. A block that does not end
// within the engine's wait leaves the step undone (RESULT_REFUSED), processing running as before.
int CUnRedo::Apply(COneDoObjList* pStep, bool bUndo)
{
    const SUnRedoEngineCalls* c = s_pEngineCalls;
    // Without an engine, or without the three calls tested here, the step is applied directly.
    const bool bNeedQuiet = NeedStopCount(pStep, bUndo) != 0 && m_pEngine != nullptr && c != nullptr &&
                            c->pfnIsEffectStop != nullptr && c->pfnStopEffect != nullptr &&
                            c->pfnStartEffect != nullptr;
    // Remembers whether this call does the stopping. If processing was already stopped, Apply only
    // waits for idle, where that call exists, and leaves processing stopped at the end.
    const bool bStop = bNeedQuiet && !c->pfnIsEffectStop(m_pEngine);
    const int bQuiet = !bNeedQuiet                ? 1
                       : bStop                    ? c->pfnStopEffect(m_pEngine)
                       : c->pfnWaitIdle != nullptr ? c->pfnWaitIdle(m_pEngine)
                                                  : 1;
    if (!bQuiet)
    {
        if (bStop)
            c->pfnStartEffect(m_pEngine, 0);
        // Set after pfnStartEffect, since calls made during the restart could overwrite the
        // thread's last error.
        SetLastError(ERROR_BUSY);
        return RESULT_REFUSED;
    }
    // Recording is off while the step runs, so that an edit reported through Add by the replay
    // itself is not taken as a new one. That would cut off the redo steps and move m_posCurrent.
    m_bEnable = 0;
    const int nResult = bUndo ? UndoOneDo(pStep) : RedoOneDo(pStep);
    m_bEnable = 1;
    if (bStop)
        c->pfnStartEffect(m_pEngine, 1);
    return nResult;
}

int CUnRedo::Result(const SStepFlags& flags, bool bRedo)
{
    // The strongest result wins: full, then changed, then moved. A redo that removes both a
    // plug-in and lines is full even if no edit asked for it. RESULT_NONE does not mean that
    // nothing happened, because notes and renames set no flag.
    if (flags.bFull || (bRedo && flags.bPluginRemoved && flags.bLinesRemoved))
        return RESULT_FULL;
    if (flags.bChanged)
        return RESULT_CHANGED;
    if (flags.bMoved)
        return RESULT_MOVED;
    return RESULT_NONE;
}

int CUnRedo::UndoOneDo(COneDoObjList* pStep)
{
    SStepFlags flags;
    // Undo runs from the last edit to the first, because later edits build on earlier ones. If a
    // step deleted lines and then their plug-in, the plug-in is loaded again first; AddLines then
    // finds the node and sees bRecreated in the shared flags.
    for (POSITION pos = pStep->GetTailPosition(); pos != nullptr;)
        UndoEdit(pStep->GetPrev(pos), flags);
    return Result(flags, false);
}

int CUnRedo::RedoOneDo(COneDoObjList* pStep)
{
    SStepFlags flags;
    // Redo keeps the recorded order, so a plug-in added early in the step exists when its lines
    // follow.
    for (POSITION pos = pStep->GetHeadPosition(); pos != nullptr;)
        RedoEdit(pStep->GetNext(pos), flags);
    return Result(flags, true);
}

int CUnRedo::IsUndoOneDoNeedStopEff(COneDoObjList* pStep)
{
    return NeedStopCount(pStep, true);
}

int CUnRedo::IsRedoOneDoNeedStopEff(COneDoObjList* pStep)
{
    return NeedStopCount(pStep, false);
}

int CUnRedo::NeedStopCount(COneDoObjList* pStep, bool bUndo)
{
    // Counts the work that needs processing stopped; Apply only asks whether it is zero. Note
    // edits and SOBJ_MOVE records add nothing, so they run without interrupting the engine.
    int nCount = 0;
    for (POSITION pos = pStep->GetHeadPosition(); pos != nullptr;)
    {
        const CUndoObj* pEdit = pStep->GetNext(pos);
        const SOBJ_DATA* d = pEdit->m_pData;
        const int kind = d->m_nKind;
        switch (pEdit->m_op)
        {
        case OP_ADD:
        case OP_DELETE:
            // A paste adds and removes nodes as much as a single plug-in does.
            if (kind == SOBJ_PLUGIN || kind == SOBJ_LINES || (pEdit->m_op == OP_ADD && kind == SOBJ_PASTE))
                ++nCount;
            break;
        case OP_UPDATE:
            if (kind != SOBJ_UPDATE)
                break;
            for (int i = 0; i < (int)d->m_PluginUpdateList.GetCount(); ++i)
            {
                const SPluginUpdate& ch = d->m_PluginUpdateList[i];
                // Values are counted for the direction to be applied: a change holding three old
                // values adds 3 for undo, and one with an empty list adds 0.
                if (ch.IsParameterChange())
                    nCount += (int)(bUndo ? ch.m_OldValues.GetCount() : ch.m_NewValues.GetCount());
            }
            break;
        case OP_STATE:
            if (kind == SOBJ_UPDATE)
                ++nCount;
            break;
        }
    }
    return nCount;
}

// --- one edit -----------------------------------------------------------------------------------

void CUnRedo::UndoEdit(CUndoObj* pEdit, SStepFlags& flags)
{
    SOBJ_DATA* d = pEdit->m_pData;
    switch (pEdit->m_op)
    {
    case OP_ADD:
        if (d->m_nKind == SOBJ_PLUGIN)
        {
            // Asked before the removal, because RemovePlugin also takes the node out of the
            // processing order.
            if (IsInOrder(d->m_Plugin.m_nPlugInID))
                flags.bFull = true;
            RemovePlugin(d->m_Plugin.m_nPlugInID);
        }
        else if (d->m_nKind == SOBJ_LINES)
        {
            // Undoing an addition removes every matching end, while redoing a deletion in RedoEdit
            // removes one match at each end.
            if (RemoveLines(d->m_LineList, true))
                flags.bChanged = true;
        }
        else if (d->m_nKind == SOBJ_TEXT)
            TextDelete(d);
        else if (d->m_nKind == SOBJ_PASTE)
            UndoPaste(d, flags);
        break;
    case OP_UPDATE:
        if (d->m_nKind == SOBJ_UPDATE || d->m_nKind == SOBJ_MOVE)
            ApplyChanges(d, true, flags);
        else if (d->m_nKind == SOBJ_TEXT)
            TextUpdate(d);
        break;
    case OP_DELETE:
        if (d->m_nKind == SOBJ_PLUGIN)
            ReCreatePlugin(d->m_Plugin, true, flags);
        else if (d->m_nKind == SOBJ_LINES)
            AddLines(d, true, flags);
        else if (d->m_nKind == SOBJ_TEXT)
            TextAdd(d);
        break;
    case OP_STATE:
        if (d->m_nKind == SOBJ_UPDATE)
            SwapStates(d, true, flags);
        break;
    }
}

void CUnRedo::RedoEdit(CUndoObj* pEdit, SStepFlags& flags)
{
    SOBJ_DATA* d = pEdit->m_pData;
    switch (pEdit->m_op)
    {
    case OP_ADD:
        // A redone addition keeps the name and flags that the load gives; only an undone deletion
        // takes them from the record.
        if (d->m_nKind == SOBJ_PLUGIN)
            ReCreatePlugin(d->m_Plugin, false, flags);
        else if (d->m_nKind == SOBJ_LINES)
            AddLines(d, false, flags);
        else if (d->m_nKind == SOBJ_TEXT)
            TextAdd(d);
        else if (d->m_nKind == SOBJ_PASTE)
            RedoPaste(d, flags);
        break;
    case OP_UPDATE:
        if (d->m_nKind == SOBJ_UPDATE || d->m_nKind == SOBJ_MOVE)
            ApplyChanges(d, false, flags);
        else if (d->m_nKind == SOBJ_TEXT)
            TextUpdate(d);
        break;
    case OP_DELETE:
        if (d->m_nKind == SOBJ_PLUGIN)
            RedoDeletePlugin(d, flags);
        else if (d->m_nKind == SOBJ_LINES)
        {
            // bLinesRemoved matters together with bPluginRemoved: Result turns the pair into
            // RESULT_FULL on redo.
            if (RemoveLines(d->m_LineList, false))
                flags.bChanged = flags.bLinesRemoved = true;
        }
        else if (d->m_nKind == SOBJ_TEXT)
            TextDelete(d);
        break;
    case OP_STATE:
        if (d->m_nKind == SOBJ_UPDATE)
            SwapStates(d, false, flags);
        break;
    }
}

// --- plug-ins -----------------------------------------------------------------------------------

CSmpEffect* CUnRedo::LoadPlugin(const char* pszPath)
{
    const SUnRedoEngineCalls* c = s_pEngineCalls;
    if (m_pEngine == nullptr || c == nullptr || c->pfnLoadPlugin == nullptr)
        return nullptr;
    return c->pfnLoadPlugin(m_pEngine, pszPath);
}

bool CUnRedo::IsInOrder(int nID) const
{
    // Without an order list no node counts as in order, so callers test m_pOrderList before they
    // read a false answer as a missing node.
    return m_pOrderList != nullptr && m_pOrderList->GetObjByID(nID) != nullptr;
}

// The hardware graph's order keeps node pointers until the next relink; a removed node leaves it
// at once, so that nothing reads a deleted node through it meanwhile.
void CUnRedo::RemovePlugin(int nID)
{
    const int nIndex = m_pPlugInList->GetIndexById(nID);
    if (nIndex < 0)
        return;
    CSmpEffect* pNode = m_pPlugInList->GetAt(nIndex);
    // Counting down keeps the indexes still to be visited valid after a removal, and entries that
    // repeat the node go as well.
    if (m_pOrderList != nullptr)
        for (int i = (int)m_pOrderList->GetCount() - 1; i >= 0; --i)
            if (m_pOrderList->GetAt(i) == pNode)
                m_pOrderList->RemoveAt(i);
    m_pPlugInList->RemoveAt(nIndex);
}

// Loads the recorded library again and gives the new node the recorded identity, position and
// parameters, and (when bTakeRecordState) the recorded name and flags; then its links at both
// ends. Null when the load did not add exactly one node.
CSmpEffect* CUnRedo::ReCreatePlugin(const SPlugin& plugin, bool bTakeRecordState, SStepFlags& flags)
{
    const int nBefore = m_pPlugInList->GetCount();
    LoadPlugin(plugin.m_szPath);
    if (m_pPlugInList->GetCount() != nBefore + 1)
        return nullptr;
    // The load appends, so the new node sits at the old count: with 4 nodes before and 5 after, it
    // is at index 4.
    CSmpEffect* pNode = m_pPlugInList->GetAt(nBefore);
    // The ID must be set before the links are added below, because AddLine finds both nodes by ID.
    pNode->m_nPlugInID = plugin.m_nPlugInID;
    pNode->m_x = plugin.m_x;
    pNode->m_y = plugin.m_y;
    if (bTakeRecordState)
    {
        // The size is that of the node's buffer, so the recorded name must be at least as large.
        // The terminator covers a record that fills it completely.
        memcpy(pNode->m_szName, plugin.m_szName, sizeof(pNode->m_szName));
        pNode->m_szName[sizeof(pNode->m_szName) - 1] = 0;
        const bool bLoadedConnected = !pNode->m_bDisconnected;
        pNode->m_bDisconnected = plugin.m_bDisconnect;
        pNode->m_bBypass = plugin.m_bBypass;
        pNode->m_bMute = plugin.m_bMute;
        // Resources are rebooked only when the loaded and the recorded connection state differ. A
        // node that loaded connected but was recorded as disconnected gives its booking back;
        // equal states leave the count alone.
        if (bLoadedConnected && pNode->m_bDisconnected)
            pNode->CalcDataCount(false);
        else if (!bLoadedConnected && !pNode->m_bDisconnected)
        {
            // The load left it out because it did not fit: it may connect only with its
            // resources booked.
            if (pNode->IsOutOfRamIfCaclThis())
                pNode->m_bDisconnected = 1;
            else
                pNode->CalcDataCount(true);
        }
    }
    SPlugin::SetParameters(pNode, plugin.m_ValueList);
    flags.bRecreated = true;
    // A link whose other node does not exist yet is skipped here. It can still be added by a later
    // edit of the step, for example when that node is re-created with its own links.
    for (int i = 0; i < (int)plugin.m_LineList.GetCount(); ++i)
        if (AddLine(plugin.m_LineList[i]))
            flags.bFull = true;
    return pNode;
}

void CUnRedo::RedoDeletePlugin(SOBJ_DATA* pData, SStepFlags& flags)
{
    const SPlugin& plugin = pData->m_Plugin;
    if (m_pPlugInList->GetPlugInByID(plugin.m_nPlugInID) == nullptr)
        return;
    // The hardware graph is relinked fully when the node ran on the DSP or a cut link's end is
    // not in the processing order.
    bool bFull = m_pOrderList != nullptr && (m_pOrderList->IsEmpty() || IsInOrder(plugin.m_nPlugInID));
    // The links are cut while the node is still in the graph and the order, so RemoveLine finds
    // both ends and the order test sees the node itself.
    for (int i = (int)plugin.m_LineList.GetCount() - 1; i >= 0; --i)
    {
        const SLINE& line = plugin.m_LineList[i];
        if (RemoveLine(line, true) > 0 && m_pOrderList != nullptr &&
            (!IsInOrder(line.nID) || !IsInOrder(line.nPeerID)))
            bFull = true;
    }
    RemovePlugin(plugin.m_nPlugInID);
    flags.bPluginRemoved = true;
    if (bFull)
        flags.bFull = true;
}

void CUnRedo::UndoPaste(SOBJ_DATA* pData, SStepFlags& flags)
{
    // BeginEdit and EndEdit must stay paired; keep any early return outside them, as RedoPaste
    // does with its ID check.
    m_pPlugInList->BeginEdit();
    for (int i = 0; i < (int)pData->m_PluginList.GetCount(); ++i)
    {
        const int nID = pData->m_PluginList[i].m_nPlugInID;
        if (IsInOrder(nID))
            flags.bFull = true;
        RemovePlugin(nID);
    }
    m_pPlugInList->EndEdit();
}

void CUnRedo::RedoPaste(SOBJ_DATA* pData, SStepFlags& flags)
{
    const CSPluginList& plugins = pData->m_PluginList;
    // Pasted plug-ins are filed by ID; an ID outside the table (a damaged record) refuses the
    // whole paste rather than a part of it.
    for (int i = 0; i < (int)plugins.GetCount(); ++i)
        if (plugins[i].m_nPlugInID < 0 || plugins[i].m_nPlugInID >= PASTE_TABLE_SIZE)
            return;
    // Indexed by plug-in ID; an entry stays null when its load failed. The second loop starts only
    // after the loaded nodes have their IDs.
    std::vector<CSmpEffect*> table(PASTE_TABLE_SIZE, nullptr);
    m_pPlugInList->BeginEdit();
    for (int i = 0; i < (int)plugins.GetCount(); ++i)
    {
        CSmpEffect* pNode = LoadPlugin(plugins[i].m_szPath);
        if (pNode == nullptr)
            continue;
        pNode->m_nPlugInID = plugins[i].m_nPlugInID;
        table[plugins[i].m_nPlugInID] = pNode;
    }
    for (int i = 0; i < (int)plugins.GetCount(); ++i)
    {
        // RestoreData is called on a copy, because the step's own list is read through a const
        // reference.
        SPlugin plugin = plugins[i];
        plugin.RestoreData(table[plugin.m_nPlugInID]);
    }
    m_pPlugInList->EndEdit();
    flags.bFull = true;
}

// Moves, renames and parameter values: the old values for undo, the new ones for redo.
void CUnRedo::ApplyChanges(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags)
{
    for (int i = 0; i < (int)pData->m_PluginUpdateList.GetCount(); ++i)
    {
        // Unlike SwapStates, this leaves the record unchanged and picks the old or new side by
        // direction. An entry is treated as one thing only: a move first, then a rename, otherwise
        // parameter values.
        const SPluginUpdate& ch = pData->m_PluginUpdateList[i];
        CSmpEffect* pNode = m_pPlugInList->GetPlugInByID(ch.m_nPlugInID);
        if (pNode == nullptr)
            continue;
        if (ch.IsMove())
        {
            pNode->m_x = bUndo ? ch.m_nOldX : ch.m_nNewX;
            pNode->m_y = bUndo ? ch.m_nOldY : ch.m_nNewY;
            // A move inside a SOBJ_UPDATE record still shifts the node but does not set bMoved.
            if (pData->m_nKind == SOBJ_MOVE)
                flags.bMoved = true;
        }
        else if (pData->m_nKind == SOBJ_MOVE)
            continue;
        else if (ch.m_bNameChanged)
        {
            memcpy(pNode->m_szName, bUndo ? ch.m_szOldName : ch.m_szNewName, sizeof(pNode->m_szName));
            pNode->m_szName[sizeof(pNode->m_szName) - 1] = 0;
        }
        else
        {
            SPlugin::SetParameters(pNode, bUndo ? ch.m_OldValues : ch.m_NewValues);
            flags.bChanged = true;
        }
    }
}

// Each application puts the first triple on the node and keeps the node's resulting flags as the
// second, so the record always holds the state to go to first.
void CUnRedo::SwapStates(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags)
{
    for (int i = 0; i < (int)pData->m_PluginUpdateList.GetCount(); ++i)
    {
        SPluginUpdate& ch = pData->m_PluginUpdateList[i];
        CSmpEffect* pNode = m_pPlugInList->GetPlugInByID(ch.m_nPlugInID);
        if (pNode == nullptr)
            continue;
        // Saved before the record overwrites it, for the comparison that decides about
        // CalcDataCount.
        const int bWasDisconnected = pNode->m_bDisconnected;
        pNode->m_bDisconnected = ch.m_nOldDisconnect;
        pNode->m_bMute = ch.m_nOldMute;
        pNode->m_bBypass = ch.m_nOldBypass;
        if (pNode->m_nKind == 1)
        {
            // A disconnected node of this kind is neither muted nor bypassed, and mute wins over
            // bypass: connected with both set ends as mute 1, bypass 0.
            if (pNode->m_bDisconnected)
                pNode->m_bMute = pNode->m_bBypass = 0;
            else if (pNode->m_bMute && pNode->m_bBypass)
                pNode->m_bBypass = 0;
            // Compared as truth values, so resources are booked or released only on a real change
            // of connection, never twice.
            if ((bWasDisconnected != 0) != (pNode->m_bDisconnected != 0))
            {
                pNode->CalcDataCount(!pNode->m_bDisconnected);
                if (bUndo && !pNode->m_bDisconnected)
                    flags.bReconnected = true;
            }
        }
        // With old mute 0 and new mute 1, undo puts 0 on the node and leaves the record as old 1,
        // new 0; redo then puts 1 and restores the first order. The values kept are the node's
        // after the adjustment above, not the raw recorded ones.
        ch.m_nOldBypass = ch.m_nNewBypass;
        ch.m_nOldDisconnect = ch.m_nNewDisconnect;
        ch.m_nOldMute = ch.m_nNewMute;
        ch.m_nNewBypass = pNode->m_bBypass;
        ch.m_nNewDisconnect = pNode->m_bDisconnected;
        ch.m_nNewMute = pNode->m_bMute;
        flags.bChanged = true;
    }
}

// --- lines --------------------------------------------------------------------------------------

bool CUnRedo::AddLine(const SLINE& line)
{
    CSmpEffect* pOwn = m_pPlugInList->GetPlugInByID(line.nID);
    CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(line.nPeerID);
    // Both nodes are checked before either is changed, so a link is never added at one end only.
    if (pOwn == nullptr || pPeer == nullptr || !IsValidDirection(line.nDirection))
        return false;
    AddEndOnce(pOwn, OwnEnd(line));
    AddEndOnce(pPeer, PeerEnd(line));
    // True also when both ends were already there; it tells that the link exists, not that it is
    // new.
    return true;
}

int CUnRedo::RemoveLine(const SLINE& line, bool bEveryMatch)
{
    if (!IsValidDirection(line.nDirection))
        return 0;
    // A missing node counts as 0 and the other end is still removed. An ordinary link with one
    // entry at each end gives 2.
    return RemoveEnd(m_pPlugInList->GetPlugInByID(line.nID), OwnEnd(line), bEveryMatch) +
           RemoveEnd(m_pPlugInList->GetPlugInByID(line.nPeerID), PeerEnd(line), bEveryMatch);
}

bool CUnRedo::RemoveLines(const CLineList& lines, bool bEveryMatch)
{
    bool bRemoved = false;
    for (int i = (int)lines.GetCount() - 1; i >= 0; --i)
        if (RemoveLine(lines[i], bEveryMatch) > 0)
            bRemoved = true;
    return bRemoved;
}

bool CUnRedo::LinkCompletesPath(const SLINE& line)
{
    CSmpEffect* pOwn = m_pPlugInList->GetPlugInByID(line.nID);
    CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(line.nPeerID);
    // Direction 0 runs from the line's own node to the peer, direction 1 the other way. The link
    // completes a path when the upstream node finds an input and the downstream node an output.
    // Both nodes must exist, which AddLines ensures by calling AddLine first.
    CSmpEffect* pUp = line.nDirection == 0 ? pOwn : pPeer;
    CSmpEffect* pDown = line.nDirection == 0 ? pPeer : pOwn;
    return m_pPlugInList->CanFindInput(pUp) && m_pPlugInList->CanFindOutput(pDown);
}

void CUnRedo::AddLines(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags)
{
    const CLineList& lines = pData->m_LineList;
    for (int i = 0; i < (int)lines.GetCount(); ++i)
    {
        const SLINE& line = lines[i];
        if (!AddLine(line))
            continue;
        flags.bChanged = true;
        const bool bEndMissing = m_pOrderList != nullptr && (!IsInOrder(line.nID) || !IsInOrder(line.nPeerID));
        if (bUndo)
        {
            // Undo asks for a full relink more readily than redo: a node re-created or reconnected
            // earlier in the step, or an empty order, is enough. Redo needs a missing end on a
            // link that completes a path, and skips that search once bFull is set.
            if (flags.bRecreated || flags.bReconnected || (m_pOrderList != nullptr && m_pOrderList->IsEmpty()) ||
                bEndMissing)
                flags.bFull = true;
        }
        else if (!flags.bFull && bEndMissing && LinkCompletesPath(line))
            flags.bFull = true;
    }
}

// --- text notes ---------------------------------------------------------------------------------

void CUnRedo::TextAdd(SOBJ_DATA* pData)
{
    if (m_pTextList == nullptr)
        return;
    // The notes keep their recorded IDs, which is how TextDelete finds them again.
    for (int i = 0; i < (int)pData->m_TextObjList.GetCount(); ++i)
        m_pTextList->Add(pData->m_TextObjList[i]);
}

void CUnRedo::TextDelete(SOBJ_DATA* pData)
{
    if (m_pTextList == nullptr)
        return;
    for (int i = 0; i < (int)pData->m_TextObjList.GetCount(); ++i)
        m_pTextList->DeleteByID(pData->m_TextObjList[i].nID);
}

void CUnRedo::TextUpdate(SOBJ_DATA* pData)
{
    if (m_pTextList == nullptr)
        return;
    for (int i = 0; i < (int)pData->m_TextUpdateList.GetCount(); ++i)
    {
        text_update_obj& ch = pData->m_TextUpdateList[i];
        // Undo and redo both call this method, and the swap alone gives the direction: with first
        // A and second B, undo writes A and leaves B, A, so redo writes B. A note no longer in the
        // list is ignored by UpdateByID, but the record is still swapped and stays in step with
        // the history.
        m_pTextList->UpdateByID(ch.nID, ch.first);
        const text_obj first = ch.first;
        ch.first = ch.second;
        ch.second = first;
    }
}
