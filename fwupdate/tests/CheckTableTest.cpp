#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CheckTable.h"

// The table is linear over XOR: each entry is the XOR of the entries at the single bits of its
// index, and those eight are the firmware's.
TEST(CheckTable, EveryEntryIsTheXorOfItsSingleBitEntries)
{
    const uint8_t basis[8] = {0x31, 0x62, 0xC4, 0x88, 0x21, 0x73, 0xE6, 0xCC};
    for (int i = 0; i < 256; ++i) {
        uint8_t expected = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                expected ^= basis[bit];
        EXPECT_EQ(expected, g_CheckTable[i]) << "index " << i;
    }
}

// Worked out by hand from the table: c = T[c ^ b] over the bytes, then NOT c.
TEST(CheckTable, KnownAnswers)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint8_t check;
    };
    const Case cases[] = {
        {"39 zero bytes", std::vector<uint8_t>(39, 0), 0xFF},
        {"one byte 01", {0x01}, 0xCE},            // ~T[01] = ~31
        {"01 00", {0x01, 0x00}, 0x9C},            // T[31] = 63
        {"0e", {0x0E}, 0xD1},                     // ~T[0E] = ~2E
        {"10 01", {0x10, 0x01}, 0x8C},            // T[10] = 21, T[20] = 73
        {"the address abc", {'1', '6', '0', '0', '2', '6', '0', '0', '3', '6', '0', '0'}, 0xB0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check, CheckTableSum(c.bytes.data(), static_cast<int>(c.bytes.size())));
    }
}
