// The firmware upgrade manager: version rules, the server index and the step list as untrusted
// input, and whole updates of the simulated card through the control panel's HID list, with
// the local update server. Waits run shortened (CUpgradeClock).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "CardSim.h"
#include "FirmwareUpgradeManager.h"
#include "HidFirmwareDevice.h"
#include "ListProber.h"
#include "SimFirmwareImage.h"
#include "UpdateTestBase.h"
#include "UpgradeClock.h"
#include "testsupport/WaitFor.h"
#include "uitest/MessagePump.h"

using namespace UpdateFixtures;

namespace {

// Exercises the upgrade manager at two levels. The FirmwareRules tests fill a manager's public
// fields by hand and call one parser or comparison at a time, with no card or server. The
// FirmwareUpdateTest tests go through a simulated card and the local server: PrepareOffer detects
// the card and fetches index and package, then WriteFirmware or a worker runs, and the outcome is
// read from the simulation as well as from the manager. Results are matched against the exact
// m_szError texts below, so a reworded message in the manager has to be changed here too.
const wchar_t kWriteFailed[] = L"固件升级失败：写入固件失败";
const wchar_t kUnexpected[] = L"固件升级失败：更新后的固件版本不是预期的版本";
const wchar_t kNothing[] = L"没有进行固件更新，因为没有找到合适的固件";
const wchar_t kMany[] = L"检测到多个设备，固件升级时只能连接一个设备";
const wchar_t kChanged[] = L"当前设备的版本不同于之前检测到的设备，无法升级。请稍后再重新打开固件升级界面重新升级。";
const wchar_t kDownloadFailed[] = L"下载固件失败";

// A card at firmware 1.5 on hardware 1.0 that restarts in restartMs.
// What the update waits for a card to restart after a step, at full length (three waits of 3 s).
constexpr DWORD kRestartWaitsMs = 3 * 3000;

SimCardConfig CardAt15(DWORD restartMs)
{
    SimCardConfig cfg;
    // Versions are packed one digit to a nibble: 0x15 is read back by the manager as 1.5, and the
    // hardware's 0x10 as 1.0.
    cfg.nFirmware = 0x15;
    cfg.nHardware = 0x10;
    cfg.nRestartMs = restartMs;
    return cfg;
}

// Gives the text as a new[] buffer that the caller owns. The trailing () zeroes all size + 1 bytes
// and the copy fills only the first size of them, so the last byte stays 0 and the parser finds an
// end.
BYTE* Copy(const std::string& text)
{
    BYTE* p = new BYTE[text.size() + 1]();
    memcpy(p, text.data(), text.size());
    return p;
}

TEST(FirmwareRules, CompareVersionAndRequirementLetters)
{
    // An order of -2 stands for "no comparison possible", the answer for an empty or null first
    // version. Missing parts count as zero, so 2 equals 2.0, and parts compare as numbers, so 1.10
    // is above 1.9.
    const struct {
        const wchar_t *a, *b;
        int order;
    } versions[] = {
        {L"1.10", L"1.9", 1}, {L"2", L"2.0", 0}, {L"2.1", L"2.0.0.1", 1}, {L"1.5", L"2.0", -1}, {L"", L"1.0", -2}, {nullptr, L"1.0", -2},
    };
    for (const auto& v : versions) {
        SCOPED_TRACE(testing::Message() << (v.a ? v.a : L"(null)") << " vs " << v.b);
        const int got = CFirmwareUpgradeManager::CompareVersion(v.a, v.b);
        // Folds the result to its sign, but keeps anything below -1 apart as -2. Without that, an
        // empty version would pass for one that is merely lower.
        EXPECT_EQ(v.order, got < -1 ? -2 : (got > 0) - (got < 0));
    }
    // The letter says how the version must stand to the number behind it: E equal, G strictly
    // greater, L strictly lower. So G1.0 takes 1.2 but not 1.0. An unknown or lower-case letter, a
    // missing number or an empty version matches nothing; in the last row an empty version must
    // not count as lower than 2.0.
    const struct {
        const wchar_t *requirement, *version;
        bool matches;
    } rules[] = {
        {L"E1.0", L"1.0", true}, {L"E1.0", L"1.00", true}, {L"E1.0", L"1.1", false}, {L"G1.0", L"1.2", true},
        {L"G1.0", L"1.0", false}, {L"L2.0", L"1.5", true}, {L"L2.0", L"2.0", false}, {L"X1.0", L"1.0", false},
        {L"", L"1.0", false}, {L"e1.0", L"1.0", false}, {L"L3.0", L"1.5", true}, {L"L3.5", L"1.5", true},
        {L"L", L"1.5", false}, {L"E", L"1.5", false}, {L"L2.0", L"", false},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(testing::Message() << r.requirement << " on " << r.version);
        EXPECT_EQ(r.matches, CFirmwareUpgradeManager::RequirementMatches(r.requirement, r.version));
    }
}

TEST(FirmwareRules, TheServerIndexPicksTheFirstEntryForThisHardware)
{
    // 9 + 300 = 309 characters. The case that uses it expects an empty m_szFirmwareUrl, so an
    // address that does not fit is refused and not cut short.
    const std::string longUrl = "http://x/" + std::string(300, 'a');
    // The newest version and the address are checked on failure as well, because the parser keeps
    // what it read before it stopped: without an md5 both are already set. Hardware the index does
    // not list is a success, with the card's own 1.5 as the newest version.
    const struct {
        const char* name;
        std::string index;
        const wchar_t* hardware;
        int result;
        const wchar_t* newest;
        const wchar_t* url;
        const wchar_t* error;
    } cases[] = {
        {"nothing for this hardware: up to date", IndexXml("2.0", "3.0", {{"E2.0", "http://a/p.zip", "ab"}}), L"1.0", 1, L"1.5", L"", L""},
        {"E1.0 before G1.0, hardware 1.0", IndexXml("1.0", "2.1", {{"E1.0", "http://a/e.zip", "ab"}, {"G1.0", "http://a/g.zip", "cd"}}),
         L"1.0", 1, L"2.1", L"http://a/e.zip", L""},
        {"E1.0 before G1.0, hardware 1.2", IndexXml("1.2", "2.1", {{"E1.0", "http://a/e.zip", "ab"}, {"G1.0", "http://a/g.zip", "cd"}}),
         L"1.2", 1, L"2.1", L"http://a/g.zip", L""},
        {"no md5", IndexXml("1.0", "2.1", {{"E1.0", "http://a/e.zip"}}), L"1.0", 0, L"2.1", L"http://a/e.zip",
         L"解析Ugprade.xml失败：获取固件文件md5失败"},
        {"an address longer than its field", IndexXml("1.0", "2.1", {{"E1.0", longUrl, "ab"}}), L"1.0", 0, L"2.1", L"",
         L"解析Ugprade.xml失败：获取固件URL失败"},
        {"no entry matches", IndexXml("1.0", "2.1", {{"", "u", "m"}, {"G1.0", "u", "m"}}), L"1.0", 0, L"2.1", L"",
         L"解析Ugprade.xml失败：无效的硬件版本号"},
        {"no Upgrade", "<Other/>", L"1.0", 0, L"", L"", L"解析Ugprade.xml失败：未找到<Upgrade>节点"},
        {"no Hardwares", "<Upgrade><FirmwareUpgrade><NewestVersion><Version1.0>2.1</Version1.0></NewestVersion></FirmwareUpgrade></Upgrade>",
         L"1.0", 0, L"2.1", L"", L"解析Ugprade.xml失败：未找到<Hardwares>节点"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFirmwareUpgradeManager manager;
        // Stands in for ReadVersions: the parser needs the card's firmware and hardware versions
        // in place before it runs. The hardware version chooses the entry, so with E1.0 listed
        // before G1.0, hardware 1.0 gets e.zip, while 1.2 fails E1.0 and falls through to g.zip.
        wcscpy(manager.m_szFirmwareVer, L"1.5");
        wcscpy(manager.m_szHardwareVer, c.hardware);
        manager.m_pIndexData = Copy(c.index);
        EXPECT_EQ(c.result, manager.ParseServerIndex());
        EXPECT_STREQ(c.newest, manager.m_szNewestVer);
        EXPECT_STREQ(c.url, manager.m_szFirmwareUrl);
        EXPECT_STREQ(c.error, manager.m_szError);
    }
}

TEST(FirmwareRules, TheStepListIsCheckedBeforeAnythingIsTakenFromIt)
{
    // The file under test belongs to the second step. A name refused there leaves m_nStepCount at
    // 1, since the first step has already been read by then.
    auto steps = [](const std::string& file) { return std::vector<Step>{{"L2.0", "2.0", "a.bin"}, {"E2.0", "2.1", file}}; };
    // Declares Count 2 but holds only Step1, so the parser has to look for each step and cannot
    // rely on the count.
    const std::string stepsOnly1 = "<FirmwareInfo><Version>2.1</Version><Steps HardwareVer=\"E1.0\" Count=\"2\"><Step1 NeedVersion=\"L2.0\" "
                                   "Version=\"2.0\" File=\"a.bin\"/></Steps></FirmwareInfo>";
    const struct {
        const char* name;
        std::string xml;
        int count;
        const wchar_t* error;
    } cases[] = {
        {"two steps", StepsXml("2.1", "E1.0", steps("sub/b.bin")), 2, L""},
        {"another version", StepsXml("2.2", "E1.0", steps("b.bin")), 0, L"解析steps.xml失败：固件版本不正确"},
        {"E1.00 is not E1.0", StepsXml("2.1", "E1.00", steps("b.bin")), 0, L"解析steps.xml失败：硬件版本不正确"},
        {"count 0", StepsXml("2.1", "E1.0", {}), 0, L"解析steps.xml失败：Steps个数不正确"},
        {"count 11", StepsXml("2.1", "E1.0", std::vector<Step>(11, Step{"E1.5", "2.1", "a.bin"})), 0, L"解析steps.xml失败：Steps个数不正确"},
        // A list refused halfway counts the steps read before the refusal.
        {"Step2 missing", stepsOnly1, 1, L"解析steps.xml失败：未找到Step2节点"},
        // A file names an entry of the package, looked up in memory: any name the package may hold.
        {"a drive", StepsXml("2.1", "E1.0", steps("C:fw.bin")), 2, L""},
        {"a leading separator", StepsXml("2.1", "E1.0", steps("\\fw.bin")), 2, L""},
        {"a parent folder", StepsXml("2.1", "E1.0", steps("a/../../fw.bin")), 2, L""},
        {"a file name past its field", StepsXml("2.1", "E1.0", steps(std::string(130, 'f'))), 1, L"解析steps.xml失败：File固件文件名不正确"},
        {"a requirement past its field", StepsXml("2.1", "E1.0", {{"L2.0000000000000000", "2.0", "a"}}), 0,
         L"解析steps.xml失败：NeedVersion不正确"},
        {"an empty version", StepsXml("2.1", "E1.0", {{"L2.0", " ", "a"}}), 0, L"解析steps.xml失败：Version不正确"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFirmwareUpgradeManager manager;
        // These two normally come from the server index, and the list must agree with both. The
        // hardware requirement is compared as text: E1.00 is refused against E1.0, although
        // RequirementMatches treats 1.00 and 1.0 as the same version.
        wcscpy(manager.m_szNewestVer, L"2.1");
        wcscpy(manager.m_szNeedHardwareVer, L"E1.0");
        // A case without an error text is one that must succeed, so the expected return value
        // follows from the text.
        EXPECT_EQ(c.error[0] ? 0 : 1, manager.ParseSteps(c.xml.c_str()));
        EXPECT_EQ(c.count, manager.m_nStepCount);
        EXPECT_STREQ(c.error, manager.m_szError);
    }
}

// A window that counts what the workers post.
class CPostLog {
public:
    CPostLog()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FirmwarePostLog";
        // More than one test makes a CPostLog in the same process. Registering the class again
        // then fails, which does no harm: the first registration, with the same Proc, is still
        // there for CreateWindowW.
        RegisterClassW(&wc);
        // A message-only window: it is never shown, yet it can be the target of messages posted
        // from a worker thread.
        m_hWnd = CreateWindowW(L"FirmwarePostLog", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // A window can be destroyed only by the thread that created it. The tests declare the log
    // before their managers, so the window outlives the workers that post to it.
    ~CPostLog() { DestroyWindow(m_hWnd); }
    HWND m_hWnd;
    std::vector<std::pair<WPARAM, LPARAM>> m_done;
    std::vector<WPARAM> m_steps;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        // Null for the messages sent during CreateWindowW, before the constructor has stored the
        // pointer; those go straight to DefWindowProcW. Proc runs on the thread that made the
        // window, while that thread pumps messages, so the vectors need no lock.
        CPostLog* self = reinterpret_cast<CPostLog*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (self && msg == WM_FW_STAGE_DONE)
            self->m_done.emplace_back(wp, lp);
        if (self && msg == WM_FW_STEP)
            self->m_steps.push_back(wp);
        return DefWindowProcW(hWnd, msg, wp, lp);
    }
};

// The simulated card behind the panel's HID list, the update server with "upgrade.dat" pointing
// at its index, and a manager prepared as the dialog would.
class FirmwareUpdateTest : public UpdateTestBase {
protected:
    int AddCard(uint8_t firmware)
    {
        SimCardConfig cfg = CardAt15(100);
        cfg.nFirmware = firmware;
        return m_sim.AddCard(cfg);
    }

    // Offers version 2.1 as a package of two steps: a card at 1.5 goes to 2.0, restarts, then goes
    // to 2.1 and restarts again.
    void PublishChain() { Publish(0x21); }

    // Detection, index and package, as the dialog runs them before it offers the update.
    bool PrepareOffer(CFirmwareUpgradeManager& manager)
    {
        manager.InitTask(&m_device, m_strUrlFile);
        // The calls are chained because each needs what the one before it left behind, and the
        // first failure stops the chain, so m_szError still tells what went wrong.
        const bool ok = manager.LoadServerUrls() && manager.OpenSingleDevice() && manager.ReadVersions(false);
        // Runs whether or not detection succeeded. The card is not held open during the downloads,
        // and WriteFirmware has to find it again, which is what the tests that swap cards rely on.
        manager.CloseDevice();
        return ok && manager.FetchIndex() && manager.ParseServerIndex() && manager.DownloadPackage();
    }

    int CountCommand(int card, int command) { return m_sim.CountRequests(card, command); }

    CCardSim m_sim;
    SHidDeviceList m_list;
    // Built on m_list, so it must stay declared after it: members are initialised in the order of
    // declaration and destroyed in reverse.
    CHidFirmwareDevice m_device{m_list};
};

TEST_F(FirmwareUpdateTest, AChainOfStepsTakesTheCardFrom15To21WhileTheListIsProbed)
{
    const int card = AddCard(0x15);
    PublishChain();
    CFirmwareUpgradeManager manager;
    // PrepareOffer also leaves the package unpacked and its steps parsed, which is why
    // m_nStepCount can be checked before any write.
    ASSERT_TRUE(PrepareOffer(manager)) << CStringA(manager.m_szError).GetString();
    EXPECT_STREQ(L"1.5", manager.m_szFirmwareVer);
    EXPECT_STREQ(L"1.0", manager.m_szHardwareVer);
    EXPECT_EQ(0, CountCommand(card, 34)) << "the versions are read with the information request alone";
    EXPECT_EQ(2, manager.m_nStepCount);

    // Arrival and removal notices make the panel probe the card meanwhile.
    CListProber prober(m_list);
    prober.Start();
    const int result = manager.WriteFirmware();
    prober.Stop();
    EXPECT_EQ(1, result) << CStringA(manager.m_szError).GetString();
    // Guards the test itself: with no probe made during the write, the checks below would pass
    // without having shown that the two can share the card.
    EXPECT_GT(prober.Probes(), 0);
    ASSERT_TRUE(WaitFor([&] { return m_sim.IsUpdatable(card); }, 10000));
    const SimCardStatus s = m_sim.GetStatus(card);
    EXPECT_EQ(0x21, s.nFirmware);
    // One restart for each step. No cut writes means that the probes did not break into a write in
    // progress.
    EXPECT_EQ(2, s.nRestarts);
    EXPECT_EQ(0, s.nCutWrites);
    EXPECT_GT(s.nFactoryResets, 0) << "the write stage asks for the factory reset";
    EXPECT_STREQ(L"2.1", manager.m_szFirmwareVer);
}

TEST_F(FirmwareUpdateTest, WritesThatCannotGoAheadLeaveTheCardAsItWas)
{
    // The files are kept apart from the steps so that a case can promise one thing and deliver
    // another: a step says 2.1 while its image carries 0x22. That card is really written, and only
    // the check after its restart fails, hence 0x22 afterwards. The oversized image has 65537
    // bytes, one more than 64 KB.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<std::string, std::vector<BYTE>>> files;
        int secondCard;  // before the write: 0 none, 1 a second card beside it, 2 another card in its place
        const wchar_t* error;
        uint8_t firmwareAfter;
    } cases[] = {
        {"no step for this card", {{"E3.0", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x21, 100)}}, 0, kNothing, 0x15},
        {"a step past the write limit", {{"E1.5", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x21, 65537)}}, 0, kWriteFailed, 0x15},
        {"the card comes back at another version", {{"E1.5", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x22, 100)}}, 0,
         kUnexpected, 0x22},
        {"a second card", {{"E1.5", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x21, 100)}}, 1, kMany, 0x15},
        {"another card", {{"E1.5", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x21, 100)}}, 2, kChanged, 0x15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulation for each case, so no card or request count carries over from the one
        // before. The fixture's m_sim stays without cards here, as an extra one would turn every
        // case into the "several devices" error.
        CCardSim sim;
        SimCardConfig cfg = CardAt15(100);
        const int card = sim.AddCard(cfg);
        Publish("2.1", c.steps, c.files);
        CFirmwareUpgradeManager manager;
        ASSERT_TRUE(PrepareOffer(manager)) << CStringA(manager.m_szError).GetString();
        int other = -1;
        if (c.secondCard) {
            // The other card differs in its firmware version, 1.6 against 1.5, which is how the
            // manager can tell that it is not the card it detected. With both plugged in, the
            // error is the one about several devices.
            cfg.nFirmware = 0x16;
            other = sim.AddCard(cfg);
            if (c.secondCard == 2)
                sim.Unplug(card);
        }
        EXPECT_EQ(0, manager.WriteFirmware());
        EXPECT_STREQ(c.error, manager.m_szError);
        // Where the card was replaced it must be unplugged and not updatable; in the other cases
        // it must be plugged in and updatable. The wait is needed because a card that was written
        // may still be restarting.
        EXPECT_TRUE(WaitFor([&] { return sim.IsPlugged(card) == (c.secondCard != 2) && !sim.IsUpdatable(card) == (c.secondCard == 2); }, 10000));
        EXPECT_EQ(c.firmwareAfter, sim.GetStatus(card).nFirmware);
        if (other >= 0) {
            EXPECT_EQ(0, sim.CountRequests(other, 38)) << "nothing is written to a card that was not checked";
        }
        // Only the unexpected-version case gets as far as writing. In the others the refusal must
        // come before the first request 38, the oversized image included.
        if (wcscmp(c.error, kUnexpected) != 0) {
            EXPECT_EQ(0, sim.CountRequests(card, 38));
        }
    }
}

