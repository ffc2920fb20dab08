#pragma once
// The main frame's one way to the card: everything the frame asks of the device manager
// (detecting and connecting cards, the connected card's record and answers, the rack mode, the
// real-time sender's state) goes through this object, and no other part of the frame includes
// the device manager. It decides nothing the user sees: the frame's device entry points
// (MainFrmDeviceMenu.cpp, MainFrmSide.cpp, MainFrmEvents.cpp) keep the texts, menus and
// messages and call this for the card.
//
// Ownership: a member of CMainFrmDlg, made in the frame's constructor and gone with the frame. It
// borrows the application's device manager (null where there is no application object: then
// every call does nothing and answers no card). UI thread only, like the frame; the sender's
// state it reads is the sender's own atomics.
#include <QxMfc.h>

#include <cstdint>

class CDeviceManager;
class CRealTimeSender;

class CMainFrmDevice
{
public:
    // The device library's rack mode message (the control panel's and the card's question which
    // side is shown), for the frame's message map; the source checks it against the library's.
    enum { RACK_MODE_MESSAGE = WM_USER + 110 };

    explicit CMainFrmDevice(CDeviceManager* pManager);

    bool HasManager() const { return m_pManager != NULL; }
    // The card's protocol is open.
    bool IsConnected() const;
    // The connected card's record is filled; a disconnect clears it, so the texts go by this.
    bool HasCard() const;
    // "name[instance]" of the connected card, of a detected one.
    CString CardText() const;
    CString DetectedText(int nIndex) const;
    CString CardName() const;
    int CardProtocolType() const;

    // Detects the cards again; the number found.
    int Detect();
    int DetectedCount() const;
    // Whether the detected card nIndex is the connected one.
    bool IsConnectedTo(int nIndex) const;
    void ConnectDetected(int nIndex, bool bKxView);
    // Connects the detected card with this interface path; false when none has it.
    bool ConnectArrived(LPCWSTR pszPath, bool bKxView);
    // Leaves the connected card for the detected card nIndex.
    void SwitchToDetected(int nIndex);
    void Disconnect();
    // Sends the effects of the manager's DSP context as a whole, when it holds any.
    void SendAllEffects();

    // nMode 1 KX, 0 VST; without a card the mode is kept for the next connection.
    bool SwitchRackMode(int nMode, BOOL bQuiet);
    // The end of a session: the card goes back to KX mode and is let go.
    void LeaveInKxMode();
    // The same, the card kept: a session's end met under a box or a wait.
    void PutInKxMode();
    // Lets the time pass, answering the messages other threads send to this thread's windows
    // (the sending thread's progress to the view) meanwhile.
    static void WaitAnswering(DWORD dwMs);

    int GetDeviceInfo(uint32_t nKind, void* pOut, int nLength);
    CRealTimeSender* GetRealTimeSender() const;
    bool IsSending() const;
    // A connect, a disconnect or a firmware image write is under way (its waits answer messages).
    bool IsChanging() const;
    // When the connection never sent the effects as a whole (it started the VST ones), the next
    // send is made whole; true then.
    bool ArmWholeSendIfNeverDone();

private:
    CDeviceManager* m_pManager;
};
