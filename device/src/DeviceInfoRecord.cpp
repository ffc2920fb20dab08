/*
 * Decodes single values out of a card's 40-byte information record and decides whether an answer
 * is plausible enough to keep. Take runs IsSound before it copies an answer, while Read picks a
 * field by kind without that check, so Read's caller must pass a complete record.
 */
#include "DeviceInfoRecord.h"

#include <cstring>

namespace {

struct Date {
    int year, month, day;
};

// The firmware date as the record gives it (the card's own formula, kept as it is).
Date DateOf(const uint8_t* info)
{
    // Bytes 0x7E 0x8C 0x1F give year 126 * 16 + 8 = 2024, month 12, day 31. A month nibble of 13
    // wraps to 0, which IsRealDate refuses.
    return Date{(info[4] * 16 + (info[5] >> 4)) % 10000, (info[5] & 0x0F) % 13, info[6] & 0x1F};
}

bool IsRealDate(const Date& d)
{
    // February counts 29 days here; the leap test below then refuses the 29th in common years, so
    // 1900 fails and 2000 passes.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1])
        return false;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.month != 2 || d.day <= 28 || leap;
}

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
        const Date d = DateOf(info);
        // The caller gets three 16-bit words in the order year, month, day, hence the six bytes.
        const uint16_t date[3] = {static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day)};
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

bool CDeviceInfoRecord::IsSound(const uint8_t* info, bool needDspCode)
{
    if (!info || !IsRealDate(DateOf(info)))
        return false;
    // Byte 10 is the value Read returns for kind 6; it is checked only on request.
    return !needDspCode || (info[10] >= 2 && info[10] <= 4);
}

// A refused answer leaves kept as it was, so a record taken earlier survives.
bool CDeviceInfoRecord::Take(const uint8_t* answer, bool needDspCode, uint8_t* kept)
{
    if (!kept || !IsSound(answer, needDspCode))
        return false;
    memcpy(kept, answer, 40);
    return true;
}
