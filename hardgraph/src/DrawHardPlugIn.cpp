/*
 * Loads plug-ins dragged onto the hardware canvas and deletes selected ones, keeping the canvas
 * lists and the DSP program in step. LoadNewEffect refuses a second output plug-in, loads the
 * file, and gives a routing effect the card's first route. DeleteObj takes the selection apart
 * through DeleteVst, whose steps depend on their order, and relinks once at the end. The remaining
 * methods choose title colour, fonts and text position.
 */
#include "DrawHardPlugIn.h"
#include "PluginWindowKit.h"
#include <Sonafer.h>
#include <VSTHost.h>
#include <DeviceManager.h>
#include <algorithm>
#include "DspManager.h"
#include "GraphHelpers.h"
#include "HardMessageBox.h"

namespace
{
const int kSecondOutputText = 308;
const wchar_t* const kSingleOutputs[] = {L"kxlt.hdp", L"output.hdp", L"kxlt_old.hdp"};
const int kRoutingIds[] = {273, 274};
const int kRoutingNotifyIndex = 4;
const COLORREF kGreyTitle = RGB(92, 92, 92);

bool IsSingleOutputName(const CString& strLowerName)
{
    return std::any_of(std::begin(kSingleOutputs), std::end(kSingleOutputs),
                       [&](const wchar_t* p) { return strLowerName == p; });
}
} // namespace

CDrawHardPlugIn::CDrawHardPlugIn() : m_bLoading(0) {}

CDrawHardPlugIn::~CDrawHardPlugIn() {}

BOOL CDrawHardPlugIn::IsRefusedSecondOutput(CPlugInList* pList, const CString& strPath)
{
    CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    strName.MakeLower();
    if (!IsSingleOutputName(strName) || pList == nullptr)
        return FALSE;
    // Any of the listed names blocks the others: with output.hdp on the canvas, kxlt.hdp is
    // refused too, and the message names output without its extension.
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr || pEffect->m_nPortKind != 2 || !IsSingleOutputName(GraphKit::FileNameLower(pEffect->m_szPath)))
            continue;
        CString strExisting = GraphKit::FromAnsi(pEffect->m_szPath, sizeof(pEffect->m_szPath));
        strExisting = strExisting.Mid(strExisting.ReverseFind(L'\\') + 1);
        const int nDot = strExisting.ReverseFind(L'.');
        if (nDot >= 0)
            strExisting = strExisting.Left(nDot);
        CString strText;
        strText.Format(Text(kSecondOutputText), (const wchar_t*)strExisting);
        CHardMessageBox::Show(nullptr, strText, 0);
        return TRUE;
    }
    return FALSE;
}

void CDrawHardPlugIn::LoadNewEffect()
{
    if (m_bLoading)
        return;
    // A path whose ANSI form does not fit is refused rather than cut to another file's name.
    char szPath[SPlugin::PATH_SIZE] = {};
    if (!GraphKit::ToAnsiWhole(m_strPlugInPath, szPath, sizeof(szPath)))
        return;
    // Set before the second-output check, whose message box lets further mouse messages in; they
    // must not start another load. Each way out from here has to reset it.
    m_bLoading = 1;
    if (IsRefusedSecondOutput(m_pPlugInList, m_strPlugInPath) || m_pDealEntry == nullptr)
    {
        m_bLoading = 0;
        return;
    }
    CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(szPath);
    if (pEffect == nullptr)
    {
        m_bLoading = 0;   // the next move tries again
        return;
    }
    TakeNewEffect(*pEffect);
    if (m_hWnd != nullptr)
        ::SetFocus(m_hWnd);
    if (!m_strPlugInName.IsEmpty())
    {
        GraphKit::ToAnsi(m_strPlugInName, pEffect->m_szName, sizeof(pEffect->m_szName));
        // Emptied after use, so the next load does not inherit the name.
        m_strPlugInName.Empty();
    }
    TakeRoutingDefaults(*pEffect);
    m_bLoaded = 1;
    m_bLoading = 0;
}

