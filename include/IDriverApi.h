#pragma once
// The driver interface object of the card's USB audio driver kit, shared by every program and
// library that talks to it (the device library, the control panel, the simulated driver). The
// library "audiodrvapi_<DriverVersion>.dll" exports "VEKGetDriverAPIObj", which returns one of
// these; it is used only through its table of virtual operations, so the slot of every operation is
// an ABI with that outside library: never reorder, insert or remove a slot.
// No virtual destructor: compilers lay destructors out differently; Release ends the object.
#include <cstdint>
#include <windows.h>

// Filled by GetDriverInfo (slot 12). Build flags: 0 release, 1 debug, 2 evaluation, 4 lite.
struct SDriverInfo {
    uint32_t nReserved0;
    uint32_t nReserved1;
    uint32_t nMajor;
    uint32_t nMinor;
    uint32_t nSub;
    uint32_t nBuildFlags;
};
static_assert(sizeof(SDriverInfo) == 24);

// Filled by GetDeviceProperties (slot 26). Revision is BCD: high byte major, low byte minor.
struct SDriverDeviceProps {
    uint32_t nVendorId;
    uint32_t nProductId;
    uint32_t nRevision;
    wchar_t szSerial[128];
    wchar_t szManufacturer[128];
    wchar_t szProduct[128];
};
static_assert(sizeof(SDriverDeviceProps) == 12 + 3 * 256);

// One mono cross-point of the card's mixer, in the driver's byte order (p, q, r, s).
struct SCrossPoint {
    uint8_t p, q, r, s;
};
static_assert(sizeof(SCrossPoint) == 4);

class IDriverApi {
public:
    virtual int __stdcall Reserved0() = 0;                                                     // 0
    virtual int __stdcall Reserved1() = 0;                                                     // 1
    // guid: the interface GUID text; apiPath: the kit's API library. Non-zero = initialised.
    virtual int __stdcall Init(const wchar_t* guid, const wchar_t* apiPath) = 0;               // 2
    virtual void __stdcall Release() = 0;                                                      // 3
    // The driver posts `message` to `hWnd`, wParam 1 on a device arrival and 2 on a removal.
    virtual int __stdcall RegisterPnpMessage(int a, int b, HWND hWnd, UINT message) = 0;       // 4
    virtual int __stdcall UnregisterPnpMessage() = 0;                                          // 5
    virtual int __stdcall EnumDevices() = 0;                                                   // 6
    virtual int __stdcall HasDevice() = 0;                                                     // 7
    virtual int __stdcall OpenDevice(int index) = 0;                                           // 8
    virtual int __stdcall IsDeviceOpen() = 0;                                                  // 9
    virtual void __stdcall CloseDevice() = 0;                                                  // 10
    virtual int __stdcall IsOpenDevicePresent() = 0;                                           // 11
    virtual int __stdcall GetDriverInfo(SDriverInfo* info) = 0;                                // 12
    virtual int __stdcall GetUsbBufferMs() = 0;                                                // 13
    virtual int __stdcall SetUsbBufferMs(int ms) = 0;                                          // 14
    virtual int __stdcall GetAsioBufferSize() = 0;                                             // 15, 0 = automatic
    virtual int __stdcall SetAsioBufferSize(int samples) = 0;                                  // 16
    virtual int __stdcall GetMinAsioBufferSize(uint32_t sampleRate) = 0;                       // 17
    // The driver signals `hEvent` while a notification is pending; (0, null) stops it.
    virtual int __stdcall SetNotifyEvent(int mask, HANDLE hEvent) = 0;                         // 18
    // Takes one pending notification out: its type, up to `size` bytes of data and their length.
    virtual int __stdcall ReadNotification(int* type, uint8_t* data, int size, int* length) = 0;  // 19
    virtual int __stdcall Reserved20() = 0;
    virtual int __stdcall Reserved21() = 0;
    virtual int __stdcall Reserved22() = 0;
    virtual int __stdcall Reserved23() = 0;
    virtual uint32_t __stdcall GetSampleRate() = 0;                                            // 24, Hz, 0 = unknown
    virtual int __stdcall Reserved25() = 0;
    virtual int __stdcall GetDeviceProperties(SDriverDeviceProps* props) = 0;                  // 26
    // 8.24 unsigned: 0x1000000 is unity.
    virtual uint32_t __stdcall GetCrossPointGain(const SCrossPoint* point) = 0;                // 27
    virtual int __stdcall SetCrossPointGain(const SCrossPoint* point, uint32_t gain) = 0;       // 28
};

// The library's entry, exported undecorated.
typedef IDriverApi* (__cdecl* PFN_VEK_GET_DRIVER_API_OBJ)();
inline constexpr char kVekDriverApiEntry[] = "VEKGetDriverAPIObj";
