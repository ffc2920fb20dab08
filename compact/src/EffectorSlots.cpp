/*
 * Holds the effect nodes of the open project by slot number and gives bounds-checked access to
 * their parameters. Open loads a project and empties the slots; the engine class then walks Graph
 * and calls Bind for the nodes it recognises. Bind can also capture a node's values as loaded,
 * which Restore later writes back. Effect parameters go through a table row that converts the
 * caller's value into the plug-in's units and back.
 */
#include "EffectorSlots.h"
#include <PathChecks.h>

#include <Sonafer.h>
#include <SonaferDealEntry.h>
#include <shlwapi.h>

#include "ICplShell.h"

namespace
{
const wchar_t* const kModeFiles[IEffector::MODE_COUNT] = {L"music", L"sing", L"mc", L"chat"};
// Mode 1 is named after its project file.
const wchar_t* const kModeNames[IEffector::MODE_COUNT] = {L"音乐模式", L"唱歌模式", L"喊麦模式", L"聊天模式"};
// The slots the restore button puts back: the mixer and the effects, not the four gains.
const int kRestoredSlots[] = {0, 5, 6, 7, 8, 9, 10, 11};

// File name without its last extension: "demo.v2.hpj" gives "demo.v2". A name whose only dot comes
// first is kept whole, so the title does not become empty.
CStringW TitleOf(LPCWSTR pszPath)
{
    CStringW title = PathFindFileNameW(pszPath);
    const int nDot = title.ReverseFind(L'.');
    return nDot > 0 ? title.Left(nDot) : title;
}
} // namespace

CEffectorSlots::CEffectorSlots(ICplShell* pShell, int nEngine, LPCWSTR pszDefFolder, LPCWSTR pszExtension)
    : m_nMode(IEffector::MODE_NONE), m_pShell(pShell), m_nEngine(nEngine), m_pszDefFolder(pszDefFolder),
      m_pszExtension(pszExtension)
{
    Clear();
    m_strSingPath = DefaultPath(IEffector::MODE_SING);
}

// For the sing mode of a side with folder KXDef and extension .hpj this gives
// <root>\SimplifiedEffect\KXDef\sing.hpj. Without a shell, or for a mode out of range, the path is
// empty.
CStringW CEffectorSlots::DefaultPath(int nMode) const
{
    CStringW path;
    if (m_pShell != nullptr && nMode >= 0 && nMode < IEffector::MODE_COUNT)
        path.Format(L"%s\\SimplifiedEffect\\%s\\%s%s", m_pShell->GetLibraryRoot(), m_pszDefFolder, kModeFiles[nMode],
                    m_pszExtension);
    return path;
}

// Only remembers the path, and opens nothing; Open uses it when sing mode is requested with a null
// path.
int CEffectorSlots::SetSingProject(int nMode, LPCWSTR pszPath)
{
    if (nMode != IEffector::MODE_SING || pszPath == nullptr || !FileExists(pszPath))
        return 0;
    m_strSingPath = pszPath;
    return 1;
}

int CEffectorSlots::Open(int nMode, LPCWSTR pszPath, bool bEmptyPathFirst)
{
    if (nMode < 0 || nMode >= IEffector::MODE_COUNT || m_pShell == nullptr)
        return 0;
    const bool bSing = nMode == IEffector::MODE_SING;
    // The path is copied here, so a pszPath that points into m_strProjectPath survives the Empty
    // below. Modes other than sing ignore pszPath and use their default file.
    const CStringW path = !bSing ? DefaultPath(nMode) : pszPath != nullptr ? CStringW(pszPath) : m_strSingPath;
    if (!FileExists(path))
        return 0;
    // The checks above leave the current project untouched on failure. From here on the old node
    // pointers are dropped before the shell opens another project, and a failed open leaves no
    // mode and no bound slots. bEmptyPathFirst decides whether the former project path is lost as
    // well.
    Clear();
    m_nMode = IEffector::MODE_NONE;
    m_strModeName.Empty();
    if (bEmptyPathFirst)
        m_strProjectPath.Empty();
    if (m_pShell->OpenProjectByExtension(path) == 0)
        return 0;
    m_nMode = nMode;
    m_strProjectPath = path;
    if (bSing)
        m_strSingPath = path;
    // Has to follow the assignments above, because TakeName reads both m_strSingPath and
    // m_strProjectPath.
    TakeName(nMode, bSing ? pszPath : nullptr);
    return 1;
}

