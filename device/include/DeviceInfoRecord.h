#pragma once
// Device information kinds 2..9 read from the card's information record (the answer to command
// 130, unscrambled). Length is the caller's buffer size in bytes.
#include <cstdint>

#include "DorvaneExport.h"

class DORVANE_API CDeviceInfoRecord {
public:
    // Takes an information record the card sent (40 bytes, unscrambled) into `kept` when it is
    // sound: a real firmware date and, when needDspCode, a DSP code the suite knows (2, 3, 4).
    // A record that is not sound leaves `kept` as it was. True when taken.
    static bool Take(const uint8_t* answer, bool needDspCode, uint8_t* kept);
    static bool IsSound(const uint8_t* info, bool needDspCode);
    // Microphone types are 1..3.
    static bool IsMicType(int type) { return type >= 1 && type <= 3; }

    // 1 when the kind's value was written; 0 for another kind or a short buffer.
    static int Read(const uint8_t* info, uint32_t kind, void* out, int length);
};
