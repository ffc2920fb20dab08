// The device manager against the card simulator and the simulated driver interface: connect with
// its handshake, rack-mode switches, detection with unplug and replug, and failed connects.
#include "DeviceLinkFixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <dbt.h>

#include "EffectSender.h"
#include <KernelHandle.h>
#include "Language.h"
#include "ReportCheck.h"
#include "SessionCipher.h"
#include <ProgramPath.h>

using namespace DeviceLinkRecord;

namespace {

struct Point {
    int p, q, r, s;
};

// The QX47 mixer's lists as the card's routing needs them, written out point by point.
const std::vector<Point> kQx47Clearing = {
    {0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 0}, {0, 3, 1, 1}, {0, 4, 1, 0}, {0, 5, 1, 1},
    {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 0, 4}, {0, 1, 0, 5},
    {0, 2, 0, 0}, {0, 3, 0, 1}, {0, 2, 0, 2}, {0, 3, 0, 3}, {0, 2, 0, 4}, {0, 3, 0, 5},
    {0, 4, 0, 0}, {0, 5, 0, 1}, {0, 4, 0, 2}, {0, 5, 0, 3}, {0, 4, 0, 4}, {0, 5, 0, 5},
    {1, 0, 1, 0}, {1, 1, 1, 1}, {1, 0, 0, 0}, {1, 1, 0, 1}, {1, 0, 0, 2}, {1, 1, 0, 3}, {1, 0, 0, 4}, {1, 1, 0, 5}};
const std::vector<Point> kQx47Kx = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 0}, {0, 3, 1, 1},
                                    {0, 4, 1, 0}, {0, 5, 1, 1}, {1, 0, 0, 0}, {1, 1, 0, 1}};
const std::vector<Point> kQx47Vst = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 0, 0}, {0, 3, 0, 1},
                                     {0, 4, 0, 4}, {0, 5, 0, 5}, {1, 0, 0, 2}, {1, 1, 0, 3}};

std::vector<SimGainCall> Expected(const std::vector<Point>& mode)
{
    std::vector<SimGainCall> calls;
    for (const Point& c : kQx47Clearing)
        calls.push_back(SimGainCall{uint8_t(c.p), uint8_t(c.q), uint8_t(c.r), uint8_t(c.s), 0});
    for (const Point& c : mode)
        calls.push_back(SimGainCall{uint8_t(c.p), uint8_t(c.q), uint8_t(c.r), uint8_t(c.s), 0x01000000});
    return calls;
}

DWORD RackModeValue(const wchar_t* key = L"Software\\Mirvok QX47")
{
    DWORD v = 0xDEAD;
    CSavedRegValue::ReadDword(HKEY_CURRENT_USER, key, L"RackMode", &v);
    return v;
}

}  // namespace

TEST_F(DeviceLinkTest, ConnectShakesHandsStartsAsioAndReportsConnected)
{
    SimCardConfig cfg;
    cfg.nDspCode = 3;  // DSP type 2
    cfg.nMicType = 2;
    const int card = AddCard(cfg);
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, reinterpret_cast<SonaferDealEntry*>(&Engine));

    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));

    // Session set-up, information, microphone query, then the rack mode (KX, third argument 1).
    const std::vector<int> commands = Commands(card);
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ((std::vector<int>{14, 130, 132, 34}), std::vector<int>(commands.begin(), commands.begin() + 4));
    const SimCardStatus status = m_pSim->GetStatus(card);
    uint8_t key[8] = {};
    ASSERT_EQ(6, m_pManager->GetProtocol()->GetSessionKey(key, 8));
    EXPECT_TRUE(status.bSession);
    EXPECT_EQ(0, memcmp(key, status.SessionKey, 6)) << "both ends hold the same session key";
    EXPECT_EQ(0, status.nRackVst);
    EXPECT_EQ(0, status.nProgramFlag);
    EXPECT_EQ(1, status.nSwitchArg);
    EXPECT_EQ(0u, RackModeValue());

    // DSP code 3 chose the known record of DSP type 2, with the detected path kept.
    EXPECT_EQ(2, m_pManager->GetDspType());
    EXPECT_EQ(2048, m_pManager->m_CurDevice.wRes3);
    EXPECT_STREQ(m_pSim->GetPath(card), m_pManager->m_CurDevice.szPath);
    EXPECT_EQ(0, memcmp(m_pContext->m_DevTable256, m_pManager->m_CurDevice.DevTable, 256));
    uint8_t mic = 0;
    EXPECT_EQ(1, m_pManager->GetDeviceInfo(1, &mic, 1, 0, 0));
    EXPECT_EQ(2, mic);

    // Totals at 48 kHz on DSP type 2 with a base figure above 1530.
    const LinkDataCount& t = m_pContext->m_TotalCount;
    EXPECT_EQ(1280, t.m_nGPR);
    EXPECT_EQ(256, t.m_nCtrlAddr);
    EXPECT_EQ(384, t.m_niTram);
    EXPECT_EQ(64, t.m_nxTram2);
    EXPECT_EQ(1138, t.m_nISRAM);
    EXPECT_EQ(65536, t.m_nItramSize);

    // The driver was opened in its order, with the kit's library in the install folder.
    const SimDriverStatus driver = m_pSim->GetDriverStatus();
    ASSERT_GE(driver.Ops.size(), 5u);
    EXPECT_EQ((std::vector<uint8_t>{2, 6, 7, 8, 24}), std::vector<uint8_t>(driver.Ops.begin(), driver.Ops.begin() + 5));
    EXPECT_NE(std::wstring::npos, driver.strApiPath.find(L"\\qx47audioapi.dll"));
    EXPECT_TRUE(driver.bDeviceOpen);

    // The ASIO path on engine 0 (argument 1: processing is not restarted), then DS_CONNECTED.
    EXPECT_EQ((std::vector<std::string>{"LoadAsioDriver QX47 ASIO Driver 48000 0", "StartAsio"}), Engine.Calls);
    EXPECT_EQ((std::vector<WPARAM>{DS_CONNECTED}), States);
    EXPECT_TRUE(Boxes.empty());

    Engine.Calls.clear();
    m_pManager->WantDisconnect();
    m_pManager->DisconnectDevice();
    EXPECT_EQ((std::vector<std::string>{"StopEffect", "StopAsio", "UnloadAsioDriver"}), Engine.Calls);
    EXPECT_EQ((std::vector<WPARAM>{DS_CONNECTED, DS_DISCONNECTED_ON_REQUEST}), States);
    const std::vector<uint8_t> ops = m_pSim->GetDriverStatus().Ops;
    EXPECT_EQ((std::vector<uint8_t>{10, 3}), std::vector<uint8_t>(ops.end() - 2, ops.end()));
    States.clear();
    ExpectNothingConnected(card);
}

