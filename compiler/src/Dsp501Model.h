#pragma once
// The DSP 501's built-in tables: 24 constants and 96 hardware I/O addresses.
#include <stdint.h>

class CDsp501Model
{
public:
    enum { CONSTANT_ROWS = 24, IO_ENTRIES = 96 };
    static uint16_t ConstantRegister(int nRow) { return (uint16_t)(0x40 + nRow); }
    static uint16_t IoAddress(int nIndex);
    static bool IsOutputAddress(uint16_t address)
    {
        return (address >= 0x20 && address <= 0x3F) || (address >= 0x70 && address <= 0x7F);
    }
};