void CEffectorSlots::TakeName(int nMode, LPCWSTR pszGivenPath)
{
    // The fixed sing title is used only when no path was given and the remembered one is the
    // default, compared without case. The default file passed explicitly is titled after its file
    // name, "sing".
    const bool bDefaultSing = pszGivenPath == nullptr && m_strSingPath.CompareNoCase(DefaultPath(nMode)) == 0;
    m_strModeName = nMode != IEffector::MODE_SING || bDefaultSing ? CStringW(kModeNames[nMode]) : TitleOf(m_strProjectPath);
}

CPlugInList* CEffectorSlots::Graph() const
{
    SonaferDealEntry* pEngine = m_pShell != nullptr ? m_pShell->GetEngine(m_nEngine) : nullptr;
    return pEngine != nullptr ? pEngine->m_pPlugInList : nullptr;
}

// The captured parameter values stay in their array, but a count of 0 keeps them from being read.
void CEffectorSlots::Clear()
{
    for (int i = 0; i < IEffector::SLOT_COUNT; ++i)
    {
        m_pSlots[i] = nullptr;
        m_nCapturedCount[i] = 0;
        m_bCapturedBypass[i] = m_bCapturedMute[i] = m_bCapturedDisconnect[i] = 0;
    }
}

void CEffectorSlots::Bind(int nSlot, CSmpEffect* pNode, bool bCapture)
{
    if (nSlot < 0 || nSlot >= IEffector::SLOT_COUNT)
        return;
    m_pSlots[nSlot] = pNode;
    m_nCapturedCount[nSlot] = 0;
    if (!bCapture || pNode == nullptr)
        return;
    const int nParams = pNode->m_pEffect != nullptr ? pNode->m_pEffect->numParams : 0;
    // Clamped to 0..CAPTURED_PARAMS. Parameters beyond that limit are not captured, so Restore
    // leaves them as they are.
    const int nCount = nParams < IEffector::CAPTURED_PARAMS ? (nParams > 0 ? nParams : 0) : IEffector::CAPTURED_PARAMS;
    for (int i = 0; i < nCount; ++i)
        m_fCaptured[nSlot][i] = pNode->EffGetParameter(i);
    m_nCapturedCount[nSlot] = nCount;
    m_bCapturedBypass[nSlot] = pNode->m_bBypass;
    m_bCapturedMute[nSlot] = pNode->m_bMute;
    m_bCapturedDisconnect[nSlot] = pNode->m_bDisconnected;
}

CSmpEffect* CEffectorSlots::Node(int nSlot) const
{
    return nSlot >= 0 && nSlot < IEffector::SLOT_COUNT ? m_pSlots[nSlot] : nullptr;
}

// Stricter than IsAudible: a disconnected node fails here but still passes there.
bool CEffectorSlots::IsClean(int nSlot) const
{
    const CSmpEffect* p = Node(nSlot);
    return p != nullptr && !p->m_bBypass && !p->m_bMute && !p->m_bDisconnected;
}

bool CEffectorSlots::IsAudible(int nSlot) const
{
    const CSmpEffect* p = Node(nSlot);
    return p != nullptr && !p->m_bBypass && !p->m_bMute;
}

void CEffectorSlots::Restore()
{
    for (int nSlot : kRestoredSlots)
    {
        CSmpEffect* p = m_pSlots[nSlot];
        if (p == nullptr || p->m_pEffect == nullptr)
            continue;
        // The count captured at load is the plug-in's own, so no index lies outside it.
        for (int i = 0; i < m_nCapturedCount[nSlot] && HasParam(p, i); ++i)
            p->EffSetParameter(i, m_fCaptured[nSlot][i]);
        p->m_bDisconnected = m_bCapturedDisconnect[nSlot];
        p->m_bMute = m_bCapturedMute[nSlot];
        p->m_bBypass = m_bCapturedBypass[nSlot];
    }
}

