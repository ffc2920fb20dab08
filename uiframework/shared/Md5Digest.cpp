/*
 * Computes an MD5 digest piece by piece and writes it as 32 lowercase hex digits. Update gathers
 * input into 64-byte blocks and passes each full one to Transform; Final pads through Update and
 * prints the state. Final changes that state, so Reset must come before another message.
 */
#include "Md5Digest.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// The per-step constants: the integer part of 2^32 * |sin(i + 1)|.
struct SineTable
{
    uint32_t k[64];
    SineTable()
    {
        for (int i = 0; i < 64; ++i)
            k[i] = uint32_t(floor(fabs(sin(double(i + 1))) * 4294967296.0));
    }
};

const SineTable& Sines()
{
    static const SineTable table;
    return table;
}

const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t RotateLeft(uint32_t x, int n)
{
    // n must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

uint32_t LoadLittleEndian(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

CMd5Digest::CMd5Digest()
{
    Reset();
}

void CMd5Digest::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_nBytes = 0;
}

void CMd5Digest::Update(const void* pData, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // The fill level follows from the total: after 100 bytes 36 are pending, so 40 more complete a
    // block with 28 and leave 12.
    size_t used = size_t(m_nBytes % 64);
    m_nBytes += nSize;
    while (nSize > 0) {
        size_t take = 64 - used < nSize ? 64 - used : nSize;
        memcpy(m_block + used, p, take);
        used += take;
        p += take;
        nSize -= take;
        if (used == 64) {
            Transform(m_block);
            used = 0;
        }
    }
}

void CMd5Digest::Final(char (&szText)[kTextSize])
{
    // 0x80, zeros up to 56 bytes into a block, then the message length in bits (64-bit, little
    // endian).
    const uint64_t bits = m_nBytes * 8;
    static const uint8_t kPadding[64] = {0x80};
    size_t used = size_t(m_nBytes % 64);
    // Update advances m_nBytes, so the bit count is taken beforehand. With 3 bytes pending 53 are
    // added; with 60 pending, 60 are added, running into a second block.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (8 * i));
    Update(length, sizeof(length));

    // Each word is printed low byte first, so 0x67452301 would give 01234567. Each pair overwrites
    // the previous terminator.
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            snprintf(szText + 8 * w + 2 * b, 3, "%02x", unsigned(m_state[w] >> (8 * b)) & 0xFF);
}

void CMd5Digest::Transform(const uint8_t* pBlock)
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = LoadLittleEndian(pBlock + 4 * i);
    const uint32_t* k = Sines().k;

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each round of 16 steps has its own mixing function and word order: step 17 uses word 86
        // % 16 = 6 and shift 9.
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        // Computed before the registers move, because it needs all four old values.
        uint32_t rotated = RotateLeft(a + f + k[i] + m[g], kShift[i / 16][i % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
