#pragma once
// Protocol type 17, the second test card: type 16 with the ready query between download passes,
// smaller passes and the rack window.
#include "ProtocolTest1.h"

class DORVANE_API CProtocolTest2 : public CProtocolTest1 {
public:
    CProtocolTest2();

    HWND FindRackWindow() override;
    void GetBatchLimits(int* registers, int* triWords) override;
};
