// Pieces of the protocol variants that need no card: the session keystream, the mixer lists,
// the protocol factory and the resource figures.
#include <gtest/gtest.h>

#include <cstring>

#include "Dorvane.h"
#include "LinkDataCount.h"
#include "MixerRouting.h"
#include "ProtocolFactory.h"
#include "ProtocolK20.h"
#include "ProtocolQX47.h"
#include "ProtocolTest2.h"
#include "SessionCipher.h"

// Checks by plain function calls, with no card or simulator, the tables and arithmetic the
// transfer code builds on. Expected values are written out as literals or recomputed by hand, so a
// changed constant in the product code shows up here. Each test stands alone; within one, a shared
// buffer or record is reused, so the order of its calls matters. Protocol objects come either from
// the factory, and are then deleted by the test, or from the stack.
TEST(SessionCipherTest, RoundTripsAndReplacesZeroStateAndModulus)
{
    const uint8_t key[6] = {0x12, 0x34, 0x9B, 0x41, 0x07, 0x2D};
    uint8_t data[35], copy[35];
    for (int i = 0; i < 35; ++i)
        data[i] = copy[i] = static_cast<uint8_t>(i);
    SessionCipher::Apply(key, data, 35);
    // Without this check an Apply that did nothing would pass the round trip below.
    EXPECT_NE(0, memcmp(data, copy, 35));
    SessionCipher::Apply(key, data, 35);
    EXPECT_EQ(0, memcmp(data, copy, 35));

    // First keystream byte by hand: state = 0x2D + 0x4107 * (0x1234 mod 0x9B), 16 bits, >> 4.
    uint8_t one = 0;
    // The input byte is 0, so the output is the keystream byte itself. 0x1234 mod 0x9B is 10,
    // 0x4107 * 10 + 0x2D is 0x28A73, cut to 16 bits 0x8A73, and shifted right by 4 its low byte is
    // 0xA7.
    SessionCipher::Apply(key, &one, 1);
    EXPECT_EQ(static_cast<uint8_t>(static_cast<uint16_t>(0x2D + 0x4107 * (0x1234 % 0x9B)) >> 4), one);

    // Bytes 0 and 1 hold the state, high byte first, and byte 2 the modulus. Zeros there must give
    // the same stream as the defaults spelled out, with multiplier and increment equal in both
    // keys.
    const uint8_t zero[6] = {0, 0, 0, 0x41, 0x07, 0x2D};
    const uint8_t defaults[6] = {uint8_t(CardConstants::kSessionDefaultState >> 8),
                                 uint8_t(CardConstants::kSessionDefaultState), CardConstants::kSessionDefaultModulus,
                                 0x41, 0x07, 0x2D};
    uint8_t a[8] = {}, b[8] = {};
    SessionCipher::Apply(zero, a, 8);
    SessionCipher::Apply(defaults, b, 8);
    EXPECT_EQ(0, memcmp(a, b, 8));
}

TEST(MixerRoutingTest, ListsAndGains)
{
    MixerCrossPoint points[CMixerRouting::MAX_POINTS];
    struct Case {
        int type, vst, clearing, mode;
        MixerCrossPoint firstMode, lastMode;
    };
    const Case cases[] = {
        {14, 0, 32, 8, {0, 0, 1, 0}, {1, 1, 0, 1}},
        {14, 1, 32, 8, {0, 0, 1, 0}, {1, 1, 0, 3}},
        {11, 0, 72, 12, {0, 0, 1, 0}, {1, 3, 0, 3}},
        {11, 1, 72, 16, {0, 0, 1, 0}, {1, 3, 0, 5}},
        {10, 0, 0, 0, {}, {}},
    };
    for (const Case& k : cases) {
        // A failure prints type and VST flag as one number: 141 is type 14 with VST.
        SCOPED_TRACE(k.type * 10 + k.vst);
        EXPECT_EQ(k.clearing, CMixerRouting::ClearingList(k.type, points));
        // Overwrites the clearing list from index 0, so that list's count has to be checked first.
        const int n = CMixerRouting::ModeList(k.type, k.vst, points);
        ASSERT_EQ(k.mode, n);
        // Type 10 has no mode list, and with n at 0 the last entry would be points[-1].
        if (n) {
            EXPECT_EQ(0, memcmp(&k.firstMode, &points[0], 4));
            EXPECT_EQ(0, memcmp(&k.lastMode, &points[n - 1], 4));
        }
    }
    // Type 11's clearing list: its third step is (0,2,1,0), (0,3,1,1); its 9th pair opens the
    // second loop with (0,0,0,0), (0,1,0,1).
    CMixerRouting::ClearingList(11, points);
    // Two points make a step, so the third step starts at index 4 and the ninth pair at 16; 8
    // bytes cover one pair.
    EXPECT_EQ(0, memcmp((const uint8_t[]){0, 2, 1, 0, 0, 3, 1, 1}, &points[4], 8));
    EXPECT_EQ(0, memcmp((const uint8_t[]){0, 0, 0, 0, 0, 1, 0, 1}, &points[16], 8));
    // The gain has 24 fraction bits: 100 percent is 1.0, or 0x01000000, and 50 percent is half of
    // that.
    EXPECT_EQ(0x01000000u, CMixerRouting::GainOfPercent(100));
    EXPECT_EQ(0u, CMixerRouting::GainOfPercent(0));
    EXPECT_EQ(0x00800000u, CMixerRouting::GainOfPercent(50));
}

