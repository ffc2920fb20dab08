#pragma once
// The saved state of one graph node, kept by the project object after each read or save so that
// it can tell whether the project changed since: the node's file, ID, pins, parameter values,
// box, links, flags, name and snapshots; for the ASIO nodes their position, links, pin count and
// channel entries only.
//
// A plain value: copies are deep. UI thread only (it reads the plug-in's parameters).
#include <QxMfc.h>
#include <Sonafer.h>

class CBackPluginData
{
public:
    enum { PATH_SIZE = 256, NAME_SIZE = 64, DA_NAME_SIZE = 260 };
    // Two parameter values closer than this are the same value.
    static const float PARAM_TOLERANCE;

    CBackPluginData();
    CBackPluginData(const CBackPluginData& src);
    CBackPluginData& operator=(const CBackPluginData& src);

    // Appends the saved state of the node to the array.
    static void AddFromEffect(CSmpEffect* pEffect, CArray<CBackPluginData, const CBackPluginData&>& records);
    // Whether the node is still as this record saved it.
    BOOL IsSameAsEffect(CSmpEffect* pEffect) const;

    char m_szPath[PATH_SIZE];
    int m_nPlugInID;
    int m_nInputs;
    int m_nOutputs;          // an ASIO node: its pin count
    CArray<float, float> m_Params;
    int m_x;
    int m_y;
    CArray<SChannelAttr, const SChannelAttr&> m_Links;
    int m_bExpanded;
    int m_bBypass;
    int m_bDisconnected;
    int m_bMute;
    char m_szName[NAME_SIZE];
    CSnapshotList m_Snapshots;
    char m_szDaFileName[DA_NAME_SIZE];
    CInPlugLinkAsioList m_InLinkAsioList;
    COutPlugLinkAsioList m_OutLinkAsioList;

private:
    void Fill(CSmpEffect* pEffect);
    BOOL IsSameNode(CSmpEffect* pEffect) const;
    BOOL HasSameLinks(CSmpEffect* pEffect) const;
    BOOL HasSameParams(CSmpEffect* pEffect) const;
    BOOL HasSameSnapshots(CSmpEffect* pEffect) const;
    static int PinCount(CSmpEffect* pNode);
};