// A block stuck in a plug-in when the card goes: engine 0 answers its StopEffect with 0, and the
// disconnect leaves the driver loaded (its stop could wait for that very block) and goes on.
TEST_F(DeviceLinkTest, ABlockStuckAtTheDisconnectKeepsTheDriverAndTheCardGoes)
{
    const int card = AddCard();
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, reinterpret_cast<SonaferDealEntry*>(&Engine));
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    Engine.Calls.clear();
    States.clear();
    Engine.nStopEffectResult = 0;
    m_pManager->WantDisconnect();
    m_pManager->DisconnectDevice();
    EXPECT_EQ((std::vector<std::string>{"StopEffect"}), Engine.Calls) << "the driver stopped under the stuck block";
    EXPECT_TRUE(Engine.bAsioLoaded);
    EXPECT_EQ((std::vector<WPARAM>{DS_DISCONNECTED_ON_REQUEST}), States);
    States.clear();
    ExpectNothingConnected(card);
}

TEST_F(DeviceLinkTest, VstViewConnectRestartsProcessingAndFollowsTheDriverRate)
{
    const int card = AddCard();
    m_pSim->SetDriverSampleRate(96000);
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, reinterpret_cast<SonaferDealEntry*>(&Engine));
    m_pManager->m_nRackMode = 0;
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 0));
    EXPECT_EQ(1, m_pSim->GetStatus(card).nRackVst) << "argument 0: VST mode";
    EXPECT_EQ((std::vector<std::string>{"LoadAsioDriver QX47 ASIO Driver 96000 0", "StartAsio", "StartEffect 1"}),
              Engine.Calls);
    EXPECT_EQ(310, m_pContext->m_TotalCount.m_nISRAM) << "DSP type 2 at 88.2 kHz or more";
    int32_t rate = 0;
    EXPECT_EQ(1, m_pManager->GetDeviceInfo(10, &rate, 4, 0, 0));
    EXPECT_EQ(96000, rate);
    char asio[] = "QX47 ASIO Driver";
    char other[] = "Brenmoor Pro ASIO Driver";
    EXPECT_EQ(1, m_pManager->CanLoadASIO(asio));
    EXPECT_EQ(0, m_pManager->CanLoadASIO(other));
    EXPECT_EQ(1, m_pManager->HasASIO());
}

