/*
 * Keeps a list of directed pin-to-pin links together with lookup data derived from it: the
 * distinct peer IDs and their counts per direction, the one peer pin feeding each input pin, the
 * peer pins behind each output pin, and the highest pins used. Add and RemoveAt update this data
 * link by link, while CopyFrom and Clear replace it whole, so a new derived field needs handling
 * in all four. Assignment, Add, RemoveAt and RemoveAll call one static callback, shared by all
 * lists, before they alter anything.
 */
#include "ChannelList.h"

CChannelList::PFN_CHANGED CChannelList::s_pfnChanged = nullptr;

CChannelList::CChannelList()
    : m_nOutputPeerCount(0), m_nInputPeerCount(0), m_nMaxInputPin(-1), m_nMaxOutputPin(-1)
{
}

// Delegating to the default constructor means the destructor still runs if CopyFrom throws. A
// fresh copy is not announced through Changed.
CChannelList::CChannelList(const CChannelList& src) : CChannelList()
{
    CopyFrom(src);
}

CChannelList& CChannelList::operator=(const CChannelList& src)
{
    if (this != &src)
    {
        Changed();
        CopyFrom(src);
    }
    return *this;
}

CChannelList::~CChannelList()
{
    Clear();
}

// Runs ahead of the modification, so the callback still sees the old contents.
void CChannelList::Changed() const
{
    if (s_pfnChanged != nullptr)
        s_pfnChanged(this);
}

void CChannelList::CopyFrom(const CChannelList& src)
{
    m_Links.Copy(src.m_Links);
    m_nOutputPeerCount = src.m_nOutputPeerCount;
    m_nInputPeerCount = src.m_nInputPeerCount;
    m_OutputPeerIDs.Copy(src.m_OutputPeerIDs);
    m_InputPeerIDs.Copy(src.m_InputPeerIDs);
    for (int i = 0; i < MAX_PINS; ++i)
    {
        m_InputPinTable[i] = src.m_InputPinTable[i];
        m_OutputPinTable[i].Copy(src.m_OutputPinTable[i]);
    }
    m_nMaxInputPin = src.m_nMaxInputPin;
    m_nMaxOutputPin = src.m_nMaxOutputPin;
}

void CChannelList::Add(const SChannelAttr& link)
{
    // A link with another direction or a pin outside 0..MAX_PINS-1 is dropped silently, before the
    // callback. The pin indexes the fixed tables below, here and again on removal.
    if ((link.m_nDirection != 0 && link.m_nDirection != 1) || link.m_nPin < 0 || link.m_nPin >= MAX_PINS)
        return;
    Changed();
    m_Links.Add(link);
    if (link.m_nDirection == 1)
    {
        AddOutputLinkPlugInCount(link);
        m_OutputPinTable[link.m_nPin].Add(PluginIDPin(link.m_nPeerID, link.m_nPeerPin));
        if (link.m_nPin > m_nMaxOutputPin)
            m_nMaxOutputPin = link.m_nPin;
    }
    else
    {
        AddInputLinkPlugInCount(link);
        // An input pin holds a single source, so a later link to the same pin replaces the entry,
        // though both links stay in m_Links.
        m_InputPinTable[link.m_nPin] = PluginIDPin(link.m_nPeerID, link.m_nPeerPin);
        if (link.m_nPin > m_nMaxInputPin)
            m_nMaxInputPin = link.m_nPin;
    }
}

void CChannelList::AddOutputLinkPlugInCount(const SChannelAttr& link)
{
    if (!m_OutputPeerIDs.IsExist(link.m_nPeerID))
    {
        m_OutputPeerIDs.Add(link.m_nPeerID);
        ++m_nOutputPeerCount;
    }
}

void CChannelList::AddInputLinkPlugInCount(const SChannelAttr& link)
{
    if (!m_InputPeerIDs.IsExist(link.m_nPeerID))
    {
        m_InputPeerIDs.Add(link.m_nPeerID);
        ++m_nInputPeerCount;
    }
}

int CChannelList::CountLinksWithPeer(int nPeerID) const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_Links.GetSize(); ++i)
        if (m_Links.GetData()[i].m_nPeerID == nPeerID)
            ++n;
    return n;
}

// Removing the first match is enough, because an ID is added only when it is not yet listed.
static void RemoveValue(CIntDataList& list, int value)
{
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (list[i] == value)
        {
            list.RemoveAt(i);
            return;
        }
}

void CChannelList::RemoveAtOutputLinkPlugInCount(const SChannelAttr& link)
{
    // The link must still be in m_Links here: a count of 1 then means it is the last one with this
    // peer.
    if (CountLinksWithPeer(link.m_nPeerID) == 1 && m_OutputPeerIDs.IsExist(link.m_nPeerID))
    {
        RemoveValue(m_OutputPeerIDs, link.m_nPeerID);
        --m_nOutputPeerCount;
    }
}

