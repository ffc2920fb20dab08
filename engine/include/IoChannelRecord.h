#pragma once
// One I/O channel row of a DSP model: the compiler's I/O tables and the DspContext share it.
#include <stdint.h>

#pragma pack(push, 1)
struct IoChannelRecord
{
    uint16_t index;      // row index, 0..47
    wchar_t name[32];    // zero-filled after the name
    uint16_t hwAddress;  // hardware address of the channel on the DSP
    uint16_t ioOperand;  // low byte: the I/O register number that instruction operands use
};
#pragma pack(pop)
static_assert(sizeof(IoChannelRecord) == 70, "I/O channel row is 70 bytes");
