/*
 * Remembers the state of one graph node and later compares it with the live node, which is how the
 * project notices unsaved changes. AddFromEffect fills a new record from an effect and stores a
 * copy in the caller's array; IsSameAsEffect goes through the effect's values, links, parameters
 * and snapshots and stops at the first difference. ASIO nodes take a shorter path on which
 * position, links and pin count decide. A value that joins the comparison has to be filled, copied
 * by the assignment operator and compared.
 */
#include "BackPluginData.h"
#include <math.h>
#include <string.h>

namespace
{
// Unique IDs whose parameter 1 or whose name the program itself changes (the microphone type and
// its name follow the card; the routing effects name themselves after the card's channels).
const int kUidMic = 275;
const int kUidMic2 = 8012;
const int kUidRoutingA = 273;
const int kUidRoutingB = 274;

// Zeroes the whole buffer and copies at most nSize - 1 characters, so the result is terminated
// even when the source is too long: with 8 bytes, "abcdefghij" becomes "abcdefg" and the zero.
// nSize must be at least 1, or nSize - 1 would wrap.
void CopyText(char* pszOut, size_t nSize, const char* pszIn)
{
    memset(pszOut, 0, nSize);
    memcpy(pszOut, pszIn, strnlen(pszIn, nSize - 1));
}

// IDs from 20000 up count as ASIO nodes; 19999 is still an ordinary effect.
bool IsAsioNode(const CSmpEffect* pEffect)
{
    return pEffect->m_nPlugInID > 19999;
}
} // namespace

// Largest difference at which a live parameter still counts as unchanged: 0.500005 matches a
// stored 0.5, 0.50002 does not.
const float CBackPluginData::PARAM_TOLERANCE = 0.00001f;

CBackPluginData::CBackPluginData()
    : m_nPlugInID(-1), m_nInputs(0), m_nOutputs(0), m_x(0), m_y(0), m_bExpanded(0), m_bBypass(0), m_bDisconnected(0),
      m_bMute(0)
{
    memset(m_szPath, 0, sizeof(m_szPath));
    memset(m_szName, 0, sizeof(m_szName));
    memset(m_szDaFileName, 0, sizeof(m_szDaFileName));
}

CBackPluginData::CBackPluginData(const CBackPluginData& src) : CBackPluginData()
{
    *this = src;
}

// Copies member by member, with Copy for m_Params and m_Links because MFC arrays have no
// assignment of their own. A member missing here would be lost when AddFromEffect puts its record
// into the array.
CBackPluginData& CBackPluginData::operator=(const CBackPluginData& src)
{
    if (this == &src)
        return *this;
    memcpy(m_szPath, src.m_szPath, sizeof(m_szPath));
    m_nPlugInID = src.m_nPlugInID;
    m_nInputs = src.m_nInputs;
    m_nOutputs = src.m_nOutputs;
    m_Params.Copy(src.m_Params);
    m_x = src.m_x;
    m_y = src.m_y;
    m_Links.Copy(src.m_Links);
    m_bExpanded = src.m_bExpanded;
    m_bBypass = src.m_bBypass;
    m_bDisconnected = src.m_bDisconnected;
    m_bMute = src.m_bMute;
    memcpy(m_szName, src.m_szName, sizeof(m_szName));
    m_Snapshots = src.m_Snapshots;
    memcpy(m_szDaFileName, src.m_szDaFileName, sizeof(m_szDaFileName));
    m_InLinkAsioList = src.m_InLinkAsioList;
    m_OutLinkAsioList = src.m_OutLinkAsioList;
    return *this;
}

void CBackPluginData::AddFromEffect(CSmpEffect* pEffect, CArray<CBackPluginData, const CBackPluginData&>& records)
{
    CBackPluginData record;
    record.Fill(pEffect);
    records.Add(record);
}

// The pins of an ASIO node: the input node's outputs, the output node's inputs.
int CBackPluginData::PinCount(CSmpEffect* pNode)
{
    return pNode->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID ? (int)pNode->m_OutputPins.GetCount()
                                                           : (int)pNode->m_InputPins.GetCount();
}

// Expects a newly constructed record: links and parameters are appended to what is there, and an
// ASIO node returns before the flags, name and snapshots, which then keep their initial state.
void CBackPluginData::Fill(CSmpEffect* pEffect)
{
    m_nPlugInID = pEffect->m_nPlugInID;
    CopyText(m_szPath, sizeof(m_szPath), pEffect->m_szPath);
    CopyText(m_szDaFileName, sizeof(m_szDaFileName), pEffect->m_szDaFileName);
    m_x = pEffect->m_x;
    m_y = pEffect->m_y;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
        m_Links.Add(pEffect->m_ChannelList[i]);
    if (IsAsioNode(pEffect))
    {
        // The pin count goes into m_nOutputs for both ASIO nodes, also for the one whose pins are
        // inputs; IsSameAsEffect looks for it there.
        m_nOutputs = PinCount(pEffect);
        if (pEffect->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID)
            m_InLinkAsioList = pEffect->m_InLinkAsioList;
        else
            m_OutLinkAsioList = pEffect->m_OutLinkAsioList;
        return;
    }
    // Without a loaded AEffect the record gets no pins and no parameters. IsSameNode and
    // HasSameParams count the same way, so such a node still matches its own record.
    const AEffect* e = pEffect->m_pEffect;
    m_nInputs = e != nullptr ? e->numInputs : 0;
    m_nOutputs = e != nullptr ? e->numOutputs : 0;
    for (int i = 0; e != nullptr && i < e->numParams; ++i)
        m_Params.Add(pEffect->EffGetParameter(i));
    m_bExpanded = pEffect->m_bUIAttrSet;
    m_bBypass = pEffect->m_bBypass;
    m_bDisconnected = pEffect->m_bDisconnected;
    m_bMute = pEffect->m_bMute;
    CopyText(m_szName, sizeof(m_szName), pEffect->m_szName);
    m_Snapshots = pEffect->m_SnapshotList;
}

