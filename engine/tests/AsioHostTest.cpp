// The ASIO driver list and host against the simulated card driver, created through COM from the
// registry: which drivers are listed, every stage of opening and its clean-up, the buffer-size
// rule, the sample conversions, channel bounds, and the driver messages that reach windows.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include "support/SimAsio.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace qx47sim;

namespace
{
char kDriverName[] = "QX47 ASIO Driver";

// gtest builds a new fixture object for each test, so each test gets its own config, while the COM
// set-up and the driver registration run once for the whole suite.
class AsioHostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The drivers are COM objects, so the thread that runs the tests has to enter an apartment
        // before the first open. An apartment-threaded one suits a thread that also owns windows,
        // as the message tests need.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(CSimAsioConfig::Register());
    }
    CSimAsioConfig config;
};

// Nothing of a failed open may stay behind: no current driver or host, nothing loaded.
void ExpectClosed(CAsioHost& host)
{
    // These are EXPECT checks, so one failed open reports each thing left behind rather than only
    // the first. The driver, the host and the list's index are kept in separate places and have to
    // be cleared together.
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_EQ(AsioDrivers::GetProcessDriver(), nullptr);
    EXPECT_EQ(CAsioHost::GetCurrentHost(), nullptr);
    EXPECT_EQ(host.GetDriverList().GetCurrentIndex(), -1);
}

// --- The driver list -------------------------------------------------------------------------

// Extra registry entries for one test, removed at its end.
class CExtraDrivers
{
public:
    // Runs on a failed ASSERT as well, since that only returns from the test body. RegDeleteTreeA
    // takes subkeys along, which the class keys need because of their InprocServer32 child. A key
    // recorded twice is simply not found the second time, and the result is ignored.
    ~CExtraDrivers()
    {
        for (const std::string& k : m_keys)
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, k.c_str());
    }
    // The registry key takes the name, and the description is a value inside it. With a null
    // description that value is not written at all, which differs from an empty one.
    void Driver(const char* name, const char* clsid, const char* description)
    {
        const std::string key = std::string("SOFTWARE\\ASIO\\") + name;
        Value(key, "clsid", clsid);
        if (description)
            Value(key, "description", description);
        m_keys.push_back(key);
    }
    void Class(const char* clsid, const char* server)
    {
        const std::string key = std::string("SOFTWARE\\Classes\\CLSID\\") + clsid;
        // A null value name writes the key's default value, where COM looks for the server path.
        // Only the parent class key is recorded for removal, and deleting it takes this subkey
        // too.
        Value(key + "\\InprocServer32", nullptr, server);
        m_keys.push_back(key);
    }

private:
    // RegCreateKeyExA opens a key that already exists, so writing the same driver twice replaces
    // its values and adds no second entry. Missing parent keys are created on the way. REG_SZ data
    // must include the terminating null, hence the + 1 on the length.
    static void Value(const std::string& key, const char* name, const char* text)
    {
        HKEY h = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
        RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
        RegCloseKey(h);
    }
    // Paths below HKEY_LOCAL_MACHINE, in the order they were written.
    std::vector<std::string> m_keys;
};

// Gives the class id as narrow text for the ANSI registry calls. The length of -1 makes the
// conversion include the null, so the buffer can be returned as a string. A braced class id takes
// 38 characters and a null, well inside 64 bytes.
std::string SimClsid()
{
    char text[64];
    WideCharToMultiByte(CP_ACP, 0, kSimAsioClsidText, -1, text, sizeof(text), nullptr, nullptr);
    return text;
}