TEST_F(DeviceLinkTest, SwitchRackModeSendsRoutesStoresAndTellsThePanel)
{
    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 0));
    PumpPosted();
    RackModes.clear();

    struct Case {
        int mode, b, c;
        int vst, programFlag, switchArg;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0, 1},   // VST mode
        {1, 0, 1, 0, 0, 1},   // KX mode
        {-1, 1, 1, 0, 1, 1},  // -1 is KX; b asks the card to run its program
        {1, 1, 2, 0, 0, 2},   // no program flag from a third argument of 2
        {0, 1, 5, 1, 0, 0},   // a third argument above 2 goes as 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode * 100 + k.b * 10 + k.c);
        CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", 7);
        const uint32_t from = m_pSim->GetDriverStatus().nGainCalls;
        ASSERT_EQ(1, m_pManager->SwitchRackMode(k.mode, k.b, k.c));
        const SimCardStatus status = m_pSim->GetStatus(card);
        EXPECT_EQ(k.vst, status.nRackVst);
        EXPECT_EQ(k.programFlag, status.nProgramFlag);
        EXPECT_EQ(k.switchArg, status.nSwitchArg);
        EXPECT_EQ(static_cast<DWORD>(k.vst), RackModeValue());
        EXPECT_EQ(Expected(k.vst ? kQx47Vst : kQx47Kx), m_pSim->GetGainCalls(from));
        PumpPosted();  // the panel's window belongs to this thread
        EXPECT_EQ((std::vector<WPARAM>{static_cast<WPARAM>(k.vst)}), RackModes);
        RackModes.clear();
        EXPECT_EQ(k.mode, m_pManager->m_nRackMode);
    }
    EXPECT_EQ(0x01000000u, m_pSim->GetGain(0, 4, 0, 4));
    EXPECT_EQ(0u, m_pSim->GetGain(0, 2, 1, 0));

    // A refused switch: no registry value, no routing, no notice.
    m_pSim->AddFault(card, SimFault::Refuse, -1, 34);
    CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", 7);
    const uint32_t from = m_pSim->GetDriverStatus().nGainCalls;
    EXPECT_EQ(0, m_pManager->SwitchRackMode(1, 0, 1));
    EXPECT_EQ(7u, RackModeValue());
    EXPECT_TRUE(m_pSim->GetGainCalls(from).empty());
    PumpPosted();
    EXPECT_TRUE(RackModes.empty());
    m_pSim->ClearFaults(card);

    m_pManager->DisconnectDevice();
    EXPECT_EQ(0, m_pManager->SwitchRackMode(0, 0, 1)) << "nothing to switch without a card";
}

TEST_F(DeviceLinkTest, LastDetectedCardConnectsAndReconnectsAfterReplug)
{
    const int first = AddCard();
    const int second = AddCard();
    ASSERT_EQ(2, m_pManager->DetectDevice());
    const DevDesc last = m_pManager->m_DetectedDevices[1];
    ASSERT_EQ(1, m_pManager->ConnectDevice(last, 1));
    EXPECT_STREQ(m_pSim->GetPath(second), m_pManager->m_CurDevice.szPath);
    EXPECT_EQ(0, m_pSim->GetStats(first).nRequests);
    EXPECT_GT(m_pSim->GetStats(second).nRequests, 0);
    // Two cards on the driver: the user is told, and the connection stands.
    ASSERT_EQ(1u, Boxes.size());
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(496)), Boxes[0]);
    EXPECT_FALSE(Boxes[0].empty());

    // Unplugged: the view hears of it, and the rack disconnects and finds one card.
    DeviceNotices.clear();
    m_pSim->Unplug(second);
    ASSERT_TRUE(WaitForNotice(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ((std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE}), DeviceNotices);
    m_pManager->DisconnectDevice();
    States.clear();
    ExpectNothingConnected(second);
    EXPECT_EQ(1, m_pManager->DetectDevice());

    // Replugged: detected again and connected with a new session.
    m_pSim->Replug(second);
    EXPECT_TRUE(WaitForNotice(DBT_DEVICEARRIVAL));
    ASSERT_EQ(2, m_pManager->DetectDevice());
    ASSERT_EQ(1, m_pManager->ConnectDevice(m_pManager->m_DetectedDevices[1], 1));
    EXPECT_EQ(2, m_pSim->GetStatus(second).nSessions);
    uint8_t key[6];
    ASSERT_EQ(6, m_pManager->GetProtocol()->GetSessionKey(key, 6));
    EXPECT_EQ(0, memcmp(key, m_pSim->GetStatus(second).SessionKey, 6));
    EXPECT_EQ(1, m_pManager->IsConnectDevice());
}

