#pragma once
// Makes the protocol object of a card's protocol type (10, 11, 14, 16, 17); null for any other.
// The caller owns the object.
#include "DorvaneExport.h"

class CProtocol;

class DORVANE_API CProtocolFactory {
public:
    static CProtocol* Create(int protocolType);
    // 1 for a type that Create makes an object for.
    static bool IsKnownType(int protocolType);
};
