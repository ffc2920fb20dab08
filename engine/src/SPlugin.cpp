#include "SPlugin.h"
#include "SmpEffect.h"
#include "VSTHost.h"
#include <string.h>

namespace
{
// The routing plug-ins of the hardware graph: the hardware editor re-reads their routing after
// their parameters change.
const int ROUTING_UNIQUE_ID_A = 273;
const int ROUTING_UNIQUE_ID_B = 274;
const int ROUTING_NOTIFY_INDEX = 4;

int ParameterCount(CSmpEffect* pNode)
{
    return pNode->m_pEffect != nullptr && pNode->m_pEffect->numParams > 0 ? pNode->m_pEffect->numParams : 0;
}

void CopyText(char* pszTo, const char* pszFrom, size_t nSize)
{
    const size_t n = strnlen(pszFrom, nSize - 1);
    memset(pszTo, 0, nSize);
    memcpy(pszTo, pszFrom, n);
}
}

SPlugin::SPlugin()
    : m_nPlugInID(0), m_nUniqueID(0), m_x(0), m_y(0), m_bBypass(0), m_bDisconnect(0), m_bMute(0)
{
    memset(m_szPath, 0, sizeof(m_szPath));
    memset(m_szName, 0, sizeof(m_szName));
}

SPlugin::~SPlugin() = default;

void SPlugin::CopyPlugin(CSmpEffect* pNode)
{
    if (pNode == nullptr)
        return;
    CopyText(m_szPath, pNode->m_szPath, sizeof(m_szPath));
    CopyText(m_szName, pNode->m_szName, sizeof(m_szName));
    m_bBypass = pNode->m_bBypass;
    m_bDisconnect = pNode->m_bDisconnected;
    m_bMute = pNode->m_bMute;
    m_nPlugInID = pNode->m_nPlugInID;
    m_nUniqueID = pNode->m_nUniqueID;
    m_x = pNode->m_x;
    m_y = pNode->m_y;
    m_LineList.RemoveAll();
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& end = pNode->m_ChannelList[i];
        SLINE line;
        line.nID = pNode->m_nPlugInID;
        line.nPin = end.m_nPin;
        line.nDirection = end.m_nDirection;
        line.nPeerID = end.m_nPeerID;
        line.nPeerPin = end.m_nPeerPin;
        m_LineList.Add(line);
    }
    m_ValueList.RemoveAll();
    const int nParams = ParameterCount(pNode);
    for (int i = 0; i < nParams; ++i)
        m_ValueList.Add(pNode->EffGetParameter(i));
}

void SPlugin::SetParameters(CSmpEffect* pNode, const CFloatDataList& values)
{
    if (pNode == nullptr)
        return;
    // A library replaced since the record was made may have more parameters than were recorded.
    int n = ParameterCount(pNode);
    if (n > (int)values.GetCount())
        n = (int)values.GetCount();
    for (int i = 0; i < n; ++i)
        pNode->EffSetParameter(i, values[i]);
    if (CVSTHost::fnSetParamNotify != nullptr &&
        (pNode->m_nUniqueID == ROUTING_UNIQUE_ID_A || pNode->m_nUniqueID == ROUTING_UNIQUE_ID_B))
        CVSTHost::fnSetParamNotify(pNode, ROUTING_NOTIFY_INDEX, 0.0f);
}

void SPlugin::ApplyNameFlagsAndValues(CSmpEffect* pNode)
{
    CopyText(pNode->m_szName, m_szName, sizeof(pNode->m_szName));
    pNode->m_bBypass = m_bBypass;
    pNode->m_bMute = m_bMute;
    // A node that its load left disconnected (it did not fit the DSP) stays so. One that its load
    // connected had its DSP resources booked: marked disconnected, it gives them back, since its
    // removal gives back only what a connected node holds and a reconnect books them again.
    if (pNode->m_bDisconnected == 0 && m_bDisconnect != 0)
    {
        pNode->m_bDisconnected = m_bDisconnect;
        pNode->CalcDataCount(false);
    }
    SetParameters(pNode, m_ValueList);
}

void SPlugin::PasteData(CSmpEffect* pNode)
{
    if (pNode == nullptr)
        return;
    ApplyNameFlagsAndValues(pNode);
    pNode->m_x = m_x + PASTE_OFFSET_X;
    pNode->m_y = m_y + PASTE_OFFSET_Y;
    pNode->m_ChannelList.RemoveAll();
}

void SPlugin::RestoreData(CSmpEffect* pNode)
{
    if (pNode == nullptr)
        return;
    ApplyNameFlagsAndValues(pNode);
    pNode->m_x = m_x;
    pNode->m_y = m_y;
    pNode->m_ChannelList.RemoveAll();
    if (pNode->m_bDisconnected)
        return;
    for (int i = 0; i < (int)m_LineList.GetCount(); ++i)
    {
        const SLINE& line = m_LineList[i];
        pNode->m_ChannelList.Add(SChannelAttr(line.nDirection, line.nPin, line.nPeerID, line.nPeerPin));
    }
}
