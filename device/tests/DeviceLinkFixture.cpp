/*
 * Surrounds a real device manager with a simulated card, a fake engine and two windows, and
 * records what the manager sends to them. SetUp empties the records, saves and replaces the
 * registry values, and only then creates the simulator and the manager. A test adds a card, gets a
 * record for it from DetectedOf and connects with that. The window procedures, the message box and
 * the engine calls append to the shared lists in DeviceLinkRecord. Posted messages reach those
 * lists only when the test's thread pumps them, so a test pumps before it checks.
 */
#include "DeviceLinkFixture.h"

#include <cstring>
#include <dbt.h>

#include "Language.h"

namespace DeviceLinkRecord {
std::vector<std::wstring> Boxes;
std::vector<WPARAM> States;
std::vector<WPARAM> RackModes;
std::vector<WPARAM> DeviceNotices;
FakeEngine Engine;

// The new engine also restores the success results, so a failure set by one test does not reach
// the next. It is assigned in place, so the address that tests hand to the manager stays the same.
void Clear()
{
    Boxes.clear();
    States.clear();
    RackModes.clear();
    DeviceNotices.clear();
    Engine = FakeEngine();
}
}  // namespace DeviceLinkRecord

namespace {

using namespace DeviceLinkRecord;

// Answers OK at once, so a message box never stops a test to wait for a user. A null text is
// recorded as an empty one.
int RecordBox(HWND, const wchar_t* text, const wchar_t*, UINT)
{
    Boxes.push_back(text ? text : L"");
    return IDOK;
}

// The arrival and removal of a device interface, what the rack acts on; the system's other device
// broadcasts (a device node added or removed) go to every top-level window.
bool IsInterfaceNotice(WPARAM event, LPARAM lParam)
{
    // What lParam points to depends on the event, and it may be null, so the event and the pointer
    // are both tested before the type is read.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    return (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header &&
           header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

LRESULT CALLBACK ViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DEVICE_STATE)
        States.push_back(wParam);
    else if (msg == WM_DEVICECHANGE && IsInterfaceNotice(wParam, lParam))
        DeviceNotices.push_back(wParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_RACK_MODE)
        RackModes.push_back(wParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// Makes a hidden top-level window. From the second test on the class is already registered and
// RegisterClassW fails; the window is then made from the first registration, which has the same
// procedure.
HWND MakeWindow(const wchar_t* cls, WNDPROC proc)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowW(cls, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
}

// Engine 0 faked through the seam of the library's tests' build; the other programs of this fixture
// link the shipped library, whose manager calls the facade of the engine it is given (none here).
#if defined(DORVANE_ENGINE_ZERO_SEAM)
int FakeLoad(SonaferDealEntry*, const char* name, int rate, int flags)
{
    Engine.Calls.push_back("LoadAsioDriver " + std::string(name) + " " + std::to_string(rate) + " " + std::to_string(flags));
    // A load result of 0 leaves no driver loaded, and FakeHasAsio then answers 0.
    Engine.bAsioLoaded = Engine.nLoadResult != 0;
    return Engine.nLoadResult;
}
int FakeStartAsio(SonaferDealEntry*) { Engine.Calls.push_back("StartAsio"); return 1; }
int FakeStartEffect(SonaferDealEntry*, int n) { Engine.Calls.push_back("StartEffect " + std::to_string(n)); return 1; }
// A result of 0 stands for a block stuck in a plug-in; after it the manager is expected to make no
// StopAsio or UnloadAsioDriver call.
int FakeStopEffect(SonaferDealEntry*) { Engine.Calls.push_back("StopEffect"); return Engine.nStopEffectResult; }
void FakeStopAsio(SonaferDealEntry*) { Engine.Calls.push_back("StopAsio"); }
void FakeUnload(SonaferDealEntry*) { Engine.Calls.push_back("UnloadAsioDriver"); Engine.bAsioLoaded = false; }
int FakeHasAsio(SonaferDealEntry*) { return Engine.bAsioLoaded ? 1 : 0; }

// The entries go by position. FakeStopAsio and FakeUnload have the same signature, so swapping
// them would still compile.
const EngineZeroCalls kFakeEngineCalls = {FakeLoad, FakeStartAsio, FakeStartEffect, FakeStopEffect,
                                          FakeStopAsio, FakeUnload, FakeHasAsio};
#endif

// The folder of the running program, without a backslash at its end.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *wcsrchr(path, L'\\') = 0;
    return path;
}

}  // namespace