// Each extra entry is wrong in one way only. The first has a working class id, so only its name
// can keep it out; the Brenmoor name is an accepted one, so only its server can.
TEST_F(AsioHostTest, ListsOnlyTheAcceptedNamesWithARegisteredExistingServer)
{
    const std::string sim = SimClsid();
    const char* missingServer = "{6B1E0C55-0B7C-4C5E-9D55-4A2E8E1F0001}";
    const char* notRegistered = "{6B1E0C55-0B7C-4C5E-9D55-4A2E8E1F0002}";
    CExtraDrivers extra;
    extra.Driver("Some Other ASIO Driver", sim.c_str(), "other maker");          // not ours
    extra.Class(missingServer, "C:\\nowhere\\missing.dll");
    extra.Driver("Brenmoor Pro ASIO Driver", missingServer, "Brenmoor");         // server file missing
    {
        // The list is built after the entries are written and dropped before the next one changes.
        // The second block builds another, so that it sees the new registry state.
        AsioDrivers list;
        ASSERT_EQ(list.GetCount(), 1);
        char name[32] = {0};
        EXPECT_EQ(list.GetDriverName(0, name), 0);
        EXPECT_STREQ(name, kDriverName);
        EXPECT_EQ(list.GetDriverName(1, name), AsioDriverList::ERR_NO_ENTRY);
        EXPECT_EQ(list.GetDriverName(0, nullptr), AsioDriverList::ERR_NULL_BUFFER);
        GUID clsid;
        EXPECT_TRUE(list.GetClsidByName(kDriverName, &clsid));
        EXPECT_TRUE(IsEqualGUID(clsid, kSimAsioClsid));
        // The lookup by name is exact in letter case. clsid still holds the simulated driver's id
        // from the successful call above, so the next check proves that a failed lookup overwrites
        // it with GUID_NULL.
        EXPECT_FALSE(list.GetClsidByName("qx47 asio driver", &clsid));
        EXPECT_TRUE(IsEqualGUID(clsid, GUID_NULL));
    }
    // Same key name as before, so this replaces the class id in the existing entry. The
    // missing-file case is gone from here on, and the unregistered class is tested alone.
    extra.Driver("Brenmoor Pro ASIO Driver", notRegistered, "Brenmoor");         // class not registered
    {
        AsioDrivers list;
        EXPECT_EQ(list.GetCount(), 1);
    }
}

// Registry keys ignore letter case, so the driver's own key is renamed for this test.
TEST_F(AsioHostTest, ANameDifferingOnlyInLetterCaseIsNotListed)
{
    const std::string sim = SimClsid();
    // Without this, creating the lower-case key would just open the existing one, which keeps its
    // original spelling, and the test would check nothing.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\QX47 ASIO Driver");
    {
        // The inner block makes the lower-case key disappear before Register runs below; otherwise
        // Register would reopen that key and its spelling would stay. Only EXPECT checks are used
        // inside, so a failure cannot skip the restoring step.
        CExtraDrivers extra;
        // The description has the accepted spelling, so the refusal must come from the key's own
        // name.
        extra.Driver("qx47 asio driver", sim.c_str(), "QX47 ASIO Driver");
        AsioDrivers list;
        EXPECT_EQ(list.GetCount(), 0);
        char name[32];
        char* names[1] = {name};
        EXPECT_EQ(list.GetDriverNames(names, 1), 0);
        EXPECT_FALSE(list.LoadDriver(kDriverName));
    }
    ASSERT_TRUE(CSimAsioConfig::Register());
}

// A listed name has to fit 32 bytes with its null. The 41 characters are cut to the first 28,
// "Brenmoor Pro ASIO Driver wit", and three dots make 31.
TEST_F(AsioHostTest, LongDescriptionsAreCutAndFoundOnlyUnderTheCutName)
{
    const std::string sim = SimClsid();
    const char* longName = "Brenmoor Pro ASIO Driver with a long name";   // 41 characters
    CExtraDrivers extra;
    extra.Driver("Brenmoor Pro ASIO Driver", sim.c_str(), longName);
    AsioDrivers list;
    // Both entries point to the same class id and are still listed separately.
    ASSERT_EQ(list.GetCount(), 2);
    char a[32], b[32];
    // Three slots for two drivers, one slot null: the call must get past the null pointer and
    // still return 2. Only a is read afterwards.
    char* names[3] = {a, nullptr, b};
    EXPECT_EQ(list.GetDriverNames(names, 3), 2);
    char cut[32];
    // The test does not rely on the order of the list. The two names start with B and Q, so the
    // first letter in slot 0 tells which index the long one has.
    list.GetDriverName(a[0] == 'B' ? 0 : 1, cut);
    EXPECT_STREQ(cut, "Brenmoor Pro ASIO Driver wit...");
    EXPECT_EQ(strlen(cut), 31u);
    // The full description no longer matches anything; a caller has to pass the name as the list
    // gave it.
    EXPECT_FALSE(list.LoadDriver(longName));
    EXPECT_TRUE(list.LoadDriver(cut));
    EXPECT_NE(AsioDrivers::GetProcessDriver(), nullptr);
    GUID clsid;
    EXPECT_TRUE(list.GetCurrentClsid(&clsid));
    // Removing the driver clears both the process-wide pointer and the list's current entry, so
    // asking for the current class id fails again.
    list.RemoveCurrentDriver();
    EXPECT_EQ(AsioDrivers::GetProcessDriver(), nullptr);
    EXPECT_FALSE(list.GetCurrentClsid(&clsid));
}

