/*
 * Copies the selected effects into the facade's copy list and later turns that list into new
 * effects with IDs of their own. A paste works in two passes: LoadCopies first makes the effects,
 * then the loop in OnEditPaste fills, selects and links them one by one. The vector that
 * LoadCopies returns joins the passes, as it leads from a copy's old ID to its new effect. A paste
 * does not empty the copy list, so the same copies can be pasted again.
 */
#include "GraphClipboard.h"
#include "GraphFacade.h"
#include "GraphEditorHooks.h"
#include "GraphHelpers.h"

CGraphClipboard::CGraphClipboard(CGraphFacade& facade, IGraphEditorHooks& hooks) : m_Facade(facade), m_Hooks(hooks) {}

// Links to the ASIO nodes are not copied: a paste makes effects, never nodes.
void CGraphClipboard::OnEditCopy()
{
    CGraphFacade& f = m_Facade;
    bool bFirst = true;
    for (int i = 0; i < f.Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = f.SelectedEffect(i);
        if (pEffect == nullptr || pEffect->m_pEffect == nullptr || pEffect->m_nPlugInID >= CGraphFacade::COPY_ID_LIMIT)
            continue;
        // The old copies go only once an effect to copy is found, so a copy with nothing but links
        // or ASIO nodes selected keeps the previous ones.
        if (bFirst)
        {
            f.m_CopyList.RemoveAll();
            memset(f.m_CopyIdMap, 0, sizeof(f.m_CopyIdMap));
            bFirst = false;
        }
        SPlugin copy;
        copy.CopyPlugin(pEffect);
        // Only the links among the copied effects go along.
        for (int j = (int)copy.m_LineList.GetCount() - 1; j >= 0; --j)
        {
            const int nPeerID = copy.m_LineList[j].nPeerID;
            if (GraphKit::IsAsioNode(nPeerID) || !f.IsVstInSelectList(nPeerID))
                copy.m_LineList.RemoveAt(j);
        }
        f.m_CopyList.Add(copy);
    }
}

std::vector<CSmpEffect*> CGraphClipboard::LoadCopies()
{
    CGraphFacade& f = m_Facade;
    std::vector<CSmpEffect*> pasted(CGraphFacade::COPY_ID_LIMIT, nullptr);
    for (int i = 0; i < (int)f.m_CopyList.GetCount(); ++i)
    {
        const SPlugin& copy = f.m_CopyList[i];
        if (copy.m_nPlugInID < 0 || copy.m_nPlugInID >= CGraphFacade::COPY_ID_LIMIT ||
            m_Hooks.IsLoadRefused(GraphKit::FromAnsi(copy.m_szPath, SPlugin::PATH_SIZE)))
            continue;
        CSmpEffect* pEffect = m_Hooks.LoadEffect(copy.m_szPath);
        if (pEffect == nullptr)
            continue;
        // Say the copy of effect 3 loads as effect 9: slot 3 then points to effect 9, and
        // PasteLinks turns a link to peer 3 into one to peer 9. A slot left null marks a copy that
        // was not pasted.
        pasted[copy.m_nPlugInID] = pEffect;
        f.m_CopyIdMap[copy.m_nPlugInID] = pEffect->m_nPlugInID;
    }
    return pasted;
}

// Links to copies that were not pasted, or from or to a disconnected effect, are not made.
void CGraphClipboard::PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted)
{
    for (int j = 0; !effect.m_bDisconnected && j < (int)copy.m_LineList.GetCount(); ++j)
    {
        const SLINE& line = copy.m_LineList[j];
        CSmpEffect* pPeer = line.nPeerID >= 0 && line.nPeerID < CGraphFacade::COPY_ID_LIMIT ? pasted[line.nPeerID] : nullptr;
        if (pPeer != nullptr && !pPeer->m_bDisconnected)
            effect.m_ChannelList.Add(SChannelAttr(line.nDirection, line.nPin, pPeer->m_nPlugInID, line.nPeerPin));
    }
}

void CGraphClipboard::OnEditPaste()
{
    CGraphFacade& f = m_Facade;
    memset(f.m_CopyIdMap, 0, sizeof(f.m_CopyIdMap));
    const int nCopies = (int)f.m_CopyList.GetCount();
    // With 3 copies, the list may hold at most COPY_ID_LIMIT - 4 effects beforehand.
    if (nCopies == 0 || nCopies + f.m_pPlugInList->GetCount() > CGraphFacade::COPY_ID_LIMIT - 1 || f.m_pDealEntry == nullptr)
        return;
    bool bSource = false, bSink = false;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_PASTE;
    {
        // All or nothing, as delete: copies pasted unlinked while the links cannot change would
        // be a half-done paste.
        const std::unique_ptr<IGraphEditorHooks::CLinkEdit> edit = m_Hooks.OpenLinkEdit();
        // This must come before the selection, the plug-in list and the undo state are touched, as
        // the return undoes nothing.
        if (!edit->CanEdit())
        {
            m_Hooks.TellLinksBusy();
            return;
        }
        f.Selection().CancleSelect();
        f.m_pPlugInList->BeginEdit();
        // This and BeginEdit are closed again after the loop, so a return in between would leave
        // both open.
        f.m_pUnRedo->SetSameDo(1);
        // Every copy is loaded before the first link is made, because a link may name a copy
        // further down the list.
        const std::vector<CSmpEffect*> pasted = LoadCopies();
        for (int i = 0; i < nCopies; ++i)
        {
            SPlugin copy = f.m_CopyList[i];
            CSmpEffect* pEffect = copy.m_nPlugInID >= 0 && copy.m_nPlugInID < CGraphFacade::COPY_ID_LIMIT ? pasted[copy.m_nPlugInID] : nullptr;
            if (pEffect == nullptr)
                continue;
            copy.PasteData(pEffect);
            f.Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            PasteLinks(*pEffect, copy, pasted);
            const int nIn = (int)pEffect->m_InputPins.GetCount(), nOut = (int)pEffect->m_OutputPins.GetCount();
            bSource = bSource || (nIn == 0 && nOut > 0);
            bSink = bSink || (nIn > 0 && nOut == 0);
            // Taken after PasteLinks, so the undo record holds the new ID and the new links.
            SPlugin undo;
            undo.CopyPlugin(pEffect);
            record.m_PluginList.Add(undo);
        }
    }
    if (record.m_PluginList.GetCount() > 0)
        f.m_pUnRedo->Add(&record, OP_ADD);
    f.m_pUnRedo->SetSameDo(0);
    f.m_pPlugInList->EndEdit();
    if (bSource && bSink)
        m_Hooks.AfterSourceAndSinkPasted();
    f.Refresh();
}
