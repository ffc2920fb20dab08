/*
 * Turns a protocol type number into a newly allocated CProtocol object that the caller owns, or
 * nullptr for an unlisted number. IsKnownType repeats the same cases, so both switches must change
 * together.
 */
#include "ProtocolFactory.h"

#include "ProtocolK20.h"
#include "ProtocolK23.h"
#include "ProtocolQX47.h"
#include "ProtocolTest2.h"

CProtocol* CProtocolFactory::Create(int protocolType)
{
    switch (protocolType) {
    case 10: return new CProtocolK20();
    case 11: return new CProtocolK23();
    case 14: return new CProtocolQX47();
    case 16: return new CProtocolTest1();
    case 17: return new CProtocolTest2();
    default: return nullptr;
    }
}

bool CProtocolFactory::IsKnownType(int protocolType)
{
    switch (protocolType) {
    case 10: case 11: case 14: case 16: case 17:
        return true;
    default:
        return false;
    }
}