// Every failed connect ends with nothing connected and no message.
TEST_F(DeviceLinkTest, FailedConnectsLeaveNothingHalfConnected)
{
    struct Case {
        const char* name;
        uint8_t dspCode;
        int faultCommand;   // -1: none
        SimFault fault;
        const wchar_t* driverVersion;  // null: "sim"
        uint32_t driverFailures;
        uint16_t protocolType;
        bool cardAsked;     // the card saw requests
        bool otherViewOnly = false;  // the set-up values only in the other registry view
    };
    const Case cases[] = {
        {"handshake refused", 3, 14, SimFault::Refuse, nullptr, 0, 14, true},
        {"information times out", 3, 130, SimFault::Drop, nullptr, 0, 14, true},
        {"unknown DSP code", 5, -1, SimFault::Drop, nullptr, 0, 14, true},
        {"driver library missing", 3, -1, SimFault::Drop, L"missing", 0, 14, false},
        {"driver library without entry", 3, -1, SimFault::Drop, L"noentry", 0, 14, false},
        {"version leads out of the folder", 3, -1, SimFault::Drop, L"..\\sim", 0, 14, false},
        {"driver set-up values missing", 3, -1, SimFault::Drop, L"", 0, 14, false},
        {"driver device does not open", 3, -1, SimFault::Drop, nullptr, SimDriverTable::kFailOpen, 14, false},
        {"driver does not initialise", 3, -1, SimFault::Drop, nullptr, SimDriverTable::kFailInit, 14, false},
        {"unknown protocol type", 3, -1, SimFault::Drop, nullptr, 0, 12, false},
        {"driver set-up values only in the other registry view", 3, -1, SimFault::Drop, nullptr, 0, 14, false, true},
    };
    const std::wstring bin(GetProgramFolder());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SimCardConfig cfg;
        cfg.nDspCode = k.dspCode;
        const int card = AddCard(cfg);
        if (k.faultCommand >= 0)
            m_pSim->AddFault(card, k.fault, -1, k.faultCommand);
        m_pSim->SetDriverFailures(k.driverFailures);
        if (k.driverVersion && !*k.driverVersion) {
            CSavedRegValue::Delete(HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion");
            CSavedRegValue::Delete(HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion", kOtherView);
        } else {
            CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion", k.driverVersion ? k.driverVersion : L"sim");
            CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath", bin.c_str());
        }
        if (k.otherViewOnly) {
            for (const auto& value : {std::make_pair(L"DriverVersion", std::wstring(L"sim")), std::make_pair(L"InstallPath", bin)}) {
                WriteSetupText(value.first, value.second, REG_SZ, kOtherView);
                CSavedRegValue::Delete(HKEY_LOCAL_MACHINE, kSetupKey, value.first);
            }
        }
        DevDesc rec = DetectedOf(card);
        rec.wProtocolType = k.protocolType;

        EXPECT_EQ(0, m_pManager->ConnectDevice(rec, 1));
        ExpectNothingConnected(card);
        EXPECT_EQ(k.cardAsked, m_pSim->GetStats(card).nRequests > 0);
        EXPECT_TRUE(Boxes.empty());
        m_pSim->Unplug(card);
        m_pSim->SetDriverFailures(0);
    }
}

// The driver's set-up values are read as text whatever type its set-up gave them: a multi-string,
// an expandable string, binary text without its terminator (an install folder of 260 characters
// fills all 520 bytes).
TEST_F(DeviceLinkTest, DriverSetupValuesOfAnyTypeAreReadAsText)
{
    const std::wstring bin(GetProgramFolder());
    const std::wstring longFolder = bin + L"\\" + std::wstring(259 - bin.size(), L'x');
    ASSERT_EQ(260u, longFolder.size());
    struct Case {
        const char* name;
        DWORD versionType;
        DWORD pathType;
        std::wstring path;
    };
    const Case cases[] = {
        {"the version as a multi-string", REG_MULTI_SZ, REG_SZ, bin},
        {"the version as binary text", REG_BINARY, REG_SZ, bin},
        {"the install folder as an expandable string", REG_SZ, REG_EXPAND_SZ, bin},
        {"the install folder as binary text of 520 bytes", REG_SZ, REG_BINARY, longFolder},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteSetupText(L"DriverVersion", L"sim", k.versionType);
        WriteSetupText(L"InstallPath", k.path, k.pathType);
        const int card = AddCard();
        ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
        // The simulated driver keeps the first 259 characters of the path it is given.
        EXPECT_EQ((k.path + L"\\qx47audioapi.dll").substr(0, 259), m_pSim->GetDriverStatus().strApiPath);
        m_pManager->DisconnectDevice();
        m_pSim->Unplug(card);
    }
}

TEST_F(DeviceLinkTest, BrenmoorProWithUnknownDspCodeConnectsAsDsp501)
{
    SimCardConfig cfg;
    cfg.wProtocolType = 11;
    cfg.nDspCode = 5;
    const int card = AddCard(cfg);
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card, 11), 1));
    EXPECT_EQ(1, m_pManager->GetDspType());
    EXPECT_EQ((std::vector<int>{14, 130, 34}), Commands(card)) << "no microphone query on type 11";
    EXPECT_EQ(0u, RackModeValue(L"Software\\Brenmoor Pro"));
    EXPECT_NE(std::wstring::npos, m_pSim->GetDriverStatus().strApiPath.find(L"\\orvaudioapi.dll"));
}

// The mode action (kind 0) keeps "RackMode" under the QX47 card's key on both card types; the
// rack-mode switch of the handshake wrote each type's own key, which the action leaves alone.
TEST_F(DeviceLinkTest, TheModeActionWritesTheQx47KeyOnBothCardTypes)
{
    for (uint16_t type : {11, 14}) {
        SCOPED_TRACE(type);
        SimCardConfig cfg;
        cfg.wProtocolType = type;
        if (type == 11)
            cfg.nDspCode = 5;  // the known type 11 card is a DSP 501 one
        const int card = AddCard(cfg);
        ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card, type), 1));
        CSavedRegValue::WriteDword(HKEY_CURRENT_USER, L"Software\\Brenmoor Pro", L"RackMode", 7);
        CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", 7);
        ASSERT_EQ(1, m_pManager->DoAction(0, 1, 0));
        EXPECT_EQ(1, m_pSim->GetStatus(card).nRackVst);
        EXPECT_EQ(1u, RackModeValue());
        EXPECT_EQ(7u, RackModeValue(L"Software\\Brenmoor Pro"));
        ASSERT_EQ(1, m_pManager->DoAction(0, 2, 0));
        EXPECT_EQ(2, m_pSim->GetStatus(card).nRackVst);
        EXPECT_EQ(0u, RackModeValue()) << "1 only for a of 1";
        m_pManager->DisconnectDevice();
        m_pSim->Unplug(card);
    }
}

