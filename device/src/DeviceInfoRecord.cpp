#include "DeviceInfoRecord.h"

#include <cstring>

namespace {

int PutByte(uint8_t value, void* out, int length)
{
    if (length < 1)
        return 0;
    *static_cast<uint8_t*>(out) = value;
    return 1;
}

int PutWord(const uint8_t* at, void* out, int length)
{
    if (length < 2)
        return 0;
    memcpy(out, at, 2);  // kept as the card sends it
    return 1;
}

}  // namespace

int CDeviceInfoRecord::Read(const uint8_t* info, uint32_t kind, void* out, int length)
{
    if (!out)
        return 0;
    switch (kind) {
    case 2: return PutByte(info[8], out, length);
    case 3: return PutByte(info[7], out, length);
    case 4: return PutByte(info[9], out, length);
    case 5: {
        if (length < 6)
            return 0;
        const uint16_t date[3] = {static_cast<uint16_t>((info[4] * 16 + (info[5] >> 4)) % 10000),
                                  static_cast<uint16_t>((info[5] & 0x0F) % 13), static_cast<uint16_t>(info[6] & 0x1F)};
        memcpy(out, date, sizeof(date));
        return 1;
    }
    case 6: return PutByte(info[10], out, length);
    case 7: return PutWord(info + 11, out, length);
    case 8: return PutWord(info + 35, out, length);
    case 9:
        if (length < 20)
            return 0;
        memcpy(out, info + 13, 20);
        return 1;
    default:
        return 0;
    }
}
