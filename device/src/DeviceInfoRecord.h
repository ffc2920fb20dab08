#pragma once
// Device information kinds 2..9 read from the card's information record (the answer to command
// 130, unscrambled). Length is the caller's buffer size in bytes.
#include <cstdint>

class CDeviceInfoRecord {
public:
    // 1 when the kind's value was written; 0 for another kind or a short buffer.
    static int Read(const uint8_t* info, uint32_t kind, void* out, int length);
};