// --- Opening ---------------------------------------------------------------------------------

struct SRefusal
{
    const wchar_t* value;   // refusal switch, or null for a driver name nobody lists
    const char* what;
};

// One host object goes through all the failures, and each is followed by a good open on that same
// object. State left over from a failed stage would therefore show up as a refused or wrong second
// open.
TEST_F(AsioHostTest, EveryFailingOpenStageCleansUpAndTheNextOpenWorks)
{
    const SRefusal refusals[] = {
        {nullptr, "unknown driver name"},
        {kValRefuseInit, "init refused"},
        {kValRefuseCreateBuffers, "buffers refused"},
    };
    CAsioHost host;
    for (const SRefusal& r : refusals)
    {
        int size = -1;
        char unknown[] = "No Such Driver";
        if (r.value)
            config.Set(r.value, 1);
        EXPECT_FALSE(host.Open(r.value ? kDriverName : unknown, &size)) << r.what;
        ExpectClosed(host);
        // The switch goes back to 0 before the retry, so the same stage can pass this time.
        if (r.value)
            config.Set(r.value, 0);
        ASSERT_TRUE(host.Open(kDriverName, &size)) << r.what;
        EXPECT_EQ(CAsioHost::GetCurrentHost(), &host);
        EXPECT_EQ(size, 256);
        EXPECT_TRUE(host.Close());
        ExpectClosed(host);
    }
    // Close returns true only when there was something to close, and the last round has already
    // closed the host.
    EXPECT_FALSE(host.Close());
}

// A refused start leaves no current host; a refused stop leaves the driver streaming into the host,
// which stays current until it is closed.
TEST_F(AsioHostTest, RefusedStartLeavesNoCurrentHostAndARefusedStopKeepsStreaming)
{
    CAsioHost host;
    config.Set(kValRefuseStart, 1);
    int size = 0;
    ASSERT_TRUE(host.Open(kDriverName, &size));
    EXPECT_FALSE(host.Start());
    EXPECT_FALSE(host.IsStarted());
    // A successful Open makes the host current, so the refused Start must have taken that back.
    EXPECT_EQ(CAsioHost::GetCurrentHost(), nullptr);
    host.Close();

    config.Set(kValRefuseStart, 0);
    config.Set(kValRefuseStop, 1);
    ASSERT_TRUE(host.Open(kDriverName, &size));
    ASSERT_TRUE(host.Start());
    EXPECT_TRUE(host.IsStarted());
    EXPECT_FALSE(host.Stop());
    EXPECT_TRUE(host.IsStarted());
    EXPECT_EQ(CAsioHost::GetCurrentHost(), &host);
    // The stop refusal is still switched on here. Close must succeed all the same and take the
    // host out of use, or the next open in the process would be refused.
    EXPECT_TRUE(host.Close());
    EXPECT_EQ(CAsioHost::GetCurrentHost(), nullptr);
    ExpectClosed(host);
}

// The failed attempt must also leave the first host untouched: the current pointer still names it
// afterwards. The second was never opened, so its Start fails and it needs no Close.
TEST_F(AsioHostTest, ASecondHostIsRefusedWhileOneIsCurrent)
{
    CAsioHost first, second;
    int size = 0;
    ASSERT_TRUE(first.Open(kDriverName, &size));
    EXPECT_FALSE(second.Open(kDriverName, &size));
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(CAsioHost::GetCurrentHost(), &first);
    first.Close();
}

