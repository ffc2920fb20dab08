#pragma once
// One card model as the suite knows it, or, once detected, one HID interface of a plugged-in card.
// A plain exported record: the rack programs copy it byte by byte.
#include <cstddef>
#include <cstdint>
#include "DorvaneExport.h"

struct DORVANE_API DevDesc {
    wchar_t szName[64];
    uint16_t wVID;
    uint16_t wPID;
    uint16_t wSpare1;
    uint16_t wProtocolType;  // 10, 11, 14, 16 or 17
    uint16_t wDspType;       // _DspType: 1, 2 or 3
    uint16_t wSpare2;
    uint16_t wRes0;  // GPR count
    uint16_t wRes1;  // iTram
    uint16_t wRes2;  // xTram
    uint16_t wRes3;  // ISRAM base figure
    wchar_t szPath[260];     // HID interface path; filled by detection
    wchar_t szInstance[32];  // instance text taken from the path
    int32_t nRes4;  // iTram size
    int32_t nRes5;  // xTram size
    uint8_t DevTable[256];  // routing table of I/O row indices, 0xFF = none
    uint8_t DevBlock[896];  // 28 ANSI channel names of 32 bytes

    DevDesc();
    DevDesc(const DevDesc& other);
    DevDesc& operator=(const DevDesc& other);
    ~DevDesc();

    void ClearData();
    int IsPidVidEqual(const DevDesc& other) const;
    int IsSamePath(const DevDesc& other) const;
    int IsSamePath(const wchar_t* path) const;
    int IsValid() const;

    // Instance text of a HID interface path: the 7 characters after the first '&' that follows
    // the last '#' before the path's final '#'; "0" when the path has no such part.
    static void InstanceFromPath(const wchar_t* path, wchar_t* out, int outChars);
};

static_assert(sizeof(DevDesc) == 1892);
static_assert(offsetof(DevDesc, wVID) == 128);
static_assert(offsetof(DevDesc, szPath) == 148);
static_assert(offsetof(DevDesc, szInstance) == 668);
static_assert(offsetof(DevDesc, nRes4) == 732);
static_assert(offsetof(DevDesc, DevTable) == 740);
static_assert(offsetof(DevDesc, DevBlock) == 996);
