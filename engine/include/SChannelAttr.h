#pragma once
// One end of a link between two graph nodes. Every link is stored twice, once at each end,
// each copy seen from its own node; all members -1 mark an empty record.
struct SChannelAttr
{
    int m_nDirection; // 0: the link enters this node, 1: it leaves this node
    int m_nPin;       // pin at this node, 0 to 31
    int m_nPeerID;    // plug-in ID of the node at the other end
    int m_nPeerPin;   // pin at the other end

    SChannelAttr() : m_nDirection(-1), m_nPin(-1), m_nPeerID(-1), m_nPeerPin(-1) {}
    SChannelAttr(int nDirection, int nPin, int nPeerID, int nPeerPin)
        : m_nDirection(nDirection), m_nPin(nPin), m_nPeerID(nPeerID), m_nPeerPin(nPeerPin) {}
    SChannelAttr(const SChannelAttr&) = default;
    SChannelAttr& operator=(const SChannelAttr&) = default;

    int operator==(const SChannelAttr& o) const
    {
        return m_nDirection == o.m_nDirection && m_nPin == o.m_nPin && m_nPeerID == o.m_nPeerID &&
               m_nPeerPin == o.m_nPeerPin;
    }
    int operator!=(const SChannelAttr& o) const { return !(*this == o); }
};
