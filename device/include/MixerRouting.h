#pragma once
// The card mixer's routing for the two rack modes of the Brenmoor Pro (protocol type 11) and QX47
// (type 14) cards: a clearing list set to 0 % and the mode's list set to 100 %, in that order.
#include <cstdint>

#include "DorvaneExport.h"

class CDriverLink;

struct MixerCrossPoint {
    uint8_t p, q, r, s;
};

class DORVANE_API CMixerRouting {
public:
    enum { MAX_POINTS = 160 };
    static constexpr uint32_t kGainFull = 0x01000000;  // 100 %

    // Fills out (room for MAX_POINTS) and returns the count; 0 for other protocol types.
    static int ClearingList(int protocolType, MixerCrossPoint* out);
    static int ModeList(int protocolType, int vstMode, MixerCrossPoint* out);
    // round(percent * 2^24 / 100)
    static uint32_t GainOfPercent(double percent);
    // Sets the clearing list to 0 % and the mode's list to 100 % on the driver.
    static void Route(CDriverLink& driver, int protocolType, int vstMode);
};
