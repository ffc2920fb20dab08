#pragma once
// The session scrambling of the QX47 and Brenmoor Pro cards, shared by the device library and the
// card simulator so both ends agree. A session key is six bytes: a 16-bit initial state, an 8-bit
// modulus, a 16-bit multiplier and an 8-bit addend (the 16-bit values big-endian). Every payload
// starts the keystream afresh from the key's initial state.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CardConstants.h"

namespace SessionCipher {

inline constexpr int kKeyLen = 6;
// Payload bytes 4..38 are scrambled.
inline constexpr int kFirst = 4;
inline constexpr int kLen = 35;
// The six bytes of a scrambled session request (from payload byte 4) that both ends take as the
// provisional key of the set-up answer.
inline constexpr int kProvisionalAt = 4;

// XORs n bytes with the key's keystream (scrambling and unscrambling are the same operation).
inline void Apply(const uint8_t* key, uint8_t* data, int n)
{
    uint16_t state = static_cast<uint16_t>(key[0] << 8 | key[1]);
    uint8_t modulus = key[2];
    const uint16_t multiplier = static_cast<uint16_t>(key[3] << 8 | key[4]);
    const uint8_t addend = key[5];
    if (state == 0)
        state = CardConstants::kSessionDefaultState;
    if (modulus == 0)
        modulus = CardConstants::kSessionDefaultModulus;
    for (int i = 0; i < n; ++i) {
        state = static_cast<uint16_t>(addend + multiplier * (state % modulus));
        data[i] ^= static_cast<uint8_t>(state >> 4);
    }
}

// Scrambles payload bytes 4..38 of a 40-byte payload.
inline void ApplyPayload(const uint8_t* key, uint8_t* payload) { Apply(key, payload + kFirst, kLen); }

// The key that first hides a session request, made from four of its random bytes.
inline void RequestKeyFrom(const uint8_t* four, uint8_t* key)
{
    key[0] = four[0];
    key[1] = four[1];
    key[2] = four[2];
    key[3] = four[3];
    key[4] = static_cast<uint8_t>(four[0] ^ four[3]);
    key[5] = static_cast<uint8_t>(four[1] ^ four[2]);
}

// Fills a session request (command 14, a 40-byte payload) with random bytes (rand(): the caller
// seeds it) and hides them with the key made from four of them; provisional receives the key
// that hides the card's answer. The caller seals the request.
inline void MakeRequest(uint8_t* payload, uint8_t* provisional)
{
    payload[0] = 14;
    for (int i = kFirst; i < kFirst + kLen; ++i)
        payload[i] = static_cast<uint8_t>(rand() & 0xFF);
    uint8_t hide[kKeyLen];
    RequestKeyFrom(payload + kFirst, hide);
    ApplyPayload(hide, payload);
    memcpy(provisional, payload + kProvisionalAt, kKeyLen);
}

}  // namespace SessionCipher
