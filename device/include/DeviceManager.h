#pragma once
// The device library's facade: finds the card among the known devices, connects it through the
// protocol object of its type, starts its ASIO path on engine 0, switches the rack mode, forwards
// device queries and actions, and reports its state to the KX view window with message 1034.
//
// Threads: the UI thread calls every method. The HID reader thread (owned here until the
// download driver takes it over) serves the connected protocol object.
// Ownership: owns both device lists, the connected record, the protocol object and the reader;
// borrows the view window, the hardware graph's plug-in list, the DspContext and engine 0.
#include <cstdint>
#include <windows.h>

#include "DeviceFile.h"
#include "DeviceList.h"
#include "DorvaneExport.h"
#include "HidReader.h"

class CProtocol;
class CPlugInList;
class CSmpEffect;
class SonaferDealEntry;
struct DspContext;

// Message 1034 (WM_USER+10) to the view window; wParam:
enum {
    DS_BUSY_BEGIN = 0,
    DS_BUSY_END = 1,
    DS_PROGRESS = 2,
    DS_STATUS_TEXT = 3,
    DS_ENABLE_UI = 5,
    DS_DISCONNECTED_ON_REQUEST = 7,
    DS_DISCONNECTED_AFTER_SEND = 8,
    DS_CONNECTED = 9,
};
#define WM_DEVICE_STATE (WM_USER + 10)
#define WM_RACK_MODE (WM_USER + 110)
#define ID_MIC_PLUGIN_RENAMED 43475

class DORVANE_API CDeviceManager {
public:
    CDeviceManager();
    ~CDeviceManager();
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    void Init(HWND hView, CPlugInList* plugins, DspContext* context, SonaferDealEntry* engine);
    int DetectDevice();
    int IsConnectDevice() const { return m_pProtocol != nullptr; }
    int ConnectDevice(const DevDesc& rec, int kxView);
    void DisconnectDevice();
    int WantDisconnect();
    int IsWantDisconnect() const { return m_bWantDisconnect; }
    int IsExistDevice(const DevDesc& rec) const;
    int GetDspType() const;

    int SwitchRackMode(int mode, int b, int c);
    int DoAction(uint16_t kind, uintptr_t a, long b);
    int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b);
    int CanLoadASIO(char* driverName);
    int HasASIO();
    int SaveMicTypeToDevice(uint32_t type, uint32_t reserved);
    int UpdateMicType(uint8_t type, CSmpEffect* effect);
    void UpdateMicPluginShowName(CSmpEffect* effect, int index);

    int BeginPlaybackTest(const wchar_t* namePart);
    int BeginRecordTest(const wchar_t* namePart);
    void EndPlaybackTest();
    void EndRecordTest();

    int OnRecvData(void* report);
    void SetDefaultTotalCount();
    int IsDeviceResoureEnoughForCurrnetUsed(const DevDesc& rec) const;
    void ShowDeviceManageDlg() {}

    // The protocol object while connected (borrowed; null when not connected).
    CProtocol* GetProtocol() const { return m_pProtocol; }

    CDeviceList m_KnownDevices;
    CDeviceList m_DetectedDevices;
    DevDesc m_CurDevice;
    CProtocol* m_pProtocol;
    HWND m_hWnd;
    CPlugInList* m_pPlugInList;
    DspContext* m_pDspContext;
    SonaferDealEntry* m_pEngine;
    int m_bWantDisconnect;
    int m_nRackMode;
    HANDLE m_hWaveOut;
    HANDLE m_hWaveIn;
    CDeviceFile* m_pDeviceFile;
    // The real-time sender's flags until the sender exists: a whole program must go to the card
    // at the next send; not every effect has reached the card yet.
    int m_bSendAllNextTime;
    int m_bNotAllSent;

private:
    int HandshakeArgument(int kxView) const;
    int OpenProtocol(const DevDesc& rec);
    int TakeKnownRecord(const DevDesc& rec);
    void StartAsioPath(int handshakeArg);
    void ClearDeviceTables();
    void Notify(int code);

    CHidReader m_HidReader;
};
