#pragma once
// The control panel's hold on the card driver's interface library: "audiodrvapi_<DriverVersion>.dll"
// from the program folder, its one object, and what the panel passes to each of its operations.
// Every operation does nothing (and answers 0 or nothing) while no object is held.
//
// Threads: the UI thread only. The event given to SetNotifyEvent is signalled by the driver's own
// thread.
#include <cstdint>
#include <string>
#include <windows.h>

#include "IDriverApi.h"

class CDriverAPIWrap {
public:
    static constexpr const wchar_t* kSetupKey = L"SOFTWARE\\Mirvok\\qx47audio\\Setup";
    static constexpr const wchar_t* kInterfaceGuid = L"{0009E36B-738F-48E1-A9D0-5DC84AE3DA26}";
    static constexpr const wchar_t* kApiFile = L"qx47audioapi.dll";
    static constexpr UINT WM_DRIVER_PNP = 1118;

    CDriverAPIWrap();
    ~CDriverAPIWrap();
    CDriverAPIWrap(const CDriverAPIWrap&) = delete;
    CDriverAPIWrap& operator=(const CDriverAPIWrap&) = delete;

    // Loads the library named by the set-up key and initialises its object; FALSE on any failure.
    BOOL Init();
    // Stops notifications, closes the device, releases the object and unloads the library.
    void Release();
    BOOL HasObject() const { return m_pApi != nullptr; }

    BOOL RegisterPnpMessage(HWND hWnd);
    BOOL EnumDevices();
    BOOL HasDevice();
    BOOL OpenDevice();
    BOOL IsDeviceOpen();
    void CloseDevice();
    BOOL IsOpenDevicePresent();
    int GetUsbBufferMs();
    BOOL SetUsbBufferMs(int ms);
    int GetAsioBufferSize();
    BOOL SetAsioBufferSize(int samples);
    int GetMinAsioBufferSize(uint32_t sampleRate);
    BOOL SetNotifyEvent(int mask, HANDLE hEvent);
    // One pending notification: its type and up to 64 bytes of data.
    BOOL ReadNotification(int* type, uint8_t (&data)[64], int* length);
    uint32_t GetSampleRate();
    uint32_t GetCrossPointGain(const SCrossPoint* point);
    // percent 0..100 of unity gain (0x1000000), rounded.
    void SetCrossPointGain(BYTE percent, const SCrossPoint* point);

    // manufacturer, product, "0x%04x/0x%04x" of the ids, "%d.%x" of the revision, serial number.
    void GetDeviceText(std::wstring (&out)[5]);
    // "%d.%d.%d" of the version; the build kind's text (left as it was for an unknown kind).
    void GetDriverText(std::wstring (&out)[2]);

    static uint32_t GainOfPercent(BYTE percent);
    // A gain as the rounded percent of unity: below 0.5 % it is 0.
    static int PercentOfGain(uint32_t gain);

private:
    // The set-up values as text: 16 and 260 characters (32 and 520 bytes are read), and the unit
    // after them that keeps a value filling them terminated.
    typedef wchar_t VersionText[16 + 1];
    typedef wchar_t PathText[260 + 1];

    bool ReadSetup(VersionText& version, PathText& installPath) const;
    static bool IsPlainVersion(const wchar_t* version);

    IDriverApi* m_pApi;
    HMODULE m_hModule;
};

// The window of a running rack program (both its mutex and its main window exist), or null.
HWND FindRunningRack();
// The rack programs' single-instance mutex, created owned by the calling thread so that no rack
// program starts until it is released; null when it could not be made.
HANDLE TakeRackMutex();