// The card makes a new session key for every handshake it reads. When the answer to the first
// comes only after its try gave up (the card is slow to answer twice, so that late answer comes
// before the next one), the connection keeps the key the card holds now: the bulk data, sent
// scrambled with it, reaches the card as it was.
TEST_F(DeviceLinkTest, AHandshakeAnsweredLateKeepsTheSessionTheCardHolds)
{
    const int card = AddCard();
    m_pSim->AddFault(card, SimFault::Delay, 2, 14, 300);
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    EXPECT_GE(m_pSim->CountRequests(card, 14), 2) << "the handshake was tried again";

    std::vector<uint8_t> data(40);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 5 + 3);
    ASSERT_EQ(1, m_pManager->DoAction(1, reinterpret_cast<uintptr_t>(data.data()), 40));
    const SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(40, status.nBulkAnnounced);
    ASSERT_GE(status.Bulk.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), status.Bulk.begin()));
}

TEST_F(DeviceLinkTest, ActionsReachTheCard)
{
    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));

    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_EQ(1, m_pManager->DoAction(1, reinterpret_cast<uintptr_t>(data.data()), 100));
    SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(100, status.nBulkAnnounced);
    ASSERT_EQ(128u, status.Bulk.size()) << "four 32-byte blocks";
    EXPECT_TRUE(std::equal(data.begin(), data.end(), status.Bulk.begin()));
    EXPECT_EQ(0, status.Bulk[100]) << "the last block is zero-padded";
    EXPECT_EQ(0, m_pManager->DoAction(1, reinterpret_cast<uintptr_t>(data.data()), 65536)) << "longer than the length field";
    EXPECT_EQ(0, m_pManager->DoAction(1, 0, 10));

    ASSERT_EQ(1, m_pManager->DoAction(0, 1, 0));
    EXPECT_EQ(1, m_pSim->GetStatus(card).nRackVst);
    EXPECT_EQ(1u, RackModeValue());
    const int infos = m_pSim->CountRequests(card, 130);
    ASSERT_EQ(1, m_pManager->DoAction(2, 0, 0));
    EXPECT_EQ(infos + 1, m_pSim->CountRequests(card, 130));
    EXPECT_EQ(0, m_pManager->DoAction(3, 0, 0));

    ASSERT_EQ(1, m_pManager->SaveMicTypeToDevice(3, 0));
    EXPECT_EQ(3, m_pSim->GetStatus(card).nMicType);
    const int micWrites = m_pSim->CountRequests(card, 132);
    EXPECT_EQ(1, m_pManager->SaveMicTypeToDevice(3, 0));
    EXPECT_EQ(micWrites, m_pSim->CountRequests(card, 132)) << "the kept type is not sent again";

    uint16_t date[3] = {};
    ASSERT_EQ(1, m_pManager->GetDeviceInfo(5, date, 6, 0, 0));
    EXPECT_EQ((std::vector<uint16_t>{2014, 6, 18}), std::vector<uint16_t>(date, date + 3));
}

TEST_F(DeviceLinkTest, K20CardShakesHandsWithTheDeviceBlock)
{
    SimCardConfig cfg;
    cfg.wProtocolType = 10;
    cfg.nMicType = 2;
    const int card = AddCard(cfg);
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card, 10), 1));
    EXPECT_EQ((std::vector<int>{22, 24, 130, 14}), Commands(card));
    uint8_t key[2] = {};
    EXPECT_EQ(1, m_pManager->GetProtocol()->GetSessionKey(key, 2));
    EXPECT_EQ(cfg.nXorKey, key[0]);
    const auto requests = m_pSim->GetRequests(card);
    EXPECT_EQ(1, requests[1][4] & 1) << "the block write sets bit 0 of byte 4";
    EXPECT_EQ(1280 - 204, m_pContext->m_TotalCount.m_nISRAM);
    uint8_t mic = 0;
    EXPECT_EQ(1, m_pManager->GetDeviceInfo(1, &mic, 1, 0, 0));
    EXPECT_EQ(2, mic);
    EXPECT_EQ(0, m_pManager->HasASIO());
}

// The card is pulled out while the connect handshake waits for an answer: the connect fails and
// leaves nothing connected, nothing hangs, and the card plugged in again connects.
TEST_F(DeviceLinkTest, UnplugDuringTheHandshakeFailsTheConnectAndTheNextPlugConnects)
{
    for (int command : {14, 130}) {
        SCOPED_TRACE(command);
        const int card = AddCard();
        m_pSim->AddFault(card, SimFault::Delay, -1, command, 400);
        // The simulator tells the view of the removal with a message that waits for this thread,
        // so the card is pulled out from a thread of its own.
        std::atomic<bool> pulled{false};
        std::thread puller([&] {
            if (WaitForCommand(card, command))
                m_pSim->Unplug(card);
            pulled = true;
        });
        const DWORD start = GetTickCount();
        EXPECT_EQ(0, m_pManager->ConnectDevice(DetectedOf(card), 1));
        EXPECT_LT(GetTickCount() - start, 20000u) << "bounded only to catch a hang on a loaded machine";
        // The thread may be sending the removal notice to this thread's view.
        EXPECT_TRUE(uitest::WaitFor([&] { return pulled.load(); }, 30000));
        puller.join();
        EXPECT_FALSE(m_pSim->IsPlugged(card));
        ExpectNothingConnected(card);

        m_pSim->ClearFaults(card);
        m_pSim->Replug(card);
        ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
        EXPECT_EQ(1, m_pManager->IsConnectDevice());
        m_pManager->DisconnectDevice();
        m_pSim->Unplug(card);
        States.clear();
    }
}

