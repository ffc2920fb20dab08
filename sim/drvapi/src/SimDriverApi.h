#pragma once
// The driver interface object of the simulated driver: answers from the card simulator's driver
// section (SimDriverTable.h) and records every call there. One object per process; it keeps
// nothing open between calls, so a simulator may come and go.
#include <cstdint>

#include "DriverApi.h"

class CSimDriverApi : public IVekDriverApi {
public:
    static CSimDriverApi* Instance();

    int __stdcall DrvReserved0() override { return 0; }
    int __stdcall DrvReserved1() override { return 0; }
    int __stdcall DrvInit(void* reserved, const wchar_t* apiPath) override;
    void __stdcall DrvRelease() override;
    int __stdcall DrvReserved4() override { return 0; }
    int __stdcall DrvReserved5() override { return 0; }
    int __stdcall DrvEnumerate() override;
    int __stdcall DrvGetDeviceCount() override;
    int __stdcall DrvOpenDevice(int index) override;
    int __stdcall DrvIsDeviceOpen() override;
    void __stdcall DrvCloseDevice() override;
    int __stdcall DrvReserved11() override { return 0; }
    int __stdcall DrvReserved12() override { return 0; }
    int __stdcall DrvReserved13() override { return 0; }
    int __stdcall DrvReserved14() override { return 0; }
    int __stdcall DrvReserved15() override { return 0; }
    int __stdcall DrvReserved16() override { return 0; }
    int __stdcall DrvReserved17() override { return 0; }
    int __stdcall DrvReserved18() override { return 0; }
    int __stdcall DrvReserved19() override { return 0; }
    int __stdcall DrvReserved20() override { return 0; }
    int __stdcall DrvReserved21() override { return 0; }
    int __stdcall DrvReserved22() override { return 0; }
    int __stdcall DrvReserved23() override { return 0; }
    uint32_t __stdcall DrvGetSampleRate() override;
    int __stdcall DrvReserved25() override { return 0; }
    int __stdcall DrvReserved26() override { return 0; }
    int __stdcall DrvReserved27() override { return 0; }
    void __stdcall DrvSetMixerGain(const uint8_t* crossPoint, uint32_t gain) override;

private:
    CSimDriverApi() = default;
    // The process id of the simulator this driver serves; 0 when none runs.
    static uint32_t FindSimulator();

    uint32_t m_nSimPid = 0;  // chosen at DrvInit
    bool m_bInit = false;
};