TEST_F(AsioHostTest, OpenSettlesSizeAndRateAndReadsChannels)
{
    // Sizes: 384 goes up to the next power of two, 512. 100 in steps of 64 gives 128, not 144, so
    // steps count from zero and not from the minimum of 16 set below.
    struct SCase
    {
        int32_t preferred, granularity, rate;
        long size;
        double rateAfter;
    } cases[] = {
        {384, -1, 48000, 512, 48000.0},
        {100, 64, 48000, 128, 48000.0},
        {256, -1, 0, 256, 44100.0},        // an impossible rate is set to 44100
        {256, -1, 192000, 256, 44100.0},
    };
    for (const SCase& c : cases)
    {
        config.Set(kValPreferredBufferSize, c.preferred);
        config.Set(kValGranularity, c.granularity);
        config.Set(kValSampleRate, c.rate);
        config.Set(kValMinBufferSize, 16);
        CAsioHost host;
        int size = 0;
        ASSERT_TRUE(host.Open(kDriverName, &size));
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(host.m_lBufferSize, c.size);
        EXPECT_EQ(host.m_dSampleRate, c.rateAfter);
        EXPECT_EQ(host.m_lInputChannels, 2);
        EXPECT_EQ(host.m_lInputBuffers, 2);
        EXPECT_STREQ(host.m_DriverInfo.name, kDriverName);
        EXPECT_STREQ(host.m_DriverInfo.errorMessage, "No ASIO Driver Error");
        EXPECT_EQ(host.m_DriverInfo.asioVersion, 2);
        EXPECT_EQ(host.m_bPostOutput, 1);
        // The channel records hold the inputs first and the outputs directly after them. With two
        // inputs, index 1 is the second input and index 2 the first output.
        EXPECT_STREQ(host.m_ChannelInfos[1].name, "Input 2");
        EXPECT_STREQ(host.m_ChannelInfos[2].name, "Output 1");
        EXPECT_EQ(host.m_ChannelInfos[2].isInput, ASIOFalse);
        // Only one host can be current, so each round must close its own before the next opens.
        host.Close();
    }
}

TEST_F(AsioHostTest, BufferSizeRule)
{
    // With granularity -1 the size is a power of two, starting at 4, that reaches the preferred
    // size. It is then raised to the minimum (256 becomes 300) and capped at 2048 last, so a
    // minimum of 4096 still gives 2048. Granularity 0 or 1 takes the preferred size as it is,
    // within the limits: 1500 becomes 1024. With 64, 100 goes up to 128 and 128 stays.
    struct SCase
    {
        long min, max, preferred, granularity, size;
    } cases[] = {
        {64, 2048, 384, -1, 512}, {64, 2048, 256, -1, 256}, {64, 2048, 100, 64, 128}, {64, 2048, 128, 64, 128},
        {64, 2048, 100, 0, 100},  {64, 2048, 100, 1, 100},  {64, 2048, 0, -1, 64},    {1, 2048, 0, -1, 4},
        {4096, 8192, 4096, -1, 2048}, {16, 8192, 3000, -1, 2048}, {64, 1024, 1500, 1, 1024}, {300, 2048, 256, -1, 300},
        {16, 2048, 600, -1, 1024},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CAsioHost::ChooseBufferSize(c.min, c.max, c.preferred, c.granularity), c.size)
            << c.min << " " << c.max << " " << c.preferred << " " << c.granularity;
}

// A driver with more channels than the host uses: 32 of each get buffers, 64 channel records.
TEST_F(AsioHostTest, FortyChannelsAreBoundedToThirtyTwo)
{
    config.Set(kValInputs, 40);
    config.Set(kValOutputs, 40);
    CSpecAsioHost host(nullptr);
    int size = 0;
    ASSERT_TRUE(host.Open(kDriverName, &size));
    // The driver's own count stays readable as 40, while buffers are made for 32. Code that walks
    // the buffers must use m_lInputBuffers, not m_lInputChannels.
    EXPECT_EQ(host.m_lInputChannels, 40);
    EXPECT_EQ(host.m_lInputBuffers, 32);
    EXPECT_EQ(host.m_lOutputBuffers, 32);
    EXPECT_EQ(host.m_lDriverInputs, 40);
    EXPECT_EQ(host.m_ChannelInfos[31].isInput, ASIOTrue);
    EXPECT_EQ(host.m_ChannelInfos[63].isInput, ASIOFalse);
    // Outputs start at record 32, after the 32 inputs, so record 63 is output channel 63 - 32 =
    // 31.
    EXPECT_EQ(host.m_ChannelInfos[63].channel, 31);
    for (int i = 0; i < 32; ++i)
        EXPECT_NE(host.m_pInputBuffers[i], nullptr) << i;
    host.Close();
}

// --- Messages to windows -----------------------------------------------------------------------

