#include "PackDataBase.h"

#include <algorithm>
#include <cstring>

#include "DspContext.h"
#include "ReportCheck.h"
#include "SessionCipher.h"

using namespace PackLayout;

namespace {

void PutBE16(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
}

void PutLE16(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

int Records(int entries) { return (entries + kEntriesPerRecord - 1) / kEntriesPerRecord; }

int Passes(int n, int limit) { return (n + limit - 1) / limit; }

// A record with its command and its number within the pass; the rest is filled by the caller.
PackData NewRecord(uint8_t command, int number)
{
    PackData rec;
    memset(&rec, 0, sizeof(rec));
    rec.data[0] = command;
    PutBE16(rec.data + 1, static_cast<uint32_t>(number));
    return rec;
}

}  // namespace

// One pass of a download: what it carries and what remained before it.
struct CPackDataBase::Pass {
    int k, count;          // pass number and number of passes
    int triPasses, regPasses;
    int remainingTri, remainingReg;
    int m, o;              // tri-words and registers carried
};

CPackDataBase::CPackDataBase(int dspType)
    : m_nDspType(dspType), m_wProtocolType(0), m_nRegLimit(DEFAULT_LIMIT), m_nTriLimit(DEFAULT_LIMIT)
{
    memset(m_Key, 0, sizeof(m_Key));
}

int CPackDataBase::InitPacker(uint16_t protocolType, const uint8_t* key, int keyLength, int regLimit, int triLimit)
{
    m_wProtocolType = protocolType;
    memset(m_Key, 0, sizeof(m_Key));
    if (key && keyLength > 0)
        memcpy(m_Key, key, static_cast<size_t>(std::min(keyLength, static_cast<int>(KEY_BYTES))));
    m_nRegLimit = regLimit;
    m_nTriLimit = triLimit;
    return 1;
}

// The packer's copy of the protocol's scrambling: type 10 XORs bytes 4..35 with its key byte,
// types 11 and 14 run the session keystream over bytes 4..38, the test types send plain records.
void CPackDataBase::Scramble(uint8_t* payload, bool header) const
{
    if (header && !ScramblesHeader())
        return;
    switch (m_wProtocolType) {
    case 10:
        for (int i = 4; i <= 35; ++i)
            payload[i] ^= m_Key[0];
        break;
    case 11:
    case 14:
        SessionCipher::ApplyPayload(m_Key, payload);
        break;
    default:
        break;
    }
}

void CPackDataBase::Markers(const Pass& p, uint8_t* tri, uint8_t* reg) const
{
    *tri = *reg = 0;
    if (p.count < 2)
        return;
    if (m_wProtocolType == 10) {
        if (p.triPasses >= 2)
            *tri = p.remainingTri <= m_nTriLimit ? 2 : 1;
        if (p.regPasses >= 2)
            *reg = p.remainingReg <= m_nRegLimit ? 2 : 1;
        return;
    }
    if (p.k == 0) {
        *tri = *reg = 1;
        return;
    }
    const uint8_t later = p.k == p.count - 1 ? 3 : 2;
    *tri = p.remainingTri > 0 ? later : 0;
    *reg = p.remainingReg > 0 ? later : 0;
}

void CPackDataBase::AppendHeader(const Pass& p, uint16_t opCode, int partial, CArray<PackData>* records) const
{
    PackData rec = NewRecord(partial ? kPartialHeader : kFullHeader, 0);
    uint8_t* h = rec.data;
    PutBE16(h + 4, opCode);
    PutBE16(h + 6, static_cast<uint32_t>(Records(p.m)));
    const uint32_t triBytes = static_cast<uint32_t>(kEntryBytes * p.m);
    h[8] = static_cast<uint8_t>(triBytes >> 16);
    PutBE16(h + 9, triBytes);
    PutBE16(h + 11, static_cast<uint32_t>(Records(p.o)));
    PutBE16(h + 13, static_cast<uint32_t>(kEntryBytes * p.o));
    Markers(p, &h[15], &h[16]);
    Scramble(h, true);
    ReportCheck::Seal(h);
    records->Add(rec);
}

template <class Fill>
void CPackDataBase::AppendRecords(int n, uint8_t command, CArray<PackData>* records, Fill fill) const
{
    for (int r = 0, k = 0; r < Records(n); ++r) {
        PackData rec = NewRecord(command, r);
        for (int e = 0; e < kEntriesPerRecord && k < n; ++e, ++k)
            fill(k, rec.data + kFirstEntry + e * kEntryBytes);
        Scramble(rec.data, false);
        ReportCheck::Seal(rec.data);
        records->Add(rec);
    }
}

// A tri-word entry: the low 16 bits of its line, then its three words.
static void PutTriWord(const _TriWord& t, uint8_t* at)
{
    PutLE16(at, t.index & 0xFFFF);
    PutLE16(at + 2, t.word1);
    PutLE16(at + 4, t.word2);
    PutLE16(at + 6, t.word3);
}

// A register entry: its address with the packer's bits, 0, the high and the low half of its value.
static void PutRegister(const reg_info_struct& g, uint16_t addressBits, uint8_t* at)
{
    const uint32_t value = static_cast<uint32_t>(g.value);
    PutLE16(at, static_cast<uint32_t>(g.address | addressBits));
    PutLE16(at + 2, 0);
    PutLE16(at + 4, value >> 16);
    PutLE16(at + 6, value & 0xFFFF);
}

int CPackDataBase::Pack(const DspContext* source, uint16_t opCode, CArray<PackData>* records, int* count,
                        uint16_t partial)
{
    if (!records || !count)
        return 0;
    records->RemoveAll();
    *count = 0;
    if (partial > 1 || !source || !source->m_bCompiled || m_nRegLimit <= 0 || m_nTriLimit <= 0)
        return 0;
    int triCount = static_cast<int>(source->m_TriWordList.GetCount());
    int regCount = static_cast<int>(source->m_RegisterList.GetCount());
    const int skipped = SkippedTriWords(partial);
    if (triCount < skipped) {
        // The card's own lines are missing: such a program cannot be sent, unless it has nothing.
        return regCount > 0 ? 0 : 1;
    }
    triCount -= skipped;

    Pass p = {};
    p.triPasses = Passes(triCount, m_nTriLimit);
    p.regPasses = Passes(regCount, m_nRegLimit);
    p.count = std::max(p.triPasses, p.regPasses);
    p.remainingTri = triCount;
    p.remainingReg = regCount;
    int triAt = skipped, regAt = 0;
    for (p.k = 0; p.k < p.count; ++p.k) {
        p.m = std::min(m_nTriLimit, p.remainingTri);
        p.o = std::min(m_nRegLimit, p.remainingReg);
        AppendHeader(p, opCode, partial, records);
        AppendRecords(p.m, partial ? kPartialTriWords : kFullTriWords, records,
                      [&](int k, uint8_t* at) { PutTriWord(source->m_TriWordList[triAt + k], at); });
        AppendRecords(p.o, partial ? kPartialRegisters : kFullRegisters, records,
                      [&](int k, uint8_t* at) { PutRegister(source->m_RegisterList[regAt + k], AddressBits(), at); });
        triAt += p.m;
        regAt += p.o;
        p.remainingTri -= p.m;
        p.remainingReg -= p.o;
    }
    *count = static_cast<int>(records->GetSize());
    return 1;
}
