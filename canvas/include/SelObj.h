#pragma once
// One entry of a canvas's selection: an effect by plug-in ID, or a link by the link end stored
// at its owning effect. No pointers, so entries stay valid across undo and redo while the IDs
// exist.
#include "TesselExport.h"

class TESSEL_API CSelObj
{
public:
    enum { TYPE_NONE = 0, TYPE_EFFECT = 1, TYPE_LINK = 2 };

    CSelObj()
        : m_nPlugInID(-1), m_nType(TYPE_NONE), m_nDirection(-1), m_nPin(-1), m_nPeerID(-1), m_nPeerPin(-1)
    {
    }
    CSelObj(int nPlugInID, int nType, int nDirection, int nPin, int nPeerID, int nPeerPin)
        : m_nPlugInID(nPlugInID), m_nType(nType), m_nDirection(nDirection), m_nPin(nPin), m_nPeerID(nPeerID),
          m_nPeerPin(nPeerPin)
    {
    }
    CSelObj(const CSelObj&) = default;
    CSelObj& operator=(const CSelObj&) = default;
    ~CSelObj() {}

    // An effect entry: its ID with type 1 and no link fields.
    static CSelObj Effect(int nPlugInID) { return CSelObj(nPlugInID, TYPE_EFFECT, -1, -1, -1, -1); }

    int m_nPlugInID;
    int m_nType;
    int m_nDirection;
    int m_nPin;
    int m_nPeerID;
    int m_nPeerPin;
};
