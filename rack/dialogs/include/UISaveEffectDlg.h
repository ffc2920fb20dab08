#pragma once
// Stores the current KX effect set in a card, so that the card runs it without the PC: the user
// picks one of the detected cards and starts the transfer, which the device library runs on a
// download thread while the dialog shows the percentage. The KX view runs it modally (ShowModal)
// while the device library is not sending.
//
// Threads: the progress callback runs on the download thread and only posts the figures to the
// dialog's window; the UI thread alone touches the controls, shows the messages and disconnects.
// While a transfer runs the dialog refuses to close, so its window outlives every post.
// Ownership: the view keeps the dialog on its stack; the dialog owns its manager and its Windows
// controls, the tree owns the skinned ones; the device manager is borrowed.
#include <DevDesc.h>
#include <DeviceList.h>
#include <Lumarel.h>

class CDeviceManager;

class CUISaveEffectDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum {
        IDC_ACTION = 30001,
        IDC_DEVICE_LIST = 30002,
        IDC_SECOND_LIST = 30003,
        IDC_PROGRESS = 30003,
        FOCUS_TIMER = 50000,
        FINISH_TIMER = 50001,
        ID_PROGRESS_POST = 30010,   // WM_COMMAND posted by the download thread; lParam the percentage
    };

    explicit CUISaveEffectDlg(CDeviceManager* pDevices);
    ~CUISaveEffectDlg() override;

    int ShowModal(CWnd* pParent);

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

    BOOL IsCloseable() const { return m_bCloseable; }
    // What the percentage label shows.
    CString GetPercentText() const;

private:
    CUISaveEffectDlg(const CUISaveEffectDlg&) = delete;
    CUISaveEffectDlg& operator=(const CUISaveEffectDlg&) = delete;

    CUIPanel* CreateBody();
    void OnInitWindow();
    int FillDeviceList();
    void OnDeviceChange();
    void OnDropDown();

    int OnClick(CUIControl* pSender);
    int OnCommand(WPARAM wParam, LPARAM lParam);
    int OnKey(const MSG* pMsg);
    int OnCloseRequest();
    void OnAction();
    // Checks the card and the effects and starts the transfer; false with the reason shown.
    bool StartTransfer();
    void ShowError(int nText);
    void OnProgress(int nPercent);
    void OnFinish();
    void EndTransfer();
    void SetButton(int nText, bool bEnable);
    void ShowPercent(int nPercent);

    static void ProgressCallback(int nTotal, int nDone, void* pUser);

    CUIManager m_manager;
    CDeviceManager* m_pDevices;
    CDeviceList m_devices;     // the cards offered, in list order
    DevDesc m_chosen;
    HWND m_hDeviceList;
    HWND m_hSecondList;
    HWND m_hProgress;
    CUILabel* m_pPercent;      // owned by the tree
    CUIButton* m_pAction;
    int m_nButtonText;         // the text number the action button shows
    BOOL m_bCloseable;
    bool m_bFailed;            // the transfer that just ended failed
};
