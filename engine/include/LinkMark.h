#pragma once
// One link of an ASIO node as a project stores it: the peer node and pin, and the label of the
// ASIO channel instead of its number. 8 bytes, written into project files as they are.
#include <stdint.h>

#pragma pack(push, 1)
struct LinkMark
{
    int32_t m_nPlugInID;  // the peer node
    uint8_t m_nPin;       // the peer's pin
    int8_t m_nKind;       // label of the ASIO channel; -1: the channel had no label
    int8_t m_nNumber;     // with kind -1: the ASIO node's own pin (the channel), or -1
    uint8_t m_nReserved;  // 0

    LinkMark() : m_nPlugInID(0), m_nPin(0), m_nKind(-1), m_nNumber(-1), m_nReserved(0) {}
    LinkMark(int nPlugInID, int nPin, int nKind, int nNumber)
        : m_nPlugInID(nPlugInID), m_nPin((uint8_t)nPin), m_nKind((int8_t)nKind), m_nNumber((int8_t)nNumber),
          m_nReserved(0) {}
};
#pragma pack(pop)
static_assert(sizeof(LinkMark) == 8, "a link mark is 8 bytes");