bool CEffectorSlots::HasParam(const CSmpEffect* pNode, int nIndex)
{
    return pNode != nullptr && pNode->m_pEffect != nullptr && nIndex >= 0 && nIndex < pNode->m_pEffect->numParams;
}

// All or nothing: every index is checked before the first write, so a bad second index does not
// leave the first value changed. HasParam also rejects a null node, which is why p can be used in
// the second loop. With a count of 0 the result only tells whether the slot is bound.
bool CEffectorSlots::SetParams(int nSlot, const SParamValue* pValues, int nCount)
{
    CSmpEffect* p = Node(nSlot);
    for (int i = 0; i < nCount; ++i)
        if (!HasParam(p, pValues[i].nIndex))
            return false;
    for (int i = 0; i < nCount; ++i)
        p->EffSetParameter(pValues[i].nIndex, pValues[i].fValue);
    return p != nullptr;
}

bool CEffectorSlots::SetParam(int nSlot, int nIndex, float fValue)
{
    const SParamValue value = {nIndex, fValue};
    return SetParams(nSlot, &value, 1);
}

// On failure *pValue is left as the caller set it.
bool CEffectorSlots::GetParam(int nSlot, int nIndex, float* pValue) const
{
    CSmpEffect* p = Node(nSlot);
    if (!HasParam(p, nIndex))
        return false;
    *pValue = p->EffGetParameter(nIndex);
    return true;
}

// An exact float comparison, meant for switch values; a plug-in that stores a rounded value would
// not match.
bool CEffectorSlots::ParamIs(int nSlot, int nIndex, float fValue) const
{
    float f = 0.0f;
    return GetParam(nSlot, nIndex, &f) && f == fValue;
}

// A negative slot in the table marks a type this side has no effect for; callers then get null, as
// for a type out of range.
const SEffectParamRow* CEffectorSlots::Row(const SEffectParamRow* pTable, int nType)
{
    if (nType < 0 || nType >= IEffector::PARAM_TYPE_COUNT || pTable[nType].nSlot < 0)
        return nullptr;
    return &pTable[nType];
}

int CEffectorSlots::IsParamActive(const SEffectParamRow* pTable, int nType) const
{
    const SEffectParamRow* pRow = Row(pTable, nType);
    return pRow != nullptr && m_nMode != 0 && IsClean(pRow->nSlot) ? 1 : 0;
}

int CEffectorSlots::SetEffectParam(const SEffectParamRow* pTable, int nType, float x)
{
    const SEffectParamRow* pRow = Row(pTable, nType);
    if (pRow == nullptr)
        return 0;
    // Room for two writes, so a row's nWrites must not exceed 2. For the row {9, 2, {{2, 60, 0},
    // {3, -60, 60}}} and x = 0.25, parameter 2 becomes 15 and parameter 3 becomes 45: one value
    // drives two parameters in opposite directions.
    SParamValue values[2];
    for (int i = 0; i < pRow->nWrites; ++i)
        values[i] = {pRow->Writes[i].nIndex, x * pRow->Writes[i].fScale + pRow->Writes[i].fOffset};
    return SetParams(pRow->nSlot, values, pRow->nWrites) ? 1 : 0;
}

// Inverts the first write only, as the others derive from the same value: 15 with scale 60 and
// offset 0 reads back as 0.25. The first scale of a row must therefore not be 0.
int CEffectorSlots::GetEffectParam(const SEffectParamRow* pTable, int nType, float* pValue) const
{
    const SEffectParamRow* pRow = Row(pTable, nType);
    float p = 0.0f;
    if (pRow == nullptr || pValue == nullptr || !GetParam(pRow->nSlot, pRow->Writes[0].nIndex, &p))
        return 0;
    *pValue = (p - pRow->Writes[0].fOffset) / pRow->Writes[0].fScale;
    return 1;
}