TEST(ProtocolFactoryTest, TypesDefaultsAndFigures)
{
    // A type without a protocol yields null, not a default object, so callers must test the
    // result.
    for (int type : {0, 12, 13, 15, 18})
        EXPECT_EQ(nullptr, CProtocolFactory::Create(type));

    DevDesc rec;
    rec.wRes0 = 1000, rec.wRes1 = 300, rec.wRes2 = 50, rec.wRes3 = 1500, rec.nRes4 = 7, rec.nRes5 = 9;
    rec.wDspType = 1;
    struct Case {
        int type;
        int quiet, registers, triWords, keyLen;
        uint16_t isram;
        int32_t itram, xtram;
    };
    // Types 10, 11 and 14 lose 204 from wRes3, 1500 giving 1296, and take the last two sizes from
    // nRes4 and nRes5. Types 16 and 17 keep 1500 and report fixed sizes whatever the record says.
    const Case cases[] = {
        {10, 0, 512, 512, 1, 1500 - 204, 7, 9},
        {11, 0, 1792, 1280, 6, 1500 - 204, 7, 9},  // DSP type 1, no rate yet
        {14, 1, 1792, 1280, 6, 1500 - 204, 7, 9},
        {16, 0, 1792, 1280, 1, 1500, 65536, 0},
        {17, 0, 512, 512, 1, 1500, 65536, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        CProtocol* p = CProtocolFactory::Create(k.type);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(k.quiet, p->IsQuietSend());
        int r = 0, t = 0;
        p->GetBatchLimits(&r, &t);
        EXPECT_EQ(k.registers, r);
        EXPECT_EQ(k.triWords, t);
        uint8_t key[8] = {0xEE};
        EXPECT_EQ(k.keyLen, p->GetSessionKey(key, 8));
        // No room for the key is reported as -1, distinct from any key length.
        EXPECT_EQ(-1, p->GetSessionKey(key, 0));
        LinkDataCount totals;
        p->FillResourceTotals(&rec, &totals);
        EXPECT_EQ(1000, totals.m_nGPR);
        // Comes from no field of the record: it is 256 for every type in the table.
        EXPECT_EQ(256, totals.m_nCtrlAddr);
        EXPECT_EQ(300, totals.m_niTram2);
        EXPECT_EQ(50, totals.m_nxTram);
        EXPECT_EQ(k.isram, totals.m_nISRAM);
        EXPECT_EQ(k.itram, totals.m_nItramSize);
        EXPECT_EQ(k.xtram, totals.m_nXtramSize);
        delete p;
    }

    // A base figure below what the DSP reserves gives no instruction memory, not a wrapped one.
    rec.wRes3 = 100;
    // 100 - 204 is -104, which would read as 65432 in 16 unsigned bits.
    for (int type : {10, 14}) {
        CProtocol* p = CProtocolFactory::Create(type);
        LinkDataCount totals;
        p->FillResourceTotals(&rec, &totals);
        EXPECT_EQ(0, totals.m_nISRAM) << type;
        delete p;
    }
}

TEST(ProtocolFactoryTest, XorScramblingRefusesMoreThan32Bytes)
{
    CProtocolK20 k20;
    uint8_t data[35] = {};
    EXPECT_EQ(1, k20.ScramblePayload(data, 32));
    EXPECT_EQ(0, k20.ScramblePayload(data, 33));
    CProtocolQX47 qx47;
    EXPECT_EQ(1, qx47.ScramblePayload(data, 35));
    // The length is one more than data holds, so the refusal must come before any byte is touched.
    EXPECT_EQ(0, qx47.ScramblePayload(data, 36));
}
