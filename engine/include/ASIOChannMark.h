#pragma once
// The channel labels of one ASIO driver, keyed by the driver's class id: for each of its first 16
// input and output channels a channel kind and a number, or nothing. Kept in "data\AsioChnnMark.dat".
#include <windows.h>
#include <stdint.h>
#include <string.h>

#pragma pack(push, 1)
// One channel's label; all three bytes 0xFF when the channel carries none.
struct ASIOChannMapEntry
{
    int8_t m_nChannel;
    int8_t m_nKind;    // 0, 1, 4: input kinds; 2, 3, 5: output kinds
    int8_t m_nNumber;  // counts within the kind

    bool IsLabelled() const { return m_nKind >= 0; }
};
#pragma pack(pop)
static_assert(sizeof(ASIOChannMapEntry) == 3, "a channel label is 3 bytes");

struct ASIOChannMark
{
    enum { NAME_SIZE = 128, CHANNELS = 16, MAP_BYTES = CHANNELS * 3 };

    ASIOChannMark() { Reset(); }
    // A new record: empty name, zero class id, no channel labelled.
    void Reset()
    {
        memset(m_szName, 0, sizeof(m_szName));
        memset(&m_clsid, 0, sizeof(m_clsid));
        memset(m_InputMap, 0xFF, sizeof(m_InputMap));
        memset(m_OutputMap, 0xFF, sizeof(m_OutputMap));
    }
    // A name read from a file may fill all 128 bytes without a terminator.
    size_t NameLength() const { return strnlen(m_szName, NAME_SIZE); }

    char m_szName[NAME_SIZE];  // the driver's list name, terminated when shorter than 128 bytes
    GUID m_clsid;
    ASIOChannMapEntry m_InputMap[CHANNELS];
    ASIOChannMapEntry m_OutputMap[CHANNELS];
};
static_assert(sizeof(ASIOChannMark::m_InputMap) == ASIOChannMark::MAP_BYTES, "input map is 48 bytes");
