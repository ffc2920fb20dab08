#pragma once
// Packer of the DSP 501 (DSP type 1): a full send leaves out the first 192 tri-words, which the
// card keeps itself, and on protocol type 10 the pass headers travel unscrambled.
#include "PackDataBase.h"

class DORVANE_API CPackData501 : public CPackDataBase {
public:
    enum { RESERVED_TRI_WORDS = 192 };

    CPackData501() : CPackDataBase(1) {}

protected:
    int SkippedTriWords(int partial) const override { return partial ? 0 : RESERVED_TRI_WORDS; }
    bool ScramblesHeader() const override { return m_wProtocolType != 10; }
    uint16_t AddressBits() const override { return 0; }
};