TEST_F(FirmwareUpdateTest, APackageThatIsNotTheOneTheIndexNamesNeverReachesTheCard)
{
    const int card = AddCard(0x15);
    // The last argument is the checksum the index gives for the package, here one that does not
    // belong to it. The download itself completes, and the comparison has to reject it before
    // anything is unpacked.
    Publish("2.1", {{"E1.5", "2.1", "fw.bin"}}, {{"fw.bin", SimFirmwareImage::Make(0x21, 100)}}, std::string(32, '0'));
    CFirmwareUpgradeManager manager;
    EXPECT_FALSE(PrepareOffer(manager));
    EXPECT_STREQ(kDownloadFailed, manager.m_szError);
    EXPECT_EQ(0, manager.m_nStepCount) << "not unpacked";
    EXPECT_EQ(0, CountCommand(card, 38));
}

// A server that trickles the package, never silent for the receive time-out, is given up at the
// whole fetch's bound, with the download's failure text, well before the package's end; the
// worker is free again. Pieces of 1 KB every 40 ms, and pieces of 16 bytes every 500 ms, for
// which a read of a whole chunk would wait a minute.
TEST_F(FirmwareUpdateTest, APackageTrickledByTheServerEndsAtTheFetchsBound)
{
    // The divisor is shared by the whole process, so it is put back at the end. Keep the checks in
    // between to EXPECT: a failed ASSERT would return early and leave later tests running at 30.
    const DWORD nSuiteDivisor = CUpgradeClock::GetDivisor();
    CUpgradeClock::SetDivisor(30);   // the bound: 2 s
    for (const wchar_t* url : {L"/slow/2000000", L"/drip/100000"}) {   // 80 s and 50 min at their pace
        SCOPED_TRACE(testing::Message() << url);
        CFirmwareUpgradeManager manager;
        manager.InitTask(&m_device, m_strUrlFile);
        // Sets the address directly and so skips the index. At 1 KB every 40 ms, 2000000 bytes
        // take about 1950 pieces, or 78 s; at 16 bytes every 500 ms, 100000 bytes take 6250
        // pieces, or 52 minutes.
        wcscpy(manager.m_szFirmwareUrl, s_server->Url(url));
        const ULONGLONG ullStart = GetTickCount64();
        EXPECT_EQ(0, manager.DownloadPackage());
        const ULONGLONG ullTook = GetTickCount64() - ullStart;
        EXPECT_STREQ(kDownloadFailed, manager.m_szError);
        // The lower limit rules out a fetch that failed at once for some other reason, which would
        // leave the same error text.
        EXPECT_GE(ullTook, CFirmwareUpgradeManager::kFetchBoundMs / 30);
        EXPECT_LT(ullTook, 15000u) << "ended at the bound, not with the body";
        // The part that did arrive must not be kept as if it were a package.
        EXPECT_EQ(nullptr, manager.m_pPackage);
    }
    CUpgradeClock::SetDivisor(nSuiteDivisor);
}

