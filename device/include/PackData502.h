#pragma once
// Packer of the DSP 502 (DSP type 2): every tri-word goes, every header is scrambled, and the
// register addresses carry the bit 0x2000.
#include "PackDataBase.h"

class DORVANE_API CPackData502 : public CPackDataBase {
public:
    enum { ADDRESS_BIT = 0x2000 };

    CPackData502() : CPackDataBase(2) {}

protected:
    int SkippedTriWords(int) const override { return 0; }
    bool ScramblesHeader() const override { return true; }
    uint16_t AddressBits() const override { return ADDRESS_BIT; }
};