// A message-only window: enough to receive posted messages, needs no display.
HWND MessageWindow()
{
    // STATIC is a window class the system provides, so none has to be registered. The window
    // belongs to the calling thread, and posted messages wait in that thread's queue.
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Takes each waiting message of this kind off the queue but counts only those with the given
// wParam. Each call therefore covers just what was posted since the previous one. It has to run on
// the thread that made the window.
int CountMessages(HWND hWnd, UINT message, WPARAM wParam)
{
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, hWnd, message, message, PM_REMOVE))
        n += msg.wParam == wParam ? 1 : 0;
    return n;
}

TEST_F(AsioHostTest, ResetRequestsReachTheRackWindowAndEverySecondMessageTheNotifyWindow)
{
    HWND rack = MessageWindow();
    HWND notify = MessageWindow();
    ASSERT_TRUE(rack && notify);
    config.Set(kValFreeRun, 1);
    config.Set(kValBlockLimit, 8);
    config.Set(kValResetAfterBlocks, 3);
    // The process id in the name keeps test runs at the same time from sharing a mapping. The
    // capture below has to be opened with the identical text.
    config.Set(kValCaptureMapping, L"QX47EngineReset-" + std::to_wstring(GetCurrentProcessId()));
    CSpecAsioHost host(rack);
    host.SetNotifyWnd(notify);
    int size = 0;
    ASSERT_TRUE(host.Open(kDriverName, &size));
    EXPECT_EQ(host.GetSysRef(), rack);
    CSimCapture capture(L"QX47EngineReset-" + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(capture.IsOpen());
    // Eight blocks is also the driver's block limit, so the whole run is over, including the
    // request after block 3, before anything is checked.
    ASSERT_TRUE(capture.WaitFrames(8 * size, 10000));
    host.Stop();
    EXPECT_EQ(capture.Header().resetRequestsSent, 1u);
    EXPECT_EQ(capture.Header().lastResetAnswer, 1);
    // This also empties the rack window's queue, so the count of 1 near the end comes only from
    // the reset request sent by hand below.
    EXPECT_EQ(CountMessages(rack, CSpecAsioHost::WM_ASIO_RESET_REQUEST, 0), 1);
    // The driver asked one question before its request: one message counted, none posted yet.
    EXPECT_EQ(CountMessages(notify, WM_COMMAND, CSpecAsioHost::ID_ASIO_MESSAGE), 0);
    // The second counted message, so the notify window gets its first post. The one below, about
    // time info, is the third and posts nothing; the selector question is the fourth and posts
    // again.
    EXPECT_EQ(host.AsioMessage(kAsioEngineVersion, 0, nullptr, nullptr), 2);
    EXPECT_EQ(CountMessages(notify, WM_COMMAND, CSpecAsioHost::ID_ASIO_MESSAGE), 1);
    host.AsioMessage(kAsioResetRequest, 0, nullptr, nullptr);   // not counted
    host.AsioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr);
    EXPECT_EQ(CountMessages(notify, WM_COMMAND, CSpecAsioHost::ID_ASIO_MESSAGE), 0);
    host.AsioMessage(kAsioSelectorSupported, kAsioResetRequest, nullptr, nullptr);
    EXPECT_EQ(CountMessages(notify, WM_COMMAND, CSpecAsioHost::ID_ASIO_MESSAGE), 1);
    EXPECT_EQ(CountMessages(rack, CSpecAsioHost::WM_ASIO_RESET_REQUEST, 0), 1);
    host.Close();
    CSpecAsioHost windowless(nullptr);
    // Without a window there is nobody to pass the request to, so the answer is 0, where the host
    // with a rack window answered 1.
    EXPECT_EQ(windowless.ResetRequest(), 0);
    DestroyWindow(rack);
    DestroyWindow(notify);
}

