#pragma once
// The links of one graph node, each stored as the end seen from this node, with the per-peer
// counts and per-pin tables that layout, processing and the DSP compiler read directly.
// UI thread only: blocks run a plan made from the links when processing starts (CRunPlan).
#include "SonaferExport.h"
#include "SChannelAttr.h"
#include "IntDataList.h"
#include "IDPinList.h"

class SONAFER_API CChannelList
{
public:
    enum { MAX_PINS = 32 };

    CChannelList();
    CChannelList(const CChannelList& src);
    CChannelList& operator=(const CChannelList& src);
    ~CChannelList();

    // Stores one end of a link. A direction other than 0/1 or a pin outside 0..31 cannot be
    // represented in the pin tables and is not stored.
    void Add(const SChannelAttr& link);
    void RemoveAt(int nIndex);
    void RemoveAll();
    int GetChannelIndex(const SChannelAttr& link) const;
    void RemoveByObj(const SChannelAttr& link);
    SChannelAttr& GetAt(int nIndex);
    const SChannelAttr& GetAt(int nIndex) const;
    SChannelAttr& operator[](int nIndex) { return GetAt(nIndex); }
    const SChannelAttr& operator[](int nIndex) const { return GetAt(nIndex); }
    int GetCount() const { return (int)m_Links.GetSize(); }

    void AddOutputLinkPlugInCount(const SChannelAttr& link);
    void AddInputLinkPlugInCount(const SChannelAttr& link);
    void RemoveAtOutputLinkPlugInCount(const SChannelAttr& link);
    void RemoveAtInputLinkPlugInCount(const SChannelAttr& link);

    // Row of a downstream peer: peers numbered by the first output pin on which they appear.
    int GetOutPinRowNumByID(int id) const;

    // Told of every change of a list's links through its own operations (not of its destruction),
    // when set (once, by the level-bar drawer, which counts the changes that do not hold its
    // lock). Called on the changing thread.
    typedef void (*PFN_CHANGED)(const CChannelList* pList);
    static PFN_CHANGED s_pfnChanged;

    CArray<SChannelAttr, const SChannelAttr&> m_Links;
    int m_nOutputPeerCount;
    int m_nInputPeerCount;
    CIntDataList m_OutputPeerIDs;
    CIntDataList m_InputPeerIDs;
    PluginIDPin m_InputPinTable[MAX_PINS];   // who feeds each input pin, {pin -1, ID 0} when unfed
    CIDPinList m_OutputPinTable[MAX_PINS];   // everything each output pin feeds
    int m_nMaxInputPin;                      // highest input pin in use, -1 when none
    int m_nMaxOutputPin;                     // highest output pin in use, -1 when none

private:
    void Changed() const;
    void Clear();
    void CopyFrom(const CChannelList& src);
    int CountLinksWithPeer(int nPeerID) const;
    void RefeedInputPin(int nPin, int nSkipIndex);
};
