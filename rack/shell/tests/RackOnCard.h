#pragma once
// Veltaphon.exe as a new user runs it, on the poisoning heap, with one simulated card plugged in:
// started by a process test, which asks it the control panel's question, types its shortcuts,
// opens its canvas menu with the real mouse, sends it the system's notices and closes the boxes it
// puts up. One per program the test starts; the test's thread only.
#include <CardSim.h>
#include <dbt.h>
#include <uitest/UiTest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackNewUser.h"

namespace rackcard {

using rackprocess::CNewUser;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;
using rackprocess::kStartBoundMs;

const wchar_t kMenuClass[] = L"#32768";
// The control panel's question which side the rack shows: 1 VST, 0 KX, -1 no card.
const UINT kRackModeQuestion = WM_USER + 110;
const int kKxViewId = 43469;
const int kVstViewId = 43470;
const int kModeCommand = 34;  // the last step of a handshake, and the switch of a side
// A connect or a card's request within its tries and bounds; on a busy machine much later.
const DWORD kCardBoundMs = 90000;
// A stalled card reads nothing until the test lets it, at the latest after this.
const DWORD kStallMs = 120000;

// The answer of a message sent without waiting for it, once it came: the test's thread takes it
// while it pumps messages (uitest::WaitFor).
struct SSentAnswer
{
    bool bCame = false;
    LRESULT nResult = 0;

    static VOID CALLBACK Note(HWND, UINT, ULONG_PTR pData, LRESULT nResult)
    {
        auto* pAnswer = reinterpret_cast<SSentAnswer*>(pData);
        pAnswer->bCame = true;
        pAnswer->nResult = nResult;
    }
};

// Sends the message and returns at once; the answer comes into `answer`.
inline bool SendWithoutWaiting(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, SSentAnswer& answer)
{
    return SendMessageCallbackW(hWnd, nMessage, wParam, lParam, &SSentAnswer::Note, reinterpret_cast<ULONG_PTR>(&answer)) !=
           FALSE;
}

// The removal of the card at the path as the system tells the frame's KX view of it (the window the
// program has the notices sent to), sent now.
inline bool SendRemovalNotice(HWND hFrame, const std::wstring& strPath)
{
    const HWND hView = uitest::FindDescendant(hFrame, kKxViewId);
    std::vector<BYTE> notice(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (strPath.size() + 1) * sizeof(wchar_t));
    auto* pInterface = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(notice.data());
    pInterface->dbcc_size = static_cast<DWORD>(notice.size());
    pInterface->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    memcpy(pInterface->dbcc_name, strPath.c_str(), (strPath.size() + 1) * sizeof(wchar_t));
    DWORD_PTR nResult = 0;
    return hView && SendMessageTimeoutW(hView, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(pInterface),
                                        SMTO_NORMAL, kCardBoundMs, &nResult);
}

// The rack as a new user runs it, on the poisoning heap, with one simulated card plugged in.
class CGuardedRackOnCard
{
public:
    explicit CGuardedRackOnCard(const wchar_t* pszUser)
        : m_User(pszUser, true)
    {
    }

    // Plugs the card in, starts the program (with the arguments given) and waits until it
    // connected the card.
    bool Start(const SimCardConfig& config, const std::wstring& strArguments = std::wstring())
    {
        m_nCard = m_Sim.AddCard(config);
        if (m_nCard < 0)
            return false;
        m_pRack.reset(new CRackProcess(strArguments));
        return m_pRack->Started() &&
               uitest::WaitFor([&] { return (m_hFrame = m_pRack->FindWindowOfClass(kFrameClass)) != NULL; }, kStartBoundMs) &&
               uitest::WaitFor([&] { return Side() != -1 && m_Sim.CountRequests(m_nCard, kModeCommand) > 0; }, kCardBoundMs);
    }

    // The side the program shows while a card is connected (1 VST, 0 KX), -1 without a card; -2
    // when the window does not answer.
    LRESULT Side() const
    {
        DWORD_PTR nAnswer = 0;
        if (!SendMessageTimeoutW(m_hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, 20000, &nAnswer))
            return -2;
        return static_cast<LRESULT>(nAnswer);
    }

