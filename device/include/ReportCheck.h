#pragma once
// Check byte of a 40-byte card payload: c = 0; c = T[c ^ byte] over bytes 0..38; byte 39 = ~c.
// T is linear over XOR, given by its values at the eight single bits. The card simulator shares
// this header, so both ends compute the same byte.
#include <array>
#include <cstdint>

namespace ReportCheck {

inline constexpr uint8_t kBasis[8] = {0x31, 0x62, 0xC4, 0x88, 0x21, 0x73, 0xE6, 0xCC};

constexpr std::array<uint8_t, 256> MakeTable()
{
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t v = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                v ^= kBasis[bit];
        t[i] = v;
    }
    return t;
}

inline constexpr std::array<uint8_t, 256> kTable = MakeTable();

// Check byte over the first n bytes (39 for a whole payload).
inline uint8_t Compute(const uint8_t* p, int n)
{
    uint8_t c = 0;
    for (int i = 0; i < n; ++i)
        c = kTable[c ^ p[i]];
    return static_cast<uint8_t>(~c);
}

// Writes the check byte of a 40-byte payload into its byte 39.
inline void Seal(uint8_t* payload) { payload[39] = Compute(payload, 39); }

inline bool IsSealed(const uint8_t* payload) { return payload[39] == Compute(payload, 39); }

}  // namespace ReportCheck
