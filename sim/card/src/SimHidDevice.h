#pragma once
// A simulated card on the system's HID stack: a root device of the test kit's HID driver
// (sim/hiddriver, installed in the prefix by scripts/register-sims), whose device key names the
// card's pipe, VID, PID and report lengths. The driver forwards the reports of the HID interface
// that the system's HID class makes for it to that pipe. Making the device is the card's plug-in
// as the system sees it (the HID class announces the arrival), removing it the unplug.
//
// Threads: any one thread at a time; the calls wait (with a bound) until the system's HID class
// made or took away the device's HID interface.
#include <cstdint>
#include <string>
#include <windows.h>

class CSimHidDevice {
public:
    // The hardware ID that the driver's INF file names.
    static constexpr const wchar_t* kHardwareId = L"QX47SIM\\HIDCARD";
    static constexpr const wchar_t* kInfName = L"QX47SimHid.inf";

    CSimHidDevice(const wchar_t* pipe, uint16_t vid, uint16_t pid, int reportLen, int card);
    ~CSimHidDevice();
    CSimHidDevice(const CSimHidDevice&) = delete;
    CSimHidDevice& operator=(const CSimHidDevice&) = delete;

    // Makes and installs the device and waits for its HID interface; false (with the reason in
    // GetError) when the prefix has no driver, the system refused or no interface came.
    bool Plug();
    void Unplug();
    bool IsPlugged() const { return !m_Instance.empty(); }
    // The path of the plugged device's HID interface (the path a program finds); the last one
    // after an unplug.
    const std::wstring& GetInterfacePath() const { return m_InterfacePath; }
    const std::wstring& GetError() const { return m_Error; }
    // Handles of this process open on the device's HID interface (see CProcessHandles); -1 when
    // the device was never plugged or the system lists no handles.
    int CountHandlesInProcess() const;

    // Removes the devices of this hardware ID whose simulator process has ended, and the HID
    // class's devices and interfaces that such devices left in the registry.
    static void RemoveStale();

private:
    bool Fail(const wchar_t* step);
    // The HID interface whose device instance the system's HID class made for this one: it
    // carries the instance's own last part. Empty when there is none (yet).
    // child: the instance ID of the HID class's device that has the interface.
    std::wstring FindInterface(std::wstring* child) const;
    static void RemoveStaleHidChildren();
    bool WaitForInterface(bool present);

    std::wstring m_Pipe;
    uint16_t m_wVid, m_wPid;
    int m_nReportLen;
    int m_nCard;
    const long m_nPort;  // the device's own in this process: kept over replugs
    std::wstring m_Instance;  // the plugged device's instance ID; empty when unplugged
    std::wstring m_InterfacePath;
    std::wstring m_ChildInstance;  // the HID class's device of the plugged device
    std::wstring m_ObjectName;     // the system's name of the interface's device object
    std::wstring m_Error;
};
