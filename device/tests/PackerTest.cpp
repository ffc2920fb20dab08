// The packers on their own: headers, pass markers, records, scrambling, refused sources, the
// archive layout of a record array, and the packer chosen by the card's DSP type.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "DownloadFixture.h"
#include "SessionCipher.h"

namespace {

// Builds programs with FillProgram, packs them and reads the records back as the card would.
// Packer picks the class and key for a DSP and protocol type, Pack collects the result, Plain
// undoes the scrambling, and BE and LE read the fields. A pass is one header record followed by
// its tri-word records and then its register records, with up to four entries of 8 bytes in a
// record. The check byte is tested on the records as packed, because it covers the scrambled
// bytes; Plain works on a copy.
const uint8_t kSessionKey[6] = {0x12, 0x34, 0x56, 0x11, 0x22, 0x7B};
const uint8_t kXorKey[1] = {0x5C};

std::vector<uint8_t> Bytes(const PackData& rec) { return std::vector<uint8_t>(rec.data, rec.data + 64); }

// The record's payload as the card reads it after undoing the scrambling of the protocol type.
std::vector<uint8_t> Plain(const PackData& rec, uint16_t protocolType, bool scrambled = true)
{
    std::vector<uint8_t> p = Bytes(rec);
    if (!scrambled)
        return p;
    // Type 10 XORs the four entries in bytes 4..35 with one key byte; types 11 and 14 run the
    // session cipher over bytes 4..38. Other types, such as 16 and 17 below, come back unchanged.
    if (protocolType == 10)
        for (int i = 4; i <= 35; ++i)
            p[i] ^= kXorKey[0];
    else if (protocolType == 11 || protocolType == 14)
        SessionCipher::ApplyPayload(kSessionKey, p.data());
    return p;
}

// Header fields and the record number in bytes 1..2 are big-endian, while the entries from byte 4
// on are little-endian. The wrong reader turns a 3 into 768.
uint16_t BE(const std::vector<uint8_t>& p, int at) { return static_cast<uint16_t>(p[at] << 8 | p[at + 1]); }
uint16_t LE(const std::vector<uint8_t>& p, int at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); }

// The limits are the most registers and tri-words one pass may carry, registers first. The Case
// table of the pass test lists them the other way round, so take care when passing them on.
std::unique_ptr<CPackDataBase> Packer(int dspType, uint16_t protocolType, int regLimit, int triLimit)
{
    std::unique_ptr<CPackDataBase> p;
    if (dspType == 1)
        p = std::make_unique<CPackData501>();
    else
        p = std::make_unique<CPackData502>();
    const bool xorKey = protocolType == 10;
    p->InitPacker(protocolType, xorKey ? kXorKey : kSessionKey, xorKey ? 1 : 6, regLimit, triLimit);
    return p;
}

struct Packed {
    int ok = 0;
    // Starts at a value no test expects, so a refused Pack must itself set the count to 0.
    int count = -1;
    CArray<PackData> records;
};

void Pack(IPackData& packer, const DspContext& program, uint16_t opCode, uint16_t partial, Packed* out)
{
    out->ok = packer.Pack(&program, opCode, &out->records, &out->count, partial);
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with its own
// checks.
void ExpectSealed(const CArray<PackData>& records)
{
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        ASSERT_TRUE(ReportCheck::IsSealed(records[i].data)) << "record " << i;
        for (int b = 40; b < 64; ++b)
            ASSERT_EQ(0, records[i].data[b]) << "record " << i << " byte " << b;
    }
}

}  // namespace

TEST(Packer, Dsp501PartialSendOfThreeRegisters)
{
    DspContext program;
    FillProgram(program, 3, 0, 1);
    auto packer = Packer(1, 10, 512, 512);
    Packed p;
    Pack(*packer, program, 3, 1, &p);
    ASSERT_EQ(1, p.ok);
    ASSERT_EQ(2, p.count);
    ExpectSealed(p.records);

    // The DSP 501 header travels plain on protocol type 10.
    const std::vector<uint8_t> h = Bytes(p.records[0]);
    EXPECT_EQ(8, h[0]);
    EXPECT_EQ(3, BE(h, 4));
    EXPECT_EQ(0, BE(h, 6));
    // Bytes 8..10 hold the tri-word size in bytes as one 24-bit number, and bytes 13..14 the
    // register size: 3 registers * 8 = 24, which fit into the one record counted in bytes 11..12.
    EXPECT_EQ(0, h[8] << 16 | BE(h, 9));
    EXPECT_EQ(1, BE(h, 11));
    EXPECT_EQ(24, BE(h, 13));
    EXPECT_EQ(0, h[15]);
    EXPECT_EQ(0, h[16]);

    const std::vector<uint8_t> r = Plain(p.records[1], 10);
    EXPECT_EQ(12, r[0]);
    EXPECT_EQ(0, BE(r, 1));
    EXPECT_EQ(0, r[3]);
    for (int e = 0; e < 3; ++e) {
        const reg_info_struct& reg = program.m_RegisterList[e];
        EXPECT_EQ(reg.address, LE(r, 4 + 8 * e));
        EXPECT_EQ(0, LE(r, 6 + 8 * e));
        // The value's high half comes first, each half little-endian: 0x12345678 travels as 34 12
        // 78 56.
        EXPECT_EQ(static_cast<uint32_t>(reg.value) >> 16, LE(r, 8 + 8 * e));
        EXPECT_EQ(static_cast<uint32_t>(reg.value) & 0xFFFF, LE(r, 10 + 8 * e));
    }
    // Entry 3 starts at 4 + 8 * 3 = 28. It reads as zero only after the XOR, so the unused room is
    // scrambled along with the rest.
    for (int b = 28; b < 36; ++b)
        EXPECT_EQ(0, r[b]) << "the fourth entry is empty";
    EXPECT_NE(Bytes(p.records[1]), r) << "the record itself is scrambled";
}