void CChannelList::RemoveAtInputLinkPlugInCount(const SChannelAttr& link)
{
    if (CountLinksWithPeer(link.m_nPeerID) == 1 && m_InputPeerIDs.IsExist(link.m_nPeerID))
    {
        RemoveValue(m_InputPeerIDs, link.m_nPeerID);
        --m_nInputPeerCount;
    }
}

// A pin keeps being fed while another link into it remains; the latest such link wins, as it
// would have when the links were added.
void CChannelList::RefeedInputPin(int nPin, int nSkipIndex)
{
    m_InputPinTable[nPin] = PluginIDPin();
    for (INT_PTR i = 0; i < m_Links.GetSize(); ++i)
    {
        const SChannelAttr& l = m_Links.GetData()[i];
        // The link being removed is still listed, so its index is skipped. With peers 4 and 6
        // linked in that order to one input pin, removing 6 gives the pin back to 4.
        if (i != nSkipIndex && l.m_nDirection == 0 && l.m_nPin == nPin)
            m_InputPinTable[nPin] = PluginIDPin(l.m_nPeerID, l.m_nPeerPin);
    }
}

// An empty list ignores any index; otherwise a bad index throws before anything changes. The
// highest-pin marks are not lowered, so they are upper bounds until Clear or a copy resets them.
void CChannelList::RemoveAt(int nIndex)
{
    if (m_Links.GetSize() == 0)
        return;
    if (nIndex < 0 || nIndex >= m_Links.GetSize())
        AfxThrowInvalidArgException();
    Changed();
    const SChannelAttr link = m_Links.GetData()[nIndex];
    if (link.m_nDirection == 1)
    {
        RemoveAtOutputLinkPlugInCount(link);
        m_OutputPinTable[link.m_nPin].RemoveObj(PluginIDPin(link.m_nPeerID, link.m_nPeerPin));
    }
    else
    {
        RemoveAtInputLinkPlugInCount(link);
        RefeedInputPin(link.m_nPin, nIndex);
    }
    // Comes last, since the steps above count and scan m_Links with this link in it.
    m_Links.RemoveAt(nIndex);
}

void CChannelList::RemoveAll()
{
    if (m_Links.GetSize() > 0)
        Changed();
    Clear();
}

// Does not call Changed, so the destructor triggers no callback.
void CChannelList::Clear()
{
    m_Links.RemoveAll();
    m_nOutputPeerCount = 0;
    m_nInputPeerCount = 0;
    m_OutputPeerIDs.RemoveAll();
    m_InputPeerIDs.RemoveAll();
    for (int i = 0; i < MAX_PINS; ++i)
    {
        m_InputPinTable[i] = PluginIDPin();
        m_OutputPinTable[i].RemoveAll();
    }
    m_nMaxInputPin = -1;
    m_nMaxOutputPin = -1;
}

int CChannelList::GetChannelIndex(const SChannelAttr& link) const
{
    for (INT_PTR i = 0; i < m_Links.GetSize(); ++i)
        if (m_Links.GetData()[i] == link)
            return (int)i;
    return -1;
}

// An absent link is a no-op without a callback; of equal links, only the first goes.
void CChannelList::RemoveByObj(const SChannelAttr& link)
{
    int i = GetChannelIndex(link);
    if (i >= 0)
        RemoveAt(i);
}

// Writing through the reference updates none of the derived tables and does not call Changed.
SChannelAttr& CChannelList::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_Links.GetSize())
        AfxThrowInvalidArgException();
    return m_Links.ElementAt(nIndex);
}

const SChannelAttr& CChannelList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_Links.GetSize())
        AfxThrowInvalidArgException();
    return m_Links.GetData()[nIndex];
}

// A pin takes a row only if it brings a peer not seen on a lower pin. With pin 0 to peers 5 and 7,
// pin 1 to 5 and pin 2 to 9, peers 5 and 7 give row 0 and peer 9 gives row 1. Unlinked IDs, and
// those of 0 or less, give -1.
int CChannelList::GetOutPinRowNumByID(int id) const
{
    CIntDataList seen;
    int row = 0;
    for (int pin = 0; pin <= m_nMaxOutputPin && pin < MAX_PINS; ++pin)
    {
        bool opensRow = false;
        const CIDPinList& peers = m_OutputPinTable[pin];
        for (INT_PTR k = 0; k < peers.GetCount(); ++k)
        {
            int peer = peers[k].nID;
            if (peer <= 0 || seen.IsExist(peer))
                continue;
            opensRow = true;
            if (peer == id)
                return row;
            seen.Add(peer);
        }
        if (opensRow)
            ++row;
    }
    return -1;
}