// Answers that no card can mean are refused: a handshake whose information record holds one
// fails with nothing connected; once connected, such a re-read or microphone answer leaves what
// was kept before.
TEST_F(DeviceLinkTest, DamagedCardAnswersAreRefused)
{
    struct Case {
        const char* name;
        uint8_t dspCode, month, day;
    };
    const Case cases[] = {{"DSP code 5", 5, 6, 18}, {"month 0", 3, 0, 18}, {"day 0", 3, 6, 0}, {"30 February", 3, 2, 30}};
    auto damaged = [](const Case& k) {
        SimCardConfig cfg;
        cfg.nDspCode = k.dspCode;
        cfg.nFirmwareMonth = k.month;
        cfg.nFirmwareDay = k.day;
        return cfg;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int card = AddCard(damaged(k));
        EXPECT_EQ(0, m_pManager->ConnectDevice(DetectedOf(card), 1));
        ExpectNothingConnected(card);
        m_pSim->Unplug(card);
    }

    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_pSim->UpdateInformation(card, damaged(k));
        EXPECT_EQ(0, m_pManager->DoAction(2, 0, 0));
        uint16_t date[3] = {};
        ASSERT_EQ(1, m_pManager->GetDeviceInfo(5, date, 6, 0, 0));
        EXPECT_EQ((std::vector<uint16_t>{2014, 6, 18}), std::vector<uint16_t>(date, date + 3));
        uint8_t code = 0;
        ASSERT_EQ(1, m_pManager->GetDeviceInfo(6, &code, 1, 0, 0));
        EXPECT_EQ(3, code);
    }
    SimCardConfig mic;
    mic.nMicType = 7;
    m_pSim->UpdateInformation(card, mic);
    uint8_t type = 0;
    EXPECT_EQ(0, m_pManager->GetDeviceInfo(1, &type, 1, 0, 0)) << "microphone type 7 is refused";
    mic.nMicType = 2;
    m_pSim->UpdateInformation(card, mic);
    ASSERT_EQ(1, m_pManager->GetDeviceInfo(1, &type, 1, 0, 0));
    EXPECT_EQ(2, type);
}

namespace {

// Holds the protocol gate on a thread of its own, as a transfer does, until released (or at most
// 20 s, so a connect or disconnect waiting for it always gets it in the end).
class CGateHolder {
public:
    explicit CGateHolder(CEffectSender* sender)
        : m_hHeld(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_hRelease(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_Thread = std::thread([this, sender] {
            sender->LockProtocol();
            SetEvent(m_hHeld);
            WaitForSingleObject(m_hRelease, 20000);
            sender->UnlockProtocol();
        });
        WaitForSingleObject(m_hHeld, 30000);
    }
    ~CGateHolder()
    {
        Release();
        m_Thread.join();
        CloseHandle(m_hHeld);
        CloseHandle(m_hRelease);
    }
    void Release() { SetEvent(m_hRelease); }

private:
    HANDLE m_hHeld, m_hRelease;
    std::thread m_Thread;
};

// A window of the UI thread that runs a notice (a function) sent to it from another thread, as
// the hardware view runs the system's removal notice.
constexpr UINT kRunNotice = WM_APP + 0x151;

LRESULT CALLBACK NoticeProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kRunNotice) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 1;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// The view's handling of the connected card's removal.
void CardRemoved(CDeviceManager* manager, const wchar_t* path)
{
    if (manager->IsConnectDevice() && manager->m_RealTimeSender.CompareDevicePath(path)) {
        manager->WantDisconnect();
        manager->DisconnectDevice();
    }
}

}  // namespace