// A routing plug-in dropped while a card is connected starts on the card's first named route;
// without a route it keeps its own defaults.
void CDrawHardPlugIn::TakeRoutingDefaults(CSmpEffect& effect)
{
    if (std::find(std::begin(kRoutingIds), std::end(kRoutingIds), effect.m_nUniqueID) == std::end(kRoutingIds))
        return;
    CDeviceManager* pDevice = g_DspManager.m_pDeviceManager;
    if (pDevice == nullptr || !pDevice->IsConnectDevice() || effect.m_nRoutingNameCount <= 0)
        return;
    const SRoutingName& route = effect.m_RoutingNames[0];
    const int8_t values[4] = {route.kind1, route.channel1, route.kind2, route.channel2};
    for (int i = 0; i < 4; ++i)
        effect.EffSetParameter(i + 1, (float)values[i]);
    // Reported once after the four parameters are set, so the receiver does not read a route that
    // is half old.
    if (CVSTHost::fnSetParamNotify != nullptr)
        CVSTHost::fnSetParamNotify(&effect, kRoutingNotifyIndex, 0.0f);
}

void CDrawHardPlugIn::OnPlaced(CSmpEffect& effect)
{
    wchar_t szInfo[REG_INFO_SIZE] = {};
    effect.GetRegInfo(szInfo, REG_INFO_SIZE);
    if (szInfo[0] != 0)
        CHardMessageBox::Show(nullptr, szInfo, 0);
}

// By identity: the graph may have changed since the load.
void CDrawHardPlugIn::RemoveEffect(CSmpEffect* pEffect)
{
    CSmPluginList* pOrder = g_DspManager.GetOrderList();
    // Runs backwards because RemoveAt shifts the later entries down; duplicates go as well.
    if (pOrder != nullptr)
        for (int i = (int)pOrder->GetCount() - 1; i >= 0; --i)
            if (pOrder->GetAt(i) == pEffect)
                pOrder->RemoveAt(i);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (m_pPlugInList->GetAt(i) == pEffect)
        {
            m_pPlugInList->RemoveAt(i);
            return;
        }
}

void CDrawHardPlugIn::DeleteObj()
{
    int nUnlinked = 0;
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        // The index is checked again on each pass, in case the selection shrank during DeleteVst.
        if (i >= m_pSelObjList->GetCount() || (*m_pSelObjList)[i].m_nType != CSelObj::TYPE_EFFECT)
            continue;
        const int nID = (*m_pSelObjList)[i].m_nPlugInID;
        // Adds 1 just for a result of 1; one such effect makes the final relink a full one.
        nUnlinked += DeleteVst(nID) == 1;
        m_pSelObjList->RemoveAt(i);
    }
    g_DspManager.UpdateAfterRemoval(nUnlinked > 0, true);
}

int CDrawHardPlugIn::DeleteVst(int nID)
{
    CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    if (pEffect == nullptr)
        return 0;
    // The window goes first, as its closing still uses the effect. The undo data is taken while
    // the links are in place, and the compiler drops its links before the canvas loses them.
    // RemoveEffect comes last, after the steps that still take the effect.
    CPluginWindowKit::CloseWindowOf(*pEffect);
    AddUnRedoData(nID);
    const int nResult = g_DspManager.DeletePluginConnectLinks(pEffect);
    RemoveLinksTo(*pEffect);
    RemoveEffect(pEffect);
    return nResult;
}

// Grey while NameRoute finds no route for the effect's parameters.
COLORREF CDrawHardPlugIn::TitleColor(const CSmpEffect& effect) const
{
    return effect.m_bRoutingMatched ? (COLORREF)CSettingConfig::m_ConfigData.m_ColorPlugFont : kGreyTitle;
}

HFONT CDrawHardPlugIn::CreateTitleFont(double dZoom) const
{
    return GraphKit::ZoomedFont(GraphKit::kTitleFace, (int)(dZoom * 12), (int)(dZoom * 7));
}

HFONT CDrawHardPlugIn::CreateBodyFont(double dZoom) const
{
    return GraphKit::ZoomedFont(L"Arial", (int)(dZoom * 15), (int)(dZoom * 9));
}

// Centred under the title on boxes wider than the narrowest.
CPoint CDrawHardPlugIn::BodyTextPoint(const CSmpEffect& effect, int nRight, int nBottom) const
{
    // A box 70 wide gives nRight - 41; one 110 wide moves 20 further left, to nRight - 61.
    return CPoint(nRight - (GraphKit::BoxWidth(effect) - 70) / 2 - 41, nBottom - 20);
}
