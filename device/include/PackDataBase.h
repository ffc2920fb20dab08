#pragma once
// What the two packers share: the key, the protocol type and the pass limits, the passes with
// their headers and pass markers, the tri-word and register records, and the scrambling copied
// from the protocol. The DSP types differ only in the hooks below.
#include "IPackData.h"

class DORVANE_API CPackDataBase : public IPackData {
public:
    enum { KEY_BYTES = 6, DEFAULT_LIMIT = 512 };

    int InitPacker(uint16_t protocolType, const uint8_t* key, int keyLength, int regLimit, int triLimit) override;
    int Pack(const DspContext* source, uint16_t opCode, CArray<PackData>* records, int* count,
             uint16_t partial) override;
    int GetType() override { return m_nDspType; }

protected:
    explicit CPackDataBase(int dspType);

    // Tri-words the card keeps for itself and that a send of this kind leaves out.
    virtual int SkippedTriWords(int partial) const = 0;
    virtual bool ScramblesHeader() const = 0;
    // Bits ORed into every register address.
    virtual uint16_t AddressBits() const = 0;

    int32_t m_nDspType;
    uint8_t m_Key[KEY_BYTES];
    uint16_t m_wProtocolType;
    int32_t m_nRegLimit;
    int32_t m_nTriLimit;

private:
    struct Pass;
    void AppendHeader(const Pass& pass, uint16_t opCode, int partial, CArray<PackData>* records) const;
    void Markers(const Pass& pass, uint8_t* triMarker, uint8_t* regMarker) const;
    // Appends the records of n entries, four to a record; fill(k, at) writes entry k at `at`.
    template <class Fill>
    void AppendRecords(int n, uint8_t command, CArray<PackData>* records, Fill fill) const;
    void Scramble(uint8_t* payload, bool header) const;
};
