#include "Dsp501Model.h"

uint16_t CDsp501Model::IoAddress(int nIndex)
{
    // Blocks of eight alternate between inputs and outputs.
    const int b = nIndex / 8, j = nIndex % 8;
    if (b < 8)
        return (uint16_t)((b % 2 == 0 ? 0 : 0x20) + 8 * (b / 2) + j);
    return (uint16_t)((b % 2 == 0 ? 0x60 : 0x70) + 8 * ((b - 8) / 2) + j);
}