// A notice handled while a connect or a disconnect waits for the gate (held by a transfer) leaves
// the change under way alone: a disconnect it asks for follows the change, a connect it asks for
// is refused, and the manager ends in one consistent state.
TEST_F(DeviceLinkTest, NoticesDuringTheGateWaitOfAConnectOrDisconnectEndConsistent)
{
    struct Case {
        const char* name;
        bool connectFirst;   // the card is connected before; the call under test disconnects it
        bool noticeConnects; // the notice connects the second card instead of removing the first
        int result;          // of ConnectDevice (when that is the call under test)
        bool connectedAfter;
    };
    const Case cases[] = {
        {"disconnect, the card removed meanwhile", true, false, 0, false},
        {"connect, the card removed meanwhile", false, false, 0, false},
        {"connect, another card connected meanwhile", false, true, 1, true},
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QX47ReentryNotice";
    RegisterClassW(&wc);
    HWND hNotice = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hNotice);
    const int card = AddCard();
    const int other = AddCard();
    const DevDesc rec = DetectedOf(card);
    DevDesc otherRec = DetectedOf(other);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connectFirst) {
            ASSERT_EQ(1, m_pManager->ConnectDevice(rec, 1));
        }
        States.clear();
        int nestedResult = -1;
        std::function<void()> notice = [&] {
            if (c.noticeConnects)
                nestedResult = m_pManager->ConnectDevice(otherRec, 1);
            else
                CardRemoved(m_pManager, m_pSim->GetPath(card));
        };
        std::atomic<bool> delivered{false};
        int result = -1;
        {
            CGateHolder gate(m_pManager->m_pEffectSender);
            std::thread notifier([&] {
                DWORD_PTR answer = 0;
                delivered = SendMessageTimeoutW(hNotice, kRunNotice, 0, reinterpret_cast<LPARAM>(&notice),
                                                SMTO_NORMAL, 30000, &answer) != 0 && answer == 1;
                gate.Release();
            });
            if (c.connectFirst) {
                m_pManager->WantDisconnect();
                m_pManager->DisconnectDevice();
            } else {
                result = m_pManager->ConnectDevice(rec, 1);
            }
            notifier.join();
        }
        EXPECT_TRUE(delivered) << "the notice was handled during the wait";
        if (!c.connectFirst) {
            EXPECT_EQ(c.result, result);
        }
        if (c.noticeConnects) {
            EXPECT_EQ(0, nestedResult) << "no connect inside a connect";
        }
        EXPECT_EQ(c.connectedAfter ? 1 : 0, m_pManager->IsConnectDevice());
        EXPECT_EQ(c.connectedAfter, m_pManager->GetProtocol() != nullptr);
        if (c.connectedAfter) {
            EXPECT_STREQ(m_pSim->GetPath(card), m_pManager->m_CurDevice.szPath);
            EXPECT_EQ(0, m_pSim->GetStats(other).nRequests) << "the second card was never talked to";
            uint8_t key[6];
            ASSERT_EQ(6, m_pManager->GetProtocol()->GetSessionKey(key, 6));
            EXPECT_EQ(0, memcmp(key, m_pSim->GetStatus(card).SessionKey, 6)) << "the connection works";
            m_pManager->DisconnectDevice();
        } else {
            EXPECT_EQ(1, std::count(States.begin(), States.end(), static_cast<WPARAM>(DS_DISCONNECTED_ON_REQUEST)));
        }
        States.clear();
        ExpectNothingConnected(card);
        ExpectNothingConnected(other);
    }
    DestroyWindow(hNotice);
}

// A disconnect that the sending thread posted after a failed transfer is for that connection:
// one made since stays.
TEST_F(DeviceLinkTest, APostedDisconnectReachesOnlyTheConnectionItWasMeantFor)
{
    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    const int stale = m_pManager->GetConnectionSerial();
    m_pManager->DisconnectDevice();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    ASSERT_NE(stale, m_pManager->GetConnectionSerial());
    States.clear();

    m_pManager->PostToUi(CDeviceManager::UI_DISCONNECT_AFTER_SEND, static_cast<WPARAM>(stale));
    PumpPosted();
    EXPECT_EQ(1, m_pManager->IsConnectDevice());
    EXPECT_TRUE(States.empty());

    m_pManager->PostToUi(CDeviceManager::UI_DISCONNECT_AFTER_SEND,
                         static_cast<WPARAM>(m_pManager->GetConnectionSerial()));
    PumpPosted();
    PumpPosted();
    EXPECT_EQ((std::vector<WPARAM>{DS_DISCONNECTED_AFTER_SEND}), States);
    States.clear();
    ExpectNothingConnected(card);
}