// A new size from the driver is taken up by opening the driver again; until then host and driver
// keep the size the buffers were made with.
TEST_F(AsioHostTest, BufferSizeChangeReopensInsteadOfResizing)
{
    HWND rack = MessageWindow();
    ASSERT_NE(rack, nullptr);
    const std::wstring mapping = L"QX47EngineSize-" + std::to_wstring(GetCurrentProcessId());
    config.Set(kValFreeRun, 1);
    config.Set(kValBlockLimit, 4);
    config.Set(kValCaptureMapping, mapping);
    CSpecAsioHost host(rack);
    int size = 0;
    ASSERT_TRUE(host.Open(kDriverName, &size));
    // Kept to prove that the buffers are not allocated again: the pointer must be the same after
    // the size message.
    float* before = host.m_pInputBuffers[0];
    // The host answers 1, meaning accepted, but only posts a reset request to the rack window.
    EXPECT_EQ(host.AsioMessage(kAsioBufferSizeChange, 512, nullptr, nullptr), 1);
    EXPECT_EQ(CountMessages(rack, CSpecAsioHost::WM_ASIO_RESET_REQUEST, 0), 1);
    EXPECT_EQ(host.m_lBufferSize, 256);
    EXPECT_EQ(host.m_nFloatBufferSize, 256);
    EXPECT_EQ(host.m_pInputBuffers[0], before);
    {
        // This capture ends with the block, before the driver is opened again under the same
        // mapping name.
        CSimCapture capture(mapping);
        ASSERT_TRUE(host.Start());
        ASSERT_TRUE(capture.IsOpen());
        ASSERT_TRUE(capture.WaitFrames(4 * 256, 10000));
        EXPECT_EQ(capture.Header().bufferSize, (uint32_t)host.m_lBufferSize);
        host.Stop();
    }
    // What the program does on message 1028: open again, now with the driver's new size.
    config.Set(kValPreferredBufferSize, 512);
    // The host is still open here and no Close comes first: Open on an open host has to replace
    // the old driver and buffers itself.
    ASSERT_TRUE(host.Open(kDriverName, &size));
    EXPECT_EQ(size, 512);
    EXPECT_EQ(host.m_nFloatBufferSize, 512);
    CSimCapture capture(mapping);
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(capture.WaitFrames(4 * 512, 10000));
    EXPECT_EQ(capture.Header().bufferSize, 512u);
    host.Close();
    DestroyWindow(rack);
}

// --- Sample conversions ------------------------------------------------------------------------

struct SFormatCase
{
    // The little-endian type. Its big-endian partner is this value minus ASIOSTInt16LSB, since the
    // ASIO numbering starts the big-endian types at 0 in the same order.
    ASIOSampleType lsb;
    // Size of a sample in the buffer, not its precision: the 16, 18, 20 and 24-bit values held in
    // 32 bits take 4.
    int bytes;
    // Full scale as the driver's integer (0 for float types).
    int64_t plus, minus;
    // Not exactly 1 for the integer types, because reading adds half a step first. For 16 bits,
    // 32767 + 0.5 and -32768 + 0.5 are 32767.5 and -32767.5, which makes both ends symmetrical.
    double plusIn;        // plus and minus read back as float
    double minusIn;
};

// Full 32-bit samples carry only 24 bits: 8388607 * 256 is 0x7FFFFF00. The narrower values in 32
// bits are first scaled up to 24 bits, by 256, 64 or 16, and the half step is added after that. So
// 32767 reads back as 8388352.5 / 8388608, about 0.99997.
const SFormatCase kFormats[] = {
    {ASIOSTInt16LSB, 2, 32767, -32768, 0.99999988, -0.99999988},
    {ASIOSTInt24LSB, 3, 8388607, -8388608, 0.99999994, -0.99999994},
    {ASIOSTInt32LSB, 4, 0x7FFFFF00, -0x80000000LL, 0.99999994, -0.99999994},
    {ASIOSTInt32LSB16, 4, 32767, -32768, (32767.0 * 256 + 0.5) / 8388608.0, (-32768.0 * 256 + 0.5) / 8388608.0},
    {ASIOSTInt32LSB18, 4, 131071, -131072, (131071.0 * 64 + 0.5) / 8388608.0, (-131072.0 * 64 + 0.5) / 8388608.0},
    {ASIOSTInt32LSB20, 4, 524287, -524288, (524287.0 * 16 + 0.5) / 8388608.0, (-524288.0 * 16 + 0.5) / 8388608.0},
    {ASIOSTInt32LSB24, 4, 8388607, -8388608, 0.99999994, -0.99999994},
    {ASIOSTFloat32LSB, 4, 0, 0, 1.0, -1.0},
    {ASIOSTFloat64LSB, 8, 0, 0, 1.0, -1.0},
};

// Puts the bytes together lowest first, then moves the sign bit to the top and back down to extend
// it. With 3 bytes the shift is 40, and 00 00 80 becomes -8388608.
int64_t ReadLE(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= (uint64_t)p[i] << (8 * i);
    const int shift = 64 - 8 * bytes;
    return (int64_t)(v << shift) >> shift;
}

