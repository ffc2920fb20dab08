#pragma once
// The driver interface object of the card's USB audio driver kit, as the device library uses it.
// The library "audiodrvapi_<DriverVersion>.dll" exports "VEKGetDriverAPIObj", which returns one of
// these; it is used only through its table of virtual operations, so the slot of every operation is
// part of the contract: the reserved slots keep the used ones at 2, 3, 6..10, 24 and 28.
// No virtual destructor: compilers lay destructors out differently; DrvRelease ends the object.
#include <cstdint>

class IVekDriverApi {
public:
    virtual int __stdcall DrvReserved0() = 0;                                     // 0
    virtual int __stdcall DrvReserved1() = 0;                                     // 1
    // reserved: null; apiPath: the kit's API library. Non-zero = initialised.
    virtual int __stdcall DrvInit(void* reserved, const wchar_t* apiPath) = 0;    // 2
    virtual void __stdcall DrvRelease() = 0;                                      // 3
    virtual int __stdcall DrvReserved4() = 0;                                     // 4
    virtual int __stdcall DrvReserved5() = 0;                                     // 5
    virtual int __stdcall DrvEnumerate() = 0;                                     // 6
    virtual int __stdcall DrvGetDeviceCount() = 0;                                // 7
    virtual int __stdcall DrvOpenDevice(int index) = 0;                           // 8
    virtual int __stdcall DrvIsDeviceOpen() = 0;                                  // 9
    virtual void __stdcall DrvCloseDevice() = 0;                                  // 10
    virtual int __stdcall DrvReserved11() = 0;
    virtual int __stdcall DrvReserved12() = 0;
    virtual int __stdcall DrvReserved13() = 0;
    virtual int __stdcall DrvReserved14() = 0;
    virtual int __stdcall DrvReserved15() = 0;
    virtual int __stdcall DrvReserved16() = 0;
    virtual int __stdcall DrvReserved17() = 0;
    virtual int __stdcall DrvReserved18() = 0;
    virtual int __stdcall DrvReserved19() = 0;
    virtual int __stdcall DrvReserved20() = 0;
    virtual int __stdcall DrvReserved21() = 0;
    virtual int __stdcall DrvReserved22() = 0;
    virtual int __stdcall DrvReserved23() = 0;
    virtual uint32_t __stdcall DrvGetSampleRate() = 0;                            // 24, Hz, 0 = unknown
    virtual int __stdcall DrvReserved25() = 0;
    virtual int __stdcall DrvReserved26() = 0;
    virtual int __stdcall DrvReserved27() = 0;
    // One cross-point (p, q, r, s) of the card's mixer; 0x01000000 is 100 %.
    virtual void __stdcall DrvSetMixerGain(const uint8_t* crossPoint, uint32_t gain) = 0;  // 28
};

// The library's entry, exported undecorated.
typedef IVekDriverApi* (__cdecl* PFN_VEK_GET_DRIVER_API_OBJ)();
inline constexpr char kVekDriverApiEntry[] = "VEKGetDriverAPIObj";
