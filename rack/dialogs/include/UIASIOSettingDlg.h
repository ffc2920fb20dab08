#pragma once
// Engine 0's ASIO driver and sample rate: the drivers of the registry in a list (item 0 "none"
// unloads), the rates the loaded driver takes, its control panel, and what it runs with
// (channels, buffer, rate, latency, state). The VST view runs it modally (ShowModal); the engine
// posts WM_COMMAND 30005 to it while it is registered as the ASIO notification window.
//
// Ownership: the opening view keeps the dialog on its stack; the dialog owns its manager and the
// two Windows lists (destroyed with the window), the tree owns the skinned controls. The engine
// and the device manager (which tells the card's rate to the card makers' drivers) are
// borrowed and may be null. UI thread only.
#include <Lumarel.h>

class SonaferDealEntry;
class CDeviceManager;

class CUIASIOSettingDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum {
        IDC_APPLY = 30001,
        IDC_CONTROL_PANEL = 30002,
        IDC_DRIVER_LIST = 30003,
        IDC_RATE_LIST = 30004,
        IDC_ASIO_MESSAGE = 30005,
        IDC_OK = 10000,
        MAX_DRIVERS = 40,
        DRIVER_NAME_BYTES = 33,
    };

    CUIASIOSettingDlg(SonaferDealEntry* pEngine, CDeviceManager* pDevices);
    ~CUIASIOSettingDlg() override;

    enum Info { INFO_CHANNELS, INFO_RATE, INFO_BUFFER, INFO_LATENCY, INFO_STATE, INFO_COUNT };

    // Runs the dialog over the parent; the code that ended it.
    int ShowModal(CWnd* pParent);
    // What an information label shows.
    CString GetInfoText(Info nInfo) const;

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

    // The label texts for what the driver reports (a value below 1 leaves the bare caption).
    static CString ChannelsText(long lInputs, long lOutputs);
    static CString BufferText(int nBuffer);
    static CString RateText(int nRate);
    static CString LatencyText(int nBuffer, int nRate);
    // The card makers' own drivers, which run at the card's rate.
    static bool IsMakersDriver(const GUID& clsid);

private:
    CUIASIOSettingDlg(const CUIASIOSettingDlg&) = delete;
    CUIASIOSettingDlg& operator=(const CUIASIOSettingDlg&) = delete;

    CUIPanel* CreateBody();
    void OnInitWindow();
    void FillDriverList();
    void FillRateList();
    void ClearSelections();
    void Refresh();
    void ShowPlainLabels();
    void SelectCurrentDriver();

    int OnClick(CUIControl* pSender);
    int OnCommand(WPARAM wParam);
    void OnDriverChange();
    // Processing stopped with no block running (the driver may be stopped), or false with the
    // user told.
    bool HaltProcessing();
    void UnloadDriver();
    void LoadDriver(const CStringA& strName);
    void OnRateChange();
    void OnApply();
    void OnControlPanel();
    // The card makers' drivers run at the card's rate (0: no card to ask).
    bool IsCurrentMakersDriver() const;
    int CardRate() const;
    void RepaintCurrentView();
    void Unregister();
    bool HasDriver() const;

    CUIManager m_manager;
    SonaferDealEntry* m_pEngine;
    CDeviceManager* m_pDevices;
    HWND m_hDriverList;
    HWND m_hRateList;
    CUILabel* m_pChannels;   // owned by the tree
    CUILabel* m_pRate;
    CUILabel* m_pBuffer;
    CUILabel* m_pLatency;
    CUILabel* m_pState;
};
