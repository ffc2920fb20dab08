#pragma once
// The check byte of the card's 40-byte reports, which the update address file uses for its check
// digits too: c = 0; c = g_CheckTable[c ^ byte] over the bytes; the check is ~c.
#include <cstdint>

extern const uint8_t g_CheckTable[256];

// The check byte over n bytes.
uint8_t CheckTableSum(const uint8_t* data, int n);
