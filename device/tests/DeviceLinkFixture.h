#pragma once
// Fixture of the device manager's tests: an in-process card simulator (which also serves the
// simulated driver interface), a device manager whose known cards carry this program's own PID,
// a view window that records message 1034, device notices and WM_COMMAND, a window of the control
// panel's class that records message 1134, a recording message box, a fake engine 0 (in the programs that link the library's
// tests' build), and the
// registry values the tests change, restored afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

#include "CardSim.h"
#include "DeviceManager.h"
#include "Dorvane.h"
#include "DspContext.h"
#include "EngineZero.h"
#include "PlugInList.h"
#include "ProtocolK23.h"
#include "SimDriverTable.h"
#include "testsupport/SavedRegValue.h"
#include "testsupport/WaitFor.h"
#include "uitest/MessagePump.h"

// Engine 0 as the device library sees it: the calls it made, in order.
struct FakeEngine {
    std::vector<std::string> Calls;
    bool bAsioLoaded = false;
    int nLoadResult = 1;
    int nStopEffectResult = 1;   // 0: a block stays stuck in a plug-in after the engine's wait
};

// What the fixture's windows, message box and engine received.
namespace DeviceLinkRecord {
extern std::vector<std::wstring> Boxes;     // texts of the message boxes shown
extern std::vector<WPARAM> States;          // message 1034 codes received by the view
extern std::vector<WPARAM> RackModes;       // message 1134 wParams received by the panel
extern std::vector<WPARAM> DeviceNotices;   // interface arrivals and removals the view received
extern FakeEngine Engine;
void Clear();
}  // namespace DeviceLinkRecord

class DeviceLinkTest : public ::testing::Test {
protected:
    static constexpr uint16_t kPid = 0x47C0;
    static constexpr const wchar_t* kSetupKey = L"SOFTWARE\\Mirvok\\qx47audio\\Setup";
    static constexpr const wchar_t* kRackKey = L"Software\\Mirvok QX47";
#ifdef _WIN64
    static constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
    static constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

    void SetUp() override;
    void TearDown() override;

    // Adds a card of this program's PID; the card's protocol type picks its known record.
    int AddCard(SimCardConfig cfg = SimCardConfig());
    // A detected record of the given card (path and instance filled in).
    DevDesc DetectedOf(int card, uint16_t protocolType = 14);
    // Handles every message posted to this thread so far: a marker posted now comes after them.
    static void PumpPosted();
    // Pumps this thread's messages until the view's last device notice is this event (the system
    // sends it from its own thread, at most 30 s); false when it did not come.
    static bool WaitForNotice(WPARAM event);
    // Waits (at most 20 s) until the card received the command; false when it did not.
    bool WaitForCommand(int card, int command) const;
    // The card's requests' commands, in order; a request tried again (the same report written
    // again after its answer was late, or a handshake tried again) counts once.
    std::vector<int> Commands(int card) const;
    // Writes a value of the set-up key in the process's own registry view as text of the given
    // type: a string with its terminator, a multi-string with both, binary text with none.
    static void WriteSetupText(const wchar_t* name, const std::wstring& text, DWORD type, REGSAM view = 0);
    // Nothing of a connection is left: no protocol, no open pipe, no open driver device, and
    // the device tables reset.
    void ExpectNothingConnected(int card);

    CCardSim* m_pSim = nullptr;
    CDeviceManager* m_pManager = nullptr;
    DspContext* m_pContext = nullptr;
    CPlugInList m_PlugIns;
    HWND m_hView = nullptr;
    HWND m_hPanel = nullptr;
    std::vector<CSavedRegValue*> m_Saved;
};