// Pass markers by protocol type: type 10 marks whether the rest fits into this pass; the other
// types mark the first pass, then the later and the last pass of each list that still has entries.
TEST(Packer, PassesAndTheirMarkers)
{
    struct Case {
        int dspType;
        uint16_t protocolType;
        int triWords, registers, triLimit, regLimit;
        std::vector<std::pair<int, int>> markers;  // per pass
        std::vector<std::pair<int, int>> carried;  // tri-words and registers per pass
    };
    // In the first case 2600 tri-words go as 1280 + 1280 + 40 and are marked 1, 2, 3, while the
    // 100 registers fit into the first pass and are marked 0 afterwards. On type 10 a list that
    // has run out keeps the 2: 600 registers go as 512 + 88 + 0, marked 1, 2, 2.
    const Case cases[] = {
        {2, 14, 2600, 100, 1280, 1792, {{1, 1}, {2, 0}, {3, 0}}, {{1280, 100}, {1280, 0}, {40, 0}}},
        {2, 10, 1100, 600, 512, 512, {{1, 1}, {1, 2}, {2, 2}}, {{512, 512}, {512, 88}, {76, 0}}},
        {2, 17, 100, 1100, 512, 512, {{1, 1}, {0, 2}, {0, 3}}, {{100, 512}, {0, 512}, {0, 76}}},
        {1, 11, 192 + 40, 30, 1280, 1792, {{0, 0}}, {{40, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DSP type " << c.dspType << ", protocol type " << c.protocolType);
        DspContext program;
        FillProgram(program, c.registers, c.triWords, c.dspType);
        auto packer = Packer(c.dspType, c.protocolType, c.regLimit, c.triLimit);
        Packed p;
        Pack(*packer, program, 4, 0, &p);
        ASSERT_EQ(1, p.ok);
        ExpectSealed(p.records);
        std::vector<std::pair<int, int>> markers, carried;
        int at = 0, firstLine = c.dspType == 1 ? 192 : 0;
        while (at < p.count) {
            const std::vector<uint8_t> h = Plain(p.records[at], c.protocolType, !(c.dspType == 1 && c.protocolType == 10));
            ASSERT_EQ(2, h[0]) << "header at " << at;
            EXPECT_EQ(4, BE(h, 4));
            // Sizes are in bytes, 8 to an entry, and the record counts round up to whole records
            // of four: 100 registers take 25 records, 76 tri-words take 19.
            const int m = (h[8] << 16 | BE(h, 9)) / 8, o = BE(h, 13) / 8;
            EXPECT_EQ((m + 3) / 4, BE(h, 6));
            EXPECT_EQ((o + 3) / 4, BE(h, 11));
            markers.emplace_back(h[15], h[16]);
            carried.emplace_back(m, o);
            // Without tri-words the record after the header belongs to the registers. The record
            // number starts again at 0 in each pass, but the line number runs on: 0, 1280, 2560 in
            // the first case.
            if (m > 0) {
                const std::vector<uint8_t> first = Plain(p.records[at + 1], c.protocolType);
                EXPECT_EQ(4, first[0]);
                EXPECT_EQ(0, BE(first, 1));
                EXPECT_EQ(firstLine, LE(first, 4)) << "tri-words continue where the last pass stopped";
            }
            firstLine += m;
            // Steps over the header and both groups of records: 1 + 320 + 25 puts the second
            // header of the first case at 346.
            at += 1 + BE(h, 6) + BE(h, 11);
        }
        EXPECT_EQ(c.markers, markers);
        EXPECT_EQ(c.carried, carried);
        EXPECT_EQ(at, p.count);
    }
}

TEST(Packer, Dsp501And502RegisterRecordsDifferInTheAddressBitAndTheScramblingOnly)
{
    DspContext program;
    FillProgram(program, 1, 0, 1);
    Packed p1, p2;
    Pack(*Packer(1, 14, 512, 512), program, 3, 1, &p1);
    Pack(*Packer(2, 14, 512, 512), program, 3, 1, &p2);
    ASSERT_EQ(2, p1.count);
    ASSERT_EQ(2, p2.count);
    std::vector<uint8_t> r1 = Plain(p1.records[1], 14), r2 = Plain(p2.records[1], 14);
    EXPECT_EQ(program.m_RegisterList[0].address, LE(r1, 4));
    EXPECT_EQ(program.m_RegisterList[0].address | 0x2000, LE(r2, 4));
    // Bit 0x2000 of the little-endian address is bit 0x20 of byte 5. The check bytes are cleared
    // as well, since they were computed over bytes that differ.
    r2[5] &= ~0x20;
    r1[39] = r2[39] = 0;
    EXPECT_EQ(r1, r2);
    EXPECT_NE(Bytes(p1.records[1]), Bytes(p2.records[1]));
}

TEST(Packer, RefusedSourcesAndTheLinesTheDsp501Keeps)
{
    struct Case {
        const char* what;
        int dspType, registers, triWords, compiled;
        uint16_t partial;
        int ok, count;
    };
    const Case cases[] = {
        {"not compiled", 2, 4, 4, 0, 0, 0, 0},
        {"partial flag 2", 2, 4, 4, 1, 2, 0, 0},
        {"501 full, 100 lines and a register", 1, 1, 100, 1, 0, 0, 0},
        {"501 full, 100 lines, no register", 1, 0, 100, 1, 0, 1, 0},
        {"501 full, 200 lines: 8 go", 1, 0, 200, 1, 0, 1, 3},
        {"501 partial, 100 lines: all go", 1, 0, 100, 1, 1, 1, 26},
        {"empty program", 2, 0, 0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DspContext program;
        FillProgram(program, c.registers, c.triWords, c.dspType);
        program.m_bCompiled = c.compiled;
        Packed p;
        Pack(*Packer(c.dspType, 11, 1792, 1280), program, 4, c.partial, &p);
        EXPECT_EQ(c.ok, p.ok);
        EXPECT_EQ(c.count, p.count);
        EXPECT_EQ(c.count, static_cast<int>(p.records.GetSize()));
    }
}

TEST(Packer, RecordArrayArchivesAsCountAndRawRecords)
{
    DspContext program;
    FillProgram(program, 2, 0, 2);
    Packed p;
    Pack(*Packer(2, 16, 512, 512), program, 4, 0, &p);
    ASSERT_EQ(2, p.count);
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"pk", 0, path);
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // The archive is destroyed before the file, which flushes it while the file is still open;
        // the block must end before the file is read back.
        CArchive ar(&file, CArchive::store);
        p.records.Serialize(ar);
    }
    FILE* f = _wfopen(path, L"rb");
    ASSERT_NE(nullptr, f);
    // Larger than the 130 bytes expected, so that extra bytes in the file would show in the size.
    std::vector<uint8_t> bytes(200);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    DeleteFileW(path);
    // MFC writes a small array count as a 16-bit word; the two 64-byte records follow without
    // anything between them.
    ASSERT_EQ(2u + 128u, bytes.size());
    EXPECT_EQ(2, bytes[0] | bytes[1] << 8);
    EXPECT_TRUE(std::equal(bytes.begin() + 2, bytes.begin() + 66, p.records[0].data));
    EXPECT_TRUE(std::equal(bytes.begin() + 66, bytes.end(), p.records[1].data));
}

TEST(Packer, TheCardsDspTypeChoosesThePacker)
{
    CEffectSender sender(nullptr);
    EXPECT_EQ(nullptr, sender.GetPacker());
    std::vector<int> progress;
    // Captures nothing, so it can be passed as a plain function pointer; the vector comes in
    // through user.
    auto record = [](int total, int done, void* user) {
        static_cast<std::vector<int>*>(user)->insert(static_cast<std::vector<int>*>(user)->end(), {total, done});
    };
    DspContext program;
    FillProgram(program, 2, 2, 2);
    EXPECT_EQ(0, sender.PackAndSend(&program, 3, 0, record, &progress)) << "no packer before a connect";
    // Exactly one call, with total and done both 0, reports the failed send.
    EXPECT_EQ((std::vector<int>{0, 0}), progress);

    sender.PreparePacker(1, 11, nullptr, kSessionKey, 6);
    ASSERT_NE(nullptr, sender.GetPacker());
    EXPECT_EQ(1, sender.GetPacker()->GetType());
    IPackData* first = sender.GetPacker();
    sender.PreparePacker(1, 11, nullptr, kSessionKey, 6);
    EXPECT_EQ(first, sender.GetPacker()) << "kept for the same DSP type";
    sender.PreparePacker(2, 14, nullptr, kSessionKey, 6);
    ASSERT_NE(nullptr, sender.GetPacker());
    EXPECT_EQ(2, sender.GetPacker()->GetType());
    // An unsupported type must also drop the packer of the type before, or records for DSP type 2
    // could go to this card.
    sender.PreparePacker(3, 14, nullptr, kSessionKey, 6);
    EXPECT_EQ(nullptr, sender.GetPacker()) << "DSP type 3 has no packer";
}