// A null effect never matches. It is ruled out here alone, so IsSameNode and the HasSame methods
// rely on being reached through this method.
BOOL CBackPluginData::IsSameAsEffect(CSmpEffect* pEffect) const
{
    if (pEffect == nullptr || pEffect->m_nPlugInID != m_nPlugInID)
        return FALSE;
    if (IsAsioNode(pEffect))
        return m_x == pEffect->m_x && m_y == pEffect->m_y && HasSameLinks(pEffect) && m_nOutputs == PinCount(pEffect);
    return IsSameNode(pEffect);
}

// The && chain ends at the first difference, so the parameters are read from the plug-in only when
// paths and pin counts already agree.
BOOL CBackPluginData::IsSameNode(CSmpEffect* pEffect) const
{
    const AEffect* e = pEffect->m_pEffect;
    const int nUid = pEffect->m_nUniqueID;
    // A changed name does not count for these four IDs; otherwise a rename by the program would
    // make the project look edited.
    const bool bOwnName = nUid == kUidRoutingA || nUid == kUidRoutingB || nUid == kUidMic || nUid == kUidMic2;
    return strncmp(m_szPath, pEffect->m_szPath, sizeof(m_szPath)) == 0 &&
           strncmp(m_szDaFileName, pEffect->m_szDaFileName, sizeof(m_szDaFileName)) == 0 &&
           m_nInputs == (e != nullptr ? e->numInputs : 0) && m_nOutputs == (e != nullptr ? e->numOutputs : 0) &&
           HasSameParams(pEffect) && m_x == pEffect->m_x && m_y == pEffect->m_y && HasSameLinks(pEffect) &&
           m_bExpanded == pEffect->m_bUIAttrSet && m_bBypass == pEffect->m_bBypass &&
           m_bDisconnected == pEffect->m_bDisconnected && m_bMute == pEffect->m_bMute &&
           (bOwnName || strncmp(m_szName, pEffect->m_szName, sizeof(m_szName)) == 0) && HasSameSnapshots(pEffect);
}

// Compares by position, so the same links in another order count as a change. The size test keeps
// the index within m_Links.
BOOL CBackPluginData::HasSameLinks(CSmpEffect* pEffect) const
{
    if (m_Links.GetSize() != pEffect->m_ChannelList.GetCount())
        return FALSE;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
        if (m_Links[i] != pEffect->m_ChannelList[i])
            return FALSE;
    return TRUE;
}

// Parameter 1 of the microphone effects follows the card's microphone type, not the user.
BOOL CBackPluginData::HasSameParams(CSmpEffect* pEffect) const
{
    const int nParams = pEffect->m_pEffect != nullptr ? pEffect->m_pEffect->numParams : 0;
    if (m_Params.GetSize() != nParams)
        return FALSE;
    const bool bSkipFirst = pEffect->m_nUniqueID == kUidMic || pEffect->m_nUniqueID == kUidMic2;
    for (int i = 0; i < nParams; ++i)
        if (!(bSkipFirst && i == 1) && fabsf(m_Params[i] - pEffect->EffGetParameter(i)) > PARAM_TOLERANCE)
            return FALSE;
    return TRUE;
}

// Snapshots must agree in order, name, creation time and values. The values are stored numbers on
// both sides, not read back from a plug-in, so they are compared exactly and not within
// PARAM_TOLERANCE.
BOOL CBackPluginData::HasSameSnapshots(CSmpEffect* pEffect) const
{
    const CSnapshotList& now = pEffect->m_SnapshotList;
    if (m_Snapshots.GetCount() != now.GetCount())
        return FALSE;
    for (INT_PTR s = 0; s < now.GetCount(); ++s)
    {
        const CSnapshot& a = m_Snapshots[s];
        const CSnapshot& b = now[s];
        if (wcscmp(a.GetSnapshotName(), b.GetSnapshotName()) != 0 || wcscmp(a.GetCreatTime(), b.GetCreatTime()) != 0 ||
            a.GetCount() != b.GetCount())
            return FALSE;
        for (int v = 0; v < a.GetCount(); ++v)
            if (a.GetAt(v) != b.GetAt(v))
                return FALSE;
    }
    return TRUE;
}
