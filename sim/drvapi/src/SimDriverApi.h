#pragma once
// The driver interface object of the simulated driver: answers from the card simulator's driver
// section (SimDriverTable.h) and records every call there. One object per process; it keeps
// nothing open between calls, so a simulator may come and go.
#include <cstdint>

#include "IDriverApi.h"

class CSimDriverApi : public IDriverApi {
public:
    static CSimDriverApi* Instance();

    int __stdcall Reserved0() override { return 0; }
    int __stdcall Reserved1() override { return 0; }
    int __stdcall Init(const wchar_t* guid, const wchar_t* apiPath) override;
    void __stdcall Release() override;
    int __stdcall RegisterPnpMessage(int a, int b, HWND hWnd, UINT message) override;
    int __stdcall UnregisterPnpMessage() override;
    int __stdcall EnumDevices() override;
    int __stdcall HasDevice() override;
    int __stdcall OpenDevice(int index) override;
    int __stdcall IsDeviceOpen() override;
    void __stdcall CloseDevice() override;
    int __stdcall IsOpenDevicePresent() override;
    int __stdcall GetDriverInfo(SDriverInfo* info) override;
    int __stdcall GetUsbBufferMs() override;
    int __stdcall SetUsbBufferMs(int ms) override;
    int __stdcall GetAsioBufferSize() override;
    int __stdcall SetAsioBufferSize(int samples) override;
    int __stdcall GetMinAsioBufferSize(uint32_t sampleRate) override;
    int __stdcall SetNotifyEvent(int mask, HANDLE hEvent) override;
    int __stdcall ReadNotification(int* type, uint8_t* data, int size, int* length) override;
    int __stdcall Reserved20() override { return 0; }
    int __stdcall Reserved21() override { return 0; }
    int __stdcall Reserved22() override { return 0; }
    int __stdcall Reserved23() override { return 0; }
    uint32_t __stdcall GetSampleRate() override;
    int __stdcall Reserved25() override { return 0; }
    int __stdcall GetDeviceProperties(SDriverDeviceProps* props) override;
    uint32_t __stdcall GetCrossPointGain(const SCrossPoint* point) override;
    int __stdcall SetCrossPointGain(const SCrossPoint* point, uint32_t gain) override;

private:
    CSimDriverApi() = default;
    // The process id of the simulator this driver serves; 0 when none runs.
    static uint32_t FindSimulator();

    uint32_t m_nSimPid = 0;  // chosen at Init
    bool m_bInit = false;
};