    // The switch to the side typed on the keyboard, with its first try read by the card and left
    // unanswered, after which the card stalls: the switch waits for it. The card's mode requests
    // before the switch, -1 when a step failed.
    int StallTheSwitch(bool bVst)
    {
        m_Sim.AddFault(m_nCard, SimFault::Drop, 1, kModeCommand);
        const int nBefore = m_Sim.CountRequests(m_nCard, kModeCommand);
        if (!TypeSideShortcut(bVst) || !WaitForRequest(kModeCommand, nBefore))
            return -1;
        m_Sim.StallReading(m_nCard, kStallMs);
        return nBefore;
    }

    // The side shown by its shortcut (Ctrl+4 VST, Ctrl+3 KX), typed on the keyboard.
    bool TypeSideShortcut(bool bVst) const
    {
        SetForegroundWindow(m_hFrame);
        return uitest::SendChord({VK_CONTROL, static_cast<UINT>(bVst ? '4' : '3')});
    }

    // The side shown and the card in its mode.
    bool ShowSide(bool bVst)
    {
        return TypeSideShortcut(bVst) && uitest::WaitFor([&] {
            return Side() == (bVst ? 1 : 0) && m_Sim.GetStatus(m_nCard).nRackVst == (bVst ? 1 : 0);
        }, kCardBoundMs);
    }

    // The VST view's canvas menu, opened with the right button on its empty lower middle (its
    // first entry offers the card's other microphone type).
    bool OpenCanvasMenu() const
    {
        const HWND hView = uitest::FindDescendant(m_hFrame, kVstViewId);
        RECT rc = {};
        if (!hView || !GetClientRect(hView, &rc))
            return false;
        POINT pt = {rc.right / 2, rc.bottom - 40};
        ClientToScreen(hView, &pt);
        SetForegroundWindow(m_hFrame);
        return uitest::SendButtonAt(pt, MOUSEEVENTF_RIGHTDOWN) && uitest::SendButtonAt(pt, MOUSEEVENTF_RIGHTUP) &&
               uitest::WaitFor([&] { return m_pRack->FindWindowOfClass(kMenuClass) != NULL; }, 20000);
    }

    // The open menu's first entry chosen with the keys.
    static bool ChooseFirstEntry() { return uitest::SendKey(VK_DOWN) && uitest::SendKey(VK_RETURN); }

    // The card's removal as the system tells the KX view of it, sent now.
    bool SendRemovalNotice() const { return rackcard::SendRemovalNotice(m_hFrame, m_Sim.GetPath(m_nCard)); }

    // Waits until the card read one more request of the command than `before`.
    bool WaitForRequest(int nCommand, int nBefore) const
    {
        return uitest::WaitFor([&] { return m_Sim.CountRequests(m_nCard, nCommand) > nBefore; }, kCardBoundMs);
    }

    // The boxes the program put up meanwhile (a refused switch says so) closed, as the user does.
    void CloseBoxes() const
    {
        for (int i = 0; i < 5; ++i) {
            const HWND hBox = m_pRack->FindWindowOtherThan(m_hFrame);
            if (!hBox)
                return;
            PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            uitest::WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 20000);
        }
    }

    // The program still runs and its window answers.
    bool Alive() const { return !m_pRack->HasEnded() && Side() != -2; }

    bool CloseAndEnd() const
    {
        PostMessageW(m_hFrame, WM_CLOSE, 0, 0);
        return m_pRack->WaitForEnd();
    }
    bool WaitForEnd() const { return m_pRack->WaitForEnd(); }
    DWORD ExitCode() const { return m_pRack->ExitCode(); }

    CCardSim& Sim() { return m_Sim; }
    int Card() const { return m_nCard; }
    HWND Frame() const { return m_hFrame; }
    const CRackProcess& Process() const { return *m_pRack; }
    const TestFolder& Folder() const { return m_User.Folder(); }

    // The card's mode as the programs keep it ("RackMode": 1 VST, 0 KX), -1 when there is none.
    static int RackModeValue()
    {
        DWORD dwValue = 0, dwSize = sizeof(dwValue);
        return RegGetValueW(HKEY_CURRENT_USER, rackprocess::kRackKey, L"RackMode", RRF_RT_REG_DWORD, NULL, &dwValue,
                            &dwSize) == ERROR_SUCCESS ? static_cast<int>(dwValue) : -1;
    }

private:
    CNewUser m_User;
    CCardSim m_Sim;
    int m_nCard = -1;
    std::unique_ptr<CRackProcess> m_pRack;
    HWND m_hFrame = NULL;
};

} // namespace rackcard