void DeviceLinkTest::SetUp()
{
    Clear();
    // These values are saved before anything below writes them. The QX47 key is saved in both
    // registry views, because tests change it in both.
    for (const wchar_t* name : {L"DriverVersion", L"InstallPath"}) {
        m_Saved.push_back(new CSavedRegValue(HKEY_LOCAL_MACHINE, kSetupKey, name));
        m_Saved.push_back(new CSavedRegValue(HKEY_LOCAL_MACHINE, kSetupKey, name, kOtherView));
        m_Saved.push_back(new CSavedRegValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orv\\orvaudio\\Setup", name));
    }
    m_Saved.push_back(new CSavedRegValue(HKEY_CURRENT_USER, kRackKey, L"RackMode"));
    m_Saved.push_back(new CSavedRegValue(HKEY_CURRENT_USER, L"Software\\Brenmoor Pro", L"RackMode"));
    const std::wstring bin = ProgramFolder();
    // Points the set-up keys of both drivers at this program's folder and the version "sim", so a
    // connect takes the simulated driver interface.
    for (const wchar_t* key : {kSetupKey, L"SOFTWARE\\Orv\\orvaudio\\Setup"}) {
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, key, L"DriverVersion", L"sim");
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, key, L"InstallPath", bin.c_str());
    }
#if defined(DORVANE_ENGINE_ZERO_SEAM)
    // Set before the manager exists and taken back only after it is deleted, so none of its calls
    // goes past the fake.
    CEngineZero::SetCalls(&kFakeEngineCalls);
#endif
    m_hView = MakeWindow(L"QX47DeviceTestView", ViewProc);
    m_hPanel = MakeWindow(L"D52D1506C11402CE1DRIVERPANEL", PanelProc);
    m_pSim = new CCardSim();
    m_pContext = new DspContext();
    m_pContext->m_pfnMessageBox = RecordBox;
    m_pManager = new CDeviceManager();
    // The known cards as shipped, under this program's PID, plus a type 10 and a type 11 model.
    CDeviceList& known = m_pManager->m_KnownDevices;
    ASSERT_GE(known.GetCount(), 2) << "data\\devices.dat";
    // Looked up under the shipped PID, so it has to come before the loop that replaces the PIDs.
    // It is a copy, which the loop does not change.
    const DevDesc model = known.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, 1);
    for (int i = 0; i < known.GetCount(); ++i)
        known[i].wPID = kPid;
    // The PID carries the type: type 10 gets 0x47C0 + 10 = 0x47CA and type 11 gets 0x47CB. AddCard
    // and DetectedOf compute it the same way.
    for (uint16_t type : {10, 11}) {
        DevDesc other(model);
        other.wPID = static_cast<uint16_t>(kPid + type);
        other.wProtocolType = type;
        known.Add(other);
    }
    // No engine by default; a test that needs one calls Init again with the fake.
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, nullptr);
    CLanguage::GetInstance();
}

void DeviceLinkTest::TearDown()
{
    // The manager goes first, since it was given the context, the view and the cards of the
    // simulator. A test may have deleted it already and left null here.
    delete m_pManager;
    delete m_pContext;
    delete m_pSim;
    DestroyWindow(m_hView);
    DestroyWindow(m_hPanel);
#if defined(DORVANE_ENGINE_ZERO_SEAM)
    CEngineZero::SetCalls(nullptr);
#endif
    // Last, so that nothing still running reads the machine's own values in place of the test's.
    for (CSavedRegValue* saved : m_Saved)
        delete saved;
    m_Saved.clear();
}

int DeviceLinkTest::AddCard(SimCardConfig cfg)
{
    // The card's answers carry only what the report protocol gives them, so nothing of the device
    // link may lean on an echo of its requests.
    cfg.bStrict = true;
    cfg.wVID = CardConstants::kQx47Vid;
    cfg.wPID = static_cast<uint16_t>(cfg.wProtocolType == 14 ? kPid : kPid + cfg.wProtocolType);
    return m_pSim->AddCard(cfg);
}