TEST(AsioConvert, FullScaleBothWaysInEveryTypeAndByteOrder)
{
    for (const SFormatCase& f : kFormats)
        for (int msb = 0; msb < 2; ++msb)
        {
            const ASIOSampleType type = f.lsb - (msb ? ASIOSTInt16LSB : 0);
            const bool isFloat = f.lsb == ASIOSTFloat32LSB || f.lsb == ASIOSTFloat64LSB;
            SCOPED_TRACE(testing::Message() << "type " << type);
            ASSERT_EQ(CAsioConvert::BytesPerSample(type), f.bytes);
            // The last two values lie beyond full scale and must give the same integers as 1 and
            // -1. Only the first two are compared after reading back, since 32-bit float is copied
            // unclipped.
            const float in[4] = {1.0f, -1.0f, 2.0f, -3.0f};
            uint8_t raw[4 * 8], lsb[4 * 8];
            ASSERT_TRUE(CAsioConvert::FromFloat(type, in, raw, 4));
            ASSERT_TRUE(CAsioConvert::FromFloat(f.lsb, in, lsb, 4));
            // The index counts back from the end of the sample that i falls in. With 3 bytes, i =
            // 3 compares with lsb[5], i = 4 with lsb[4] and i = 5 with lsb[3].
            for (int i = 0; i < 4 * f.bytes; ++i)   // big-endian: each sample's bytes reversed
                EXPECT_EQ(raw[i], msb ? lsb[(i / f.bytes) * f.bytes + f.bytes - 1 - i % f.bytes] : lsb[i]);
            if (!isFloat)
            {
                EXPECT_EQ(ReadLE(lsb, f.bytes), f.plus);
                EXPECT_EQ(ReadLE(lsb + f.bytes, f.bytes), f.minus);
                EXPECT_EQ(ReadLE(lsb + 2 * f.bytes, f.bytes), f.plus);    // clipped
                EXPECT_EQ(ReadLE(lsb + 3 * f.bytes, f.bytes), f.minus);
            }
            float back[4];
            ASSERT_TRUE(CAsioConvert::ToFloat(type, raw, back, 4));
            EXPECT_FLOAT_EQ(back[0], (float)f.plusIn);
            EXPECT_FLOAT_EQ(back[1], (float)f.minusIn);
        }
}

TEST(AsioConvert, QuotedValues)
{
    uint8_t b[8];
    const float one = 1.0f;
    ASSERT_TRUE(CAsioConvert::FromFloat(ASIOSTInt32MSB, &one, b, 1));
    EXPECT_EQ(b[0], 0x7F);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[2], 0xFF);
    EXPECT_EQ(b[3], 0x00);
    const int16_t s16[2] = {32767, -32768};
    float f[2];
    CAsioConvert::ToFloat(ASIOSTInt16LSB, s16, f, 2);
    EXPECT_EQ(f[0], (32767.0f + 0.5f) * 3.0518040e-05f);
    // Neighbouring floats just below 1 are about 6e-8 apart, so a tolerance of 1e-8 accepts only
    // the one intended value.
    EXPECT_NEAR(f[0], 0.99999988, 1e-8);
    EXPECT_NEAR(f[1], -0.99999988, 1e-8);
    const uint8_t s24[6] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
    CAsioConvert::ToFloat(ASIOSTInt24LSB, s24, f, 2);
    EXPECT_NEAR(f[0], 0.99999994, 1e-8);
    EXPECT_NEAR(f[1], -0.99999994, 1e-8);
    const uint8_t m24[3] = {0x7F, 0xFF, 0xFF};   // first and third byte change places
    CAsioConvert::ToFloat(ASIOSTInt24MSB, m24, f, 1);
    EXPECT_NEAR(f[0], 0.99999994, 1e-8);
    const float half = 0.5f;
    int16_t out16;
    CAsioConvert::FromFloat(ASIOSTInt16LSB, &half, &out16, 1);
    // 0.5 * 32767.506 - 0.5 is about 16383.25, and the cast drops the fraction, giving 16383.
    EXPECT_EQ(out16, (int16_t)(0.5f * 32767.506f - 0.5f));
    double d;
    const float big = 1.5f;
    CAsioConvert::FromFloat(ASIOSTFloat64LSB, &big, &d, 1);
    // 64-bit float output is clipped to 1, while the 32-bit float below keeps 1.5.
    EXPECT_EQ(d, 1.0);
    float copied;
    CAsioConvert::FromFloat(ASIOSTFloat32LSB, &big, &copied, 1);
    EXPECT_EQ(copied, 1.5f);
    EXPECT_EQ(CAsioConvert::Clip(-7.0f), -1.0f);
    EXPECT_EQ(CAsioConvert::Clip(0.25f), 0.25f);
}

