#pragma once
// Protocol type 14, the QX47 card: the type 11 protocol with its own names and timings, a strict
// DSP code, the microphone type on command 132 and command 134 after a full download. The sending
// thread shows no busy notice for this card.
#include "ProtocolK23.h"

class DORVANE_API CProtocolQX47 : public CProtocolK23 {
public:
    CProtocolQX47();

    int AfterDownload(int partial) override;
    int SetMicType(int type, int reserved) override;
    int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b) override;
};
