#pragma once
// A graph as text, node by node, so that two graphs compare whole and a difference shows where:
// ID, unique ID, position, flags, name, last selection, parameters, link ends, snapshots, and
// the channel entries of the ASIO nodes.
#include <Sonafer.h>
#include <sstream>
#include <string>
#include <algorithm>
#include <vector>

inline std::string DescribeNode(CSmpEffect* e)
{
    std::ostringstream s;
    s << "id " << e->m_nPlugInID << " uid " << e->m_nUniqueID << " at " << e->m_x << "," << e->m_y << " flags "
      << e->m_bUIAttrSet << e->m_bBypass << e->m_bDisconnected << e->m_bMute << " name '" << e->m_szName << "' sel "
      << e->m_wCurPresetCmd;
    const int nParams = e->m_pEffect != nullptr ? e->m_pEffect->numParams : 0;
    s << " params";
    for (int i = 0; i < nParams; ++i)
        s << " " << e->EffGetParameter(i);
    s << " links";
    for (int i = 0; i < e->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& l = e->m_ChannelList[i];
        s << " [" << l.m_nDirection << " " << l.m_nPin << " " << l.m_nPeerID << " " << l.m_nPeerPin << "]";
    }
    s << " snapshots";
    for (INT_PTR i = 0; i < e->m_SnapshotList.GetCount(); ++i)
    {
        const CSnapshot& snap = e->m_SnapshotList[i];
        s << " {" << (const char*)CW2A(snap.GetSnapshotName(), CP_UTF8) << "|" << (const char*)CW2A(snap.GetCreatTime(), CP_UTF8);
        for (int v = 0; v < snap.GetCount(); ++v)
            s << " " << snap.GetAt(v);
        s << "}";
    }
    for (INT_PTR k = 0; k < e->m_InLinkAsioList.GetCount(); ++k)
        s << " in(" << e->m_InLinkAsioList[k].nLinkIndex << ":" << e->m_InLinkAsioList[k].nAsioChannel << ")";
    for (INT_PTR k = 0; k < e->m_OutLinkAsioList.GetCount(); ++k)
        s << " out(" << e->m_OutLinkAsioList[k].nLinkIndex << ":" << e->m_OutLinkAsioList[k].nAsioChannel << ")";
    return s.str();
}

inline std::vector<std::string> DescribeGraph(CPlugInList& list)
{
    std::vector<std::string> nodes;
    for (int i = 0; i < list.GetCount(); ++i)
        nodes.push_back(DescribeNode(list.GetAt(i)));
    // Graph order is not kept by a read (the ASIO nodes come last): compare by ID.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}
