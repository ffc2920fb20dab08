// Check bytes and keystreams against vectors written out here (worked out apart from the code
// under test), since the device library and the card simulator share that code and a fault in it
// would not show between the two.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DeviceFile.h"
#include "ReportCheck.h"
#include "SessionCipher.h"

namespace {

// Runs the check byte, the session cipher and the device file scrambling over fixed input and
// compares the results with literal bytes. Payloads are 40 bytes long: the check byte sits in byte
// 39 and covers bytes 0..38. Zero input shows the bare keystream, since XOR with zero changes
// nothing. The tests share no state, so they can run in any order.
std::vector<uint8_t> Payload(std::initializer_list<uint8_t> head)
{
    std::vector<uint8_t> p(40, 0);
    std::copy(head.begin(), head.end(), p.begin());
    return p;
}

}  // namespace

TEST(KnownAnswer, CheckBytes)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        uint8_t check;
    };
    std::vector<uint8_t> counting(40);
    for (int i = 0; i < 40; ++i)
        counting[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> lastByteOne(40, 0);
    lastByteOne[38] = 1;  // c stays 0 until T[1] = 0x31; NOT 0x31 = 0xCE
    const Case cases[] = {
        {"all zero", Payload({}), 0xFF},
        {"only byte 38 set", lastByteOne, 0xCE},
        {"information request", Payload({130}), 0x23},
        {"rack-mode request", Payload({34, 0, 0, 0, 1, 1, 1}), 0x47},
        {"an answer", Payload({131, 0, 7, 0xFF, 0x7D, 0xE6, 0x12}), 0x64},
        {"bytes 0..38 counting", counting, 0xB9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The length of 39 leaves out the check byte's own place, so the counting payload gives
        // 0xB9 although its byte 39 holds 39.
        EXPECT_EQ(k.check, ReportCheck::Compute(k.payload.data(), 39));
        std::vector<uint8_t> sealed = k.payload;
        // Cleared first, so that the value compared below has to come from Seal.
        sealed[39] = 0;
        ReportCheck::Seal(sealed.data());
        EXPECT_EQ(k.check, sealed[39]);
        EXPECT_TRUE(ReportCheck::IsSealed(sealed.data()));
    }
}

TEST(KnownAnswer, SessionKeystream)
{
    struct Case {
        const char* name;
        uint8_t key[6];
        std::vector<uint8_t> data;
        std::vector<uint8_t> scrambled;
    };
    // The first two cases share a key, so the second result is the first stream XORed with the
    // data: 0xC9 ^ 1 = 0xC8, 0x5B ^ 2 = 0x59.
    const Case cases[] = {
        {"a key over zero bytes",
         {0x12, 0x34, 0x56, 0x9A, 0xBC, 0xDE},
         std::vector<uint8_t>(12, 0),
         {0xC9, 0x5B, 0xC3, 0x2E, 0x0A, 0x8C, 0xEA, 0x1A, 0x92, 0x68, 0xBC, 0x62}},
        {"a key over data",
         {0x12, 0x34, 0x56, 0x9A, 0xBC, 0xDE},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {0xC8, 0x59, 0xC0, 0x2A, 0x0F, 0x8A, 0xED, 0x12, 0x9B, 0x62, 0xB7, 0x6E}},
        {"zero state and modulus take the defaults",
         {0, 0, 0, 0x01, 0x00, 0x07},
         std::vector<uint8_t>(12, 0),
         {0xB0, 0x50, 0xE0, 0xA0, 0x90, 0x70, 0x00, 0x70, 0xF0, 0x50, 0xB0, 0xA0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> data = k.data;
        SessionCipher::Apply(k.key, data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(k.scrambled, data);
        // The keystream has to start over on each call; if it went on from byte 12, the two passes
        // would not cancel out.
        SessionCipher::Apply(k.key, data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(k.data, data) << "applying it twice gives the data back";
    }
    // A whole payload: bytes 0..3 and 39 stay, bytes 4..38 take the keystream from its start.
    const uint8_t key[6] = {0x12, 0x34, 0x56, 0x9A, 0xBC, 0xDE};
    std::vector<uint8_t> payload = Payload({34, 1, 2, 0});
    SessionCipher::ApplyPayload(key, payload.data());
    // Bytes 4..7 were zero and so show the first four stream bytes of the first case above. A
    // stream counted from byte 0 would put 0x0A into byte 4.
    EXPECT_EQ((std::vector<uint8_t>{34, 1, 2, 0, 0xC9, 0x5B, 0xC3, 0x2E}), std::vector<uint8_t>(payload.begin(), payload.begin() + 8));
    EXPECT_EQ(0, payload[39]);
}

TEST(KnownAnswer, KnownDeviceFileKeystream)
{
    std::vector<uint8_t> data(16, 0);
    CDeviceFile::Scramble(data.data(), 16);
    EXPECT_EQ((std::vector<uint8_t>{0xDA, 0xCC, 0xFD, 0xC8, 0xD3, 0x6D, 0x3E, 0xB1, 0x65, 0xDE, 0x72, 0x7C, 0xCB, 0x53,
                                    0x1A, 0xEB}),
              data);
}