TEST_F(FirmwareUpdateTest, EveryWorkerPostsItsStageOnceWhateverEndsIt)
{
    CPostLog log;
    const struct {
        const char* name;
        CFirmwareUpgradeManager::EStage stage;
        const wchar_t* firmwareUrl;
    } cases[] = {
        {"index with no address", CFirmwareUpgradeManager::STAGE_INDEX, L""},
        {"package whose size query fails", CFirmwareUpgradeManager::STAGE_PACKAGE, L"https://127.0.0.1/x.zip"},
        {"write with no card", CFirmwareUpgradeManager::STAGE_WRITE, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases, so the last one's post has to go before this one is
        // counted.
        log.m_done.clear();
        CFirmwareUpgradeManager manager;
        // The address file does not exist, so the index stage has no server to ask. The package
        // stage uses the address set on the next line instead.
        manager.InitTask(&m_device, L"missing-upgrade.dat");
        wcscpy(manager.m_szFirmwareUrl, c.firmwareUrl);
        manager.SetTargetWindow(log.m_hWnd);
        manager.StartWorker(c.stage);
        // This wait must pump messages, since the worker's post reaches the log only through this
        // thread's queue. It also waits for the worker to finish, because the manager goes out of
        // scope at the end of the case.
        EXPECT_TRUE(uitest::WaitFor([&] { return !log.m_done.empty() && !manager.IsBusy(); }, 20000));
        // Lets a second post, if there were one, reach the log before the count is checked.
        uitest::PumpPending();
        ASSERT_EQ(1u, log.m_done.size());
        EXPECT_EQ(static_cast<WPARAM>(c.stage), log.m_done[0].first);
        EXPECT_EQ(0, log.m_done[0].second);
    }
}

// A cancel that comes once the index has all arrived, while the server has not yet ended its
// answer: the fetch stops there, and its stage is reported undone, as after a cancel met
// anywhere else in the fetch.
TEST_F(FirmwareUpdateTest, ACancelMetAsTheIndexArrivesLeavesTheStageUndone)
{
    const std::string path = "/late-end/200";
    CPostLog log;
    CFirmwareUpgradeManager manager;
    manager.InitTask(&m_device, L"");
    // Fills the first server address by hand in place of LoadServerUrls; the count on the next
    // line makes it the only one tried.
    lstrcpynW(manager.m_szUrls[0], s_server->Url(L"/late-end/200"), CFirmwareUpgradeManager::URL_CHARS);
    manager.m_nUrlCount = 1;
    manager.SetTargetWindow(log.m_hWnd);
    manager.StartWorker(CFirmwareUpgradeManager::STAGE_INDEX);
    // The size query, then the fetch: the server has sent both their bodies.
    ASSERT_TRUE(WaitFor([&] { return s_server->CountRequests("sent " + path) == 2; }, 30000));
    // The order matters. Set before both bodies were sent, the flag would be met at some earlier
    // point of the fetch; set after the server is released below, it could come too late to stop
    // anything.
    manager.m_bCancel = 1;
    // Releases the server, which holds its answer open until this text is there.
    ASSERT_TRUE(s_server->PutText(L"late-end.go", "go"));
    ASSERT_TRUE(uitest::WaitFor([&] { return !log.m_done.empty() && !manager.IsBusy(); }, 60000));
    uitest::PumpPending();
    ASSERT_EQ(1u, log.m_done.size());
    EXPECT_EQ(static_cast<WPARAM>(CFirmwareUpgradeManager::STAGE_INDEX), log.m_done[0].first);
    EXPECT_EQ(0, log.m_done[0].second) << "a cancelled fetch reported its stage done";
}

// Updates cut in the middle: the card ends at the old or the new version, ready for another
// write, and a second run completes.
TEST_F(FirmwareUpdateTest, ACutUpdateLeavesTheCardUpdatableAndASecondRunCompletes)
{
    enum ECut { DROPPED_ANSWERS, UNPLUGGED, SLOW_RESTART };
    const struct {
        const char* name;
        ECut cut;
        uint8_t firmwareAfterCut;
    } cases[] = {
        {"answers dropped mid-write", DROPPED_ANSWERS, 0x15},
        {"unplugged mid-block", UNPLUGGED, 0x15},
        {"a restart slower than the waits", SLOW_RESTART, 0x20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCardSim sim;
        // The slow card takes twice the total of the shortened waits, 18000 ms over the divisor,
        // so the manager gives up while the card is still restarting. The first step is fully
        // written by then, which is why this case ends at 0x20 and not at 0x15.
        const int card = sim.AddCard(CardAt15(c.cut == SLOW_RESTART ? 2 * kRestartWaitsMs / UpdateTestBase::kWaitDivisor : 100));
        PublishChain();
        {
            CFirmwareUpgradeManager manager;
            ASSERT_TRUE(PrepareOffer(manager)) << CStringA(manager.m_szError).GetString();
            std::atomic<bool> stop{false};
            std::thread cutter([&] {
                if (c.cut == SLOW_RESTART)
                    return;
                // Twenty requests 40 put the cut well inside the write. The stop flag ends the
                // wait early if WriteFirmware returns before that; otherwise the join below could
                // hang for a minute.
                WaitFor([&] { return stop || sim.CountRequests(card, 40) >= 20; }, 60000);
                if (c.cut == DROPPED_ANSWERS) {
                    sim.AddFault(card, SimFault::Drop, -1, 40);
                } else {
                    // The card is back at once, but the write under way is broken. It keeps 1.5,
                    // as a partly received image does not replace the old one.
                    sim.Unplug(card);
                    sim.Replug(card);
                }
            });
            EXPECT_EQ(0, manager.WriteFirmware());
            stop = true;
            // The thread uses locals of this block by reference and must have ended before they
            // go; destroying a thread that is still joinable would terminate the program.
            cutter.join();
            EXPECT_STRNE(L"", manager.m_szError);
        }
        sim.ClearFaults(card);
        // Also covers the slow card, which finishes its restart only after the first run has given
        // up.
        EXPECT_TRUE(WaitFor([&] { return sim.IsUpdatable(card); }, 20000));
        EXPECT_EQ(c.firmwareAfterCut, sim.GetStatus(card).nFirmware);
        // Back to a quick restart, or the slow card would outlast the waits of the second run as
        // well.
        sim.SetRestartMs(card, 100);

        // A new manager, so nothing from the failed run is reused. It detects the card as it now
        // is, at 1.5 after the first two cuts and at 2.0 after the slow restart, and must reach
        // 2.1 from either.
        CFirmwareUpgradeManager second;
        ASSERT_TRUE(PrepareOffer(second)) << CStringA(second.m_szError).GetString();
        EXPECT_EQ(1, second.WriteFirmware()) << CStringA(second.m_szError).GetString();
        EXPECT_TRUE(WaitFor([&] { return sim.IsUpdatable(card); }, 10000));
        EXPECT_EQ(0x21, sim.GetStatus(card).nFirmware);
    }
}

}  // namespace