TEST(AsioConvert, RoundTripKeepsTheValueAndUnknownTypesAreRefused)
{
    std::vector<float> in(37), back(37);
    // The peak of 0.9 keeps the values inside full scale, so clipping cannot hide a conversion
    // error or cause one.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (float)std::sin(0.37 * i) * 0.9f;
    uint8_t raw[37 * 8];
    for (const SFormatCase& f : kFormats)
        for (ASIOSampleType type : {f.lsb, f.lsb - ASIOSTInt16LSB})
        {
            ASSERT_TRUE(CAsioConvert::FromFloat(type, in.data(), raw, 37));
            ASSERT_TRUE(CAsioConvert::ToFloat(type, raw, back.data(), 37));
            // The allowed error is one step of the type's precision. Full 32-bit integers and the
            // float types share the 24-bit step, because the integers carry no more than 24 bits.
            const double step = f.lsb == ASIOSTInt16LSB || f.lsb == ASIOSTInt32LSB16 ? 1.0 / 32768
                                : f.lsb == ASIOSTInt32LSB18                           ? 1.0 / 131072
                                : f.lsb == ASIOSTInt32LSB20                           ? 1.0 / 524288
                                                                                      : 1.0 / 8388608;
            for (size_t i = 0; i < in.size(); ++i)
                EXPECT_NEAR(back[i], in[i], step) << "type " << type;
        }
    float x = 0.0f;
    // Refusal is a false result, and a byte size of 0 for the last check. 5 and 12 are gaps in the
    // ASIO type numbering.
    EXPECT_FALSE(CAsioConvert::ToFloat(ASIOSTDSDInt8LSB1, raw, &x, 1));
    EXPECT_FALSE(CAsioConvert::FromFloat(5, &x, raw, 1));
    EXPECT_EQ(CAsioConvert::BytesPerSample(12), 0);
}

// Whole blocks go through the grouped loops and the last few samples one by one: both must give
// what converting each sample alone gives, bit for bit, in every type and byte order, for values
// beyond full scale too.
TEST(AsioConvert, BlocksConvertAsSingleSamplesDo)
{
    // The lengths lie on both sides of 8 and 64, so there are runs with no remainder, with one
    // sample over (9 = 8 + 1) and with three (67 = 64 + 3).
    const long kLengths[] = {7, 8, 9, 64, 67};
    std::vector<float> in(67);
    // Every fifth value has the larger factor. The first to pass full scale is i = 35, at about
    // 1.02, so clipping is met in the runs of 64 and 67. i = 65, about 1.58, lies in the last
    // three samples.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (float)std::sin(0.61 * i) * (i % 5 == 0 ? 1.7f : 0.97f);
    for (const SFormatCase& f : kFormats)
        for (ASIOSampleType type : {f.lsb, f.lsb - ASIOSTInt16LSB})
            for (long n : kLengths)
            {
                SCOPED_TRACE(testing::Message() << "type " << type << ", " << n << " samples");
                std::vector<uint8_t> block((size_t)n * f.bytes), single((size_t)n * f.bytes);
                ASSERT_TRUE(CAsioConvert::FromFloat(type, in.data(), block.data(), n));
                for (long i = 0; i < n; ++i)
                    ASSERT_TRUE(CAsioConvert::FromFloat(type, &in[(size_t)i], &single[(size_t)i * f.bytes], 1));
                EXPECT_EQ(block, single);
                std::vector<float> back(n), backSingle(n);
                // Both ways of reading start from the same bytes, so a difference here can only
                // come from ToFloat. The vectors are compared for exact equality, with no
                // tolerance.
                ASSERT_TRUE(CAsioConvert::ToFloat(type, block.data(), back.data(), n));
                for (long i = 0; i < n; ++i)
                    ASSERT_TRUE(CAsioConvert::ToFloat(type, &block[(size_t)i * f.bytes], &backSingle[(size_t)i], 1));
                EXPECT_EQ(back, backSingle);
            }
}
}  // namespace
