#include "DrawPlugIn.h"
#include "PluginWindowKit.h"
#include <Sonafer.h>
#include "EngineEdit.h"
#include "GraphHelpers.h"

CDrawPlugIn::CDrawPlugIn() {}

CDrawPlugIn::~CDrawPlugIn() {}

// One attempt per drag: m_bLoaded stays set when the load fails. A path whose ANSI form does not
// fit the engine's buffer is refused rather than cut to another file's name.
void CDrawPlugIn::LoadNewEffect()
{
    m_bLoaded = 1;
    char szPath[PATH_BYTES] = {};
    if (m_pDealEntry == nullptr || !GraphKit::ToAnsiWhole(m_strPlugInPath, szPath, sizeof(szPath)))
        return;
    CSmpEffect* pEffect = nullptr;
    {
        CDealSpectrumGraph::CDrawLock drawing(m_pDealEntry);
        pEffect = m_pDealEntry->LoadPlugin(szPath);
    }
    if (pEffect == nullptr)
        return;
    TakeNewEffect(*pEffect);
    if (!m_strPlugInName.IsEmpty())
    {
        GraphKit::ToAnsi(m_strPlugInName, pEffect->m_szName, sizeof(pEffect->m_szName));
        m_strPlugInName.Empty();
    }
}

// By identity: the graph may have changed since the load, and an effect that left it meanwhile
// is not this box's to unload.
void CDrawPlugIn::RemoveEffect(CSmpEffect* pEffect)
{
    CEngineEdit edit(m_pDealEntry);
    if (!edit.CanEdit())
        return;
    const int nIndex = GraphKit::IndexOf(*m_pPlugInList, pEffect);
    if (nIndex >= 0)
        m_pPlugInList->RemoveAt(nIndex);
}

void CDrawPlugIn::DeleteObj()
{
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_pSelObjList->GetCount() || (*m_pSelObjList)[i].m_nType != CSelObj::TYPE_EFFECT)
            continue;
        DeleteVst((*m_pSelObjList)[i].m_nPlugInID);
        m_pSelObjList->RemoveAt(i);
    }
}

void CDrawPlugIn::DeleteVst(int nID)
{
    CSmpEffect* pEffect = nID < CSmpEffect::ASIO_INPUT_ID ? m_pPlugInList->GetPlugInByID(nID) : nullptr;
    if (pEffect == nullptr)
        return;
    CPluginWindowKit::CloseWindowOf(*pEffect);
    AddUnRedoData(nID);
    RemoveLinksTo(*pEffect);
    m_pPlugInList->RemoveAt(GraphKit::IndexOf(*m_pPlugInList, pEffect));
}

COLORREF CDrawPlugIn::TitleColor(const CSmpEffect&) const
{
    return (COLORREF)CSettingConfig::m_ConfigData.m_ColorPlugFont;
}

HFONT CDrawPlugIn::CreateTitleFont(double dZoom) const
{
    return GraphKit::ZoomedFont(GraphKit::kTitleFace, (int)(dZoom * 13 + 0.5), (int)(dZoom * 7 + 0.5));
}

HFONT CDrawPlugIn::CreateBodyFont(double dZoom) const
{
    return GraphKit::ZoomedFont(L"Arial", (int)(dZoom * 14), (int)(dZoom * 8));
}

CPoint CDrawPlugIn::BodyTextPoint(const CSmpEffect&, int nRight, int nBottom) const
{
    return CPoint(nRight - 43, nBottom - 15);
}