// Builds the record that detection would give, without running it. The type has to be the one the
// card was added with, as it selects the PID. Both type 14 models share a PID, so the first of
// them is returned.
DevDesc DeviceLinkTest::DetectedOf(int card, uint16_t protocolType)
{
    const uint16_t pid = static_cast<uint16_t>(protocolType == 14 ? kPid : kPid + protocolType);
    DevDesc rec(m_pManager->m_KnownDevices.GetByVIDPID(CardConstants::kQx47Vid, pid));
    lstrcpynW(rec.szPath, m_pSim->GetPath(card), 260);
    DevDesc::InstanceFromPath(rec.szPath, rec.szInstance, 32);
    return rec;
}

void DeviceLinkTest::PumpPosted()
{
    constexpr UINT kMarker = WM_APP + 0x3A7;
    PostThreadMessageW(GetCurrentThreadId(), kMarker, 0, 0);
    MSG msg;
    // Ends at the marker, a thread message without a window. What a handler posts in the meantime
    // lies behind the marker and stays queued, which is why some tests pump twice.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == kMarker)
            return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool DeviceLinkTest::WaitForNotice(WPARAM event)
{
    // Only the last notice is compared, so an earlier one of the same kind would satisfy it at
    // once; tests clear the list first.
    return uitest::WaitFor([&] { return !DeviceNotices.empty() && DeviceNotices.back() == event; });
}

bool DeviceLinkTest::WaitForCommand(int card, int command) const
{
    // Counts every such request the card has had, so a command it received earlier ends the wait
    // at once.
    return WaitFor([&] { return m_pSim->CountRequests(card, command) != 0; }, 20000);
}

// Only neighbours are compared: 14, 14, 130, 34 gives 14, 130, 34, while the same request after a
// different one counts again.
std::vector<int> DeviceLinkTest::Commands(int card) const
{
    std::vector<int> commands;
    const auto requests = m_pSim->GetRequests(card);
    // A handshake tried again carries fresh random bytes, so it is known by its command alone.
    const auto again = [&](size_t i) {
        return requests[i] == requests[i - 1] || (requests[i][0] == 14 && requests[i - 1][0] == 14);
    };
    for (size_t i = 0; i < requests.size(); ++i)
        if (i == 0 || !again(i))
            commands.push_back(requests[i][0]);
    return commands;
}

void DeviceLinkTest::WriteSetupText(const wchar_t* name, const std::wstring& text, DWORD type, REGSAM view)
{
    // "sim" becomes 8 bytes as a string, 10 as a multi-string and 6 as binary text.
    const size_t terminators = type == REG_BINARY ? 0 : type == REG_MULTI_SZ ? 2 : 1;
    const std::wstring data = text + std::wstring(terminators, L'\0');
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSetupKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                                             &key, nullptr));
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Holds after a disconnect as well as after a failed connect. It also expects no DS_CONNECTED
// among the recorded states, so a test that did connect clears States first.
void DeviceLinkTest::ExpectNothingConnected(int card)
{
    EXPECT_EQ(0, m_pManager->IsConnectDevice());
    EXPECT_EQ(nullptr, m_pManager->GetProtocol());
    EXPECT_EQ(0, m_pManager->GetDspType());
    EXPECT_EQ(0, m_pManager->m_CurDevice.IsValid());
    if (m_pSim->IsPlugged(card)) {
        // Polled, so handles that close a little after the call still pass.
        EXPECT_TRUE(WaitFor([&] { return m_pSim->CountHandlesInProcess(card) == 0; })) << "the card's handles were closed";
    }
    EXPECT_FALSE(m_pSim->GetDriverStatus().bDeviceOpen);
    const std::vector<uint8_t> ops = m_pSim->GetDriverStatus().Ops;
    // The list is empty when the connect failed before it reached the driver.
    if (!ops.empty()) {
        EXPECT_EQ(SimDriverTable::kOpRelease, ops.back()) << "a driver object that was taken is released";
    }
    for (uint8_t b : m_pContext->m_DevTable256)
        ASSERT_EQ(0xFF, b);
    for (const WPARAM s : States)
        EXPECT_NE(static_cast<WPARAM>(DS_CONNECTED), s);
}