// A card that stops answering holds the window no longer than the UI bound: a request of the UI
// thread (the microphone type) to the silent card, or one that waits behind another thread's
// request to it, returns within the bound; a UI request that got no answer at all has the card
// disconnected and the view told (code 8).
TEST_F(DeviceLinkTest, ACardThatStopsAnsweringFreesTheUiWithinTheBound)
{
    struct Case {
        const char* name;
        bool otherThreadFirst;  // another thread's request to the card is under way
        bool declaredGone;
    };
    const Case cases[] = {
        {"a UI request to the silent card", false, true},
        {"a UI request behind another thread's request", true, false},
    };
    const DWORD kBound = CProtocol::UI_REQUEST_MS + 1500;  // the bound and a busy machine's slack
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int card = AddCard();
        ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
        m_pSim->AddFault(card, SimFault::Drop, -1);
        States.clear();
        std::atomic<bool> otherDone{false};
        std::thread other;
        if (c.otherThreadFirst) {
            CProtocol* protocol = m_pManager->GetProtocol();
            const int before = m_pSim->GetStats(card).nRequests + m_pSim->GetStats(card).nBadRequests;
            other = std::thread([protocol, &otherDone] {
                uint8_t request[CProtocol::PAYLOAD] = {34};
                uint8_t reply[CProtocol::REPLY_BUF];
                protocol->Request(request, reply, 10, 1000);
                otherDone = true;
            });
            ASSERT_TRUE(WaitFor([&] {
                return m_pSim->GetStats(card).nRequests + m_pSim->GetStats(card).nBadRequests > before;
            })) << "the other thread's request is on the wire";
        }
        const DWORD start = GetTickCount();
        EXPECT_EQ(0, m_pManager->SaveMicTypeToDevice(2, 0));
        const DWORD spent = GetTickCount() - start;
        EXPECT_LT(spent, kBound) << "the window was held " << spent << " ms";
        EXPECT_FALSE(otherDone) << "the UI did not wait for the other thread's tries";
        PumpPosted();  // the manager's disconnect, which posts the view its notice
        PumpPosted();
        if (c.declaredGone) {
            EXPECT_EQ(0, m_pManager->IsConnectDevice());
            EXPECT_EQ((std::vector<WPARAM>{DS_DISCONNECTED_AFTER_SEND}), States);
        } else {
            EXPECT_EQ(1, m_pManager->IsConnectDevice()) << "a busy card is not taken for a gone one";
            m_pManager->DisconnectDevice();
        }
        if (other.joinable())
            other.join();
        States.clear();
        ExpectNothingConnected(card);
        m_pSim->Unplug(card);
    }
}

// A card whose answers come late only because another thread held the line: the UI thread's
// microphone choice waits behind another thread's request that the card answers slowly, and
// then gets a fair try (the card answers it in 40 ms) or ends without one; the card is never
// taken for gone and answers the next request.
TEST_F(DeviceLinkTest, ACardLateOnlyBehindAnotherThreadsRequestIsNeverTakenForGone)
{
    const int kMicCommand = 132, kReadyCommand = 18;
    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    CProtocol* protocol = m_pManager->GetProtocol();
    m_pSim->AddFault(card, SimFault::Delay, -1, kMicCommand, 40);
    States.clear();
    int type = 2;
    for (const DWORD hold : {900u, 1250u, 1400u, 1460u, 1475u, 1490u}) {
        SCOPED_TRACE(testing::Message() << "the line held " << hold << " ms");
        m_pSim->AddFault(card, SimFault::Delay, 1, kReadyCommand, static_cast<int>(hold));
        const int before = m_pSim->CountRequests(card, kReadyCommand);
        std::thread other([protocol] {
            uint8_t request[CProtocol::PAYLOAD] = {static_cast<uint8_t>(kReadyCommand)};
            ReportCheck::Seal(request);
            uint8_t reply[CProtocol::REPLY_BUF];
            protocol->Request(request, reply, 1, 5000);
        });
        ASSERT_TRUE(WaitFor([&] { return m_pSim->CountRequests(card, kReadyCommand) > before; }));
        type = type == 2 ? 3 : 2;
        m_pManager->SaveMicTypeToDevice(static_cast<uint32_t>(type), 0);
        other.join();
        PumpPosted();  // a disconnect the protocol may have asked for
        PumpPosted();
        ASSERT_EQ(1, m_pManager->IsConnectDevice()) << "a card answering in its time was taken for gone";
        EXPECT_TRUE(States.empty());
        uint8_t mic = 0;
        EXPECT_EQ(1, m_pManager->GetDeviceInfo(1, &mic, 1, 0, 0)) << "the card answers the next request";
    }
    m_pSim->ClearFaults(card);
    m_pManager->DisconnectDevice();
    States.clear();
    ExpectNothingConnected(card);
}

// A reader held inside its read (a driver that never ends a cancelled read): the disconnect
// returns within the close bound, the manager goes within the reader's stop bound, and the
// reader, once it runs again, ends on what was left to it.
TEST_F(DeviceLinkTest, AReaderThatNeverEndsItsReadLeavesDisconnectAndExitWithinTheirBounds)
{
    const int card = AddCard();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    CProtocol* protocol = m_pManager->GetProtocol();
    ASSERT_TRUE(WaitFor([&] { return protocol->GetReaderThreadId() != 0; }));
    const CKernelHandle reader(
        OpenThread(THREAD_SUSPEND_RESUME | SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, protocol->GetReaderThreadId()));
    ASSERT_TRUE(reader.IsValid());
    ASSERT_NE(static_cast<DWORD>(-1), SuspendThread(reader));

    DWORD start = GetTickCount();
    m_pManager->DisconnectDevice();
    DWORD spent = GetTickCount() - start;
    EXPECT_LT(spent, 3000u + 2000u) << "the disconnect took " << spent << " ms";
    EXPECT_EQ(0, m_pManager->IsConnectDevice());

    start = GetTickCount();
    delete m_pManager;
    m_pManager = nullptr;
    spent = GetTickCount() - start;
    EXPECT_LT(spent, 5000u + 2000u) << "the manager's end took " << spent << " ms";

    ResumeThread(reader);
    EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(reader, 0) == WAIT_OBJECT_0; }))
        << "the reader ended on the objects left to it";
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(reader, &code);
    EXPECT_EQ(0u, code);
}
