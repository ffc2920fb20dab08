#pragma once
// A packer: turns the register and tri-word lists of a compiled DSP program into the card's
// 64-byte download records for one DSP type (CPackData501, CPackData502).
//
// Threads: prepared on the UI thread at connect; packs on the sending thread or a download
// thread, one transfer at a time (CEffectSender serialises them).
#include <cstdint>

#include "CArray.h"
#include "DorvaneExport.h"
#include "PackData.h"

struct DspContext;

class DORVANE_API IPackData {
public:
    virtual ~IPackData() {}
    // Protocol type, key bytes of the session (keyLength of them), registers and tri-words per pass.
    virtual int InitPacker(uint16_t protocolType, const uint8_t* key, int keyLength, int regLimit, int triLimit)
    {
        (void)protocolType, (void)key, (void)keyLength, (void)regLimit, (void)triLimit;
        return 0;
    }
    // Packs the source's register and tri-word lists (a record of the DspContext layout) into
    // records, which are emptied first; *count gets their number. partial 0 packs a full send,
    // 1 a partial one. 1 on success.
    virtual int Pack(const DspContext* source, uint16_t opCode, CArray<PackData>* records, int* count,
                     uint16_t partial) = 0;
    virtual int GetType() = 0;
};
