// The simulated ASIO driver, created and driven as an ASIO host does it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "AsioTestHost.h"
#include "SimAsioFixture.h"
#include "SimAsioConfig.h"
#include "TestSampleFormat.h"
#include "WavReader.h"

using namespace qx47sim;

namespace {

TEST_F(SimAsioTest, RegistrationListsTheDriverAsHostsExpect)
{
    wchar_t clsid[64] = {};
    DWORD size = sizeof(clsid);
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"software\\asio\\QX47 ASIO Driver", L"clsid",
                           RRF_RT_REG_SZ, nullptr, clsid, &size), ERROR_SUCCESS);
    EXPECT_STREQ(clsid, kSimAsioClsidText);
    char description[64] = {};
    size = sizeof(description);
    ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, "software\\asio\\QX47 ASIO Driver", "description",
                           RRF_RT_REG_SZ, nullptr, description, &size), ERROR_SUCCESS);
    EXPECT_STREQ(description, kSimAsioDriverName);

    const std::wstring server = std::wstring(L"CLSID\\") + kSimAsioClsidText + L"\\InprocServer32";
    wchar_t model[32] = {};
    size = sizeof(model);
    ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, server.c_str(), L"ThreadingModel", RRF_RT_REG_SZ,
                           nullptr, model, &size), ERROR_SUCCESS);
    EXPECT_STREQ(model, L"Apartment");
    wchar_t path[MAX_PATH] = {}, own[MAX_PATH] = {};
    size = sizeof(path);
    ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, server.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path,
                           &size), ERROR_SUCCESS);
    GetModuleFileNameW(GetModuleHandleW(kSimAsioDllName), own, MAX_PATH);
    EXPECT_STREQ(path, own);

    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    char name[32] = {};
    driver->getDriverName(name);
    EXPECT_STREQ(name, kSimAsioDriverName);
}

// ---- streaming in every sample format -------------------------------------------------------

class SimAsioFormatTest : public SimAsioTest, public ::testing::WithParamInterface<TestSampleFormat> {};

TEST_P(SimAsioFormatTest, CapturedOutputEqualsWhatTheHostWrote)
{
    const TestSampleFormat& f = GetParam();
    constexpr uint32_t kBlocks = 200;
    constexpr int32_t kFrames = 64;
    constexpr int kChannels = 2;
    const std::wstring mapping = L"QX47SimAsioTest-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring wav = TempPath(L"capture.wav");
    FreeRun(kBlocks, kFrames);
    Set(kValSampleType, f.type);
    Set(kValSampleRate, 48000);
    Set(kValSignalFrequency, 1000);
    Set(kValSignalLevel, 500);
    Set(kValCaptureMapping, mapping);
    Set(kValCaptureWav, wav);

    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    for (int input = 0; input < 2; ++input) {
        ASIOChannelInfo info{};
        info.channel = 1;
        info.isInput = input;
        ASSERT_EQ(driver->getChannelInfo(&info), ASE_OK);
        EXPECT_EQ(info.type, f.type);
        EXPECT_STREQ(info.name, input ? "Input 2" : "Output 2");
    }

    // Both ways of switching buffers: even type numbers ask for time information.
    const bool timeInfo = (f.type & 1) == 0;
    CAsioTestHost host;
    host.supportsTimeInfo = timeInfo;
    host.SignalAfter(kBlocks);
    std::atomic<uint32_t> badInputs{0};
    host.OnBlock([&](uint32_t block, int half) {
        for (int c = 0; c < kChannels; ++c) {
            const uint8_t* in = host.Input(c, half);
            uint8_t* out = host.Output(c, half);
            for (int i = 0; i < kFrames; ++i) {
                const double want = Sine(uint64_t(block) * kFrames + i, 1000, 0.5, 48000);
                if (std::fabs(f.DecodeUnit(in + i * f.bytes) - want) > f.Step())
                    ++badInputs;
                f.Encode(f.PatternValue(block, c, i), out + i * f.bytes);
            }
        }
        driver->outputReady();
    });
    ASSERT_EQ(host.CreateBuffers(driver.get(), kChannels, kChannels, kFrames), ASE_OK);
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_TRUE(host.WaitDone(30000));
    ASSERT_EQ(driver->stop(), ASE_OK);

    EXPECT_EQ(host.blocks.load(), kBlocks);   // the limit holds: no block after the last
    EXPECT_EQ((timeInfo ? host.timeInfoSwitches : host.plainSwitches).load(), kBlocks);
    EXPECT_EQ(host.badTimeInfo.load(), 0u);
    EXPECT_EQ(host.wrongHalves.load(), 0u);
    EXPECT_EQ(badInputs.load(), 0u);

    // The live capture, read while the driver still holds its buffers.
    HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping.c_str());
    ASSERT_NE(map, nullptr);
    const auto* view = static_cast<const uint8_t*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    const auto& h = *reinterpret_cast<const SimAsioCaptureHeader*>(view);
    EXPECT_EQ(h.magic, kSimAsioCaptureMagic);
    EXPECT_EQ(h.channels, uint32_t(kChannels));
    EXPECT_EQ(h.sampleType, f.type);
    EXPECT_EQ(h.bytesPerSample, uint32_t(f.bytes));
    EXPECT_EQ(h.bufferSize, uint32_t(kFrames));
    EXPECT_EQ(h.blocksSwitched, kBlocks);
    EXPECT_EQ(h.timeInfoMode, timeInfo ? 1u : 0u);
    EXPECT_EQ(h.outputReadyCalls, kBlocks);
    ASSERT_EQ(h.framesCaptured, kBlocks * kFrames);
    const uint8_t* frames = view + h.headerSize;
    WavData file;
    ASSERT_TRUE(ReadWav(wav, file));
    EXPECT_EQ(file.formatTag, f.isFloat ? 3 : 1);
    EXPECT_EQ(file.channels, kChannels);
    EXPECT_EQ(file.sampleRate, 48000u);
    EXPECT_EQ(file.bitsPerSample, f.bytes * 8);
    ASSERT_EQ(file.data.size(), size_t(kBlocks) * kFrames * kChannels * f.bytes);
    int wrongRaw = 0, wrongWav = 0;
    std::vector<uint8_t> want(static_cast<size_t>(f.bytes));
    for (uint32_t b = 0; b < kBlocks; ++b)
        for (int i = 0; i < kFrames; ++i)
            for (int c = 0; c < kChannels; ++c) {
                const size_t at = ((size_t(b) * kFrames + i) * kChannels + c) * f.bytes;
                const double value = f.PatternValue(b, c, i);
                f.Encode(value, want.data());
                wrongRaw += std::memcmp(frames + at, want.data(), want.size()) != 0;
                wrongWav += std::memcmp(file.data.data() + at, f.WavBytes(value).data(), want.size()) != 0;
            }
    EXPECT_EQ(wrongRaw, 0);
    EXPECT_EQ(wrongWav, 0);
    UnmapViewOfFile(view);
    CloseHandle(map);
    EXPECT_EQ(driver->disposeBuffers(), ASE_OK);
    DeleteFileW(wav.c_str());
}

INSTANTIATE_TEST_SUITE_P(AllTypes, SimAsioFormatTest, ::testing::ValuesIn(kAllTestFormats),
                         [](const auto& info) { return FormatName(info.param); });

// ---- refusal switches -------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const wchar_t* value;   // null: nothing refused
    int stage;              // 0 init, 1 createBuffers, 2 start, 3 stop; -1 none
};

void PrintTo(const RefusalCase& rc, std::ostream* os) { *os << rc.name; }

class SimAsioRefusalTest : public SimAsioTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SimAsioRefusalTest, OnlyTheSwitchedOperationFails)
{
    const RefusalCase& rc = GetParam();
    FreeRun(0, 32);
    if (rc.value)
        Set(rc.value, 1);
    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    CAsioTestHost host;
    host.SignalAfter(5);

    // The stages in host order; the first that fails must be the switched one.
    const std::function<bool()> stages[] = {
        [&] { return driver->init(nullptr) == ASIOTrue; },
        [&] { return host.CreateBuffers(driver.get(), 1, 1, 32) == ASE_OK; },
        [&] { return driver->start() == ASE_OK && host.WaitDone(10000); },
        [&] { return driver->stop() == ASE_OK; },
    };
    int failed = -1;
    for (int s = 0; s < 4 && failed < 0; ++s)
        if (!stages[s]())
            failed = s;
    EXPECT_EQ(failed, rc.stage);
    if (rc.stage >= 0) {
        char message[124] = {};
        driver->getErrorMessage(message);
        EXPECT_NE(std::strstr(message, "Refuse"), nullptr) << message;
    }
    if (rc.stage == 0) {
        int32_t in = 0, out = 0;
        EXPECT_EQ(driver->getChannels(&in, &out), ASE_NotPresent);
    }
    if (rc.stage == 2) {
        EXPECT_EQ(host.blocks.load(), 0u);
    }
    if (rc.stage == 3) {
        // A refused stop leaves the card streaming; releasing the driver still ends its thread.
        const uint32_t seen = host.blocks.load();
        host.SignalAfter(seen + 5);
        EXPECT_TRUE(host.WaitDone(10000));
        HANDLE stream = OpenThread(SYNCHRONIZE, FALSE, host.streamThread.load());
        ASSERT_NE(stream, nullptr);
        driver.reset();
        // The thread that ran the blocks ends, so no block can come after the release.
        EXPECT_EQ(WaitForSingleObject(stream, 10000), WAIT_OBJECT_0);
        CloseHandle(stream);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, SimAsioRefusalTest,
                         ::testing::Values(RefusalCase{"None", nullptr, -1},
                                           RefusalCase{"Init", kValRefuseInit, 0},
                                           RefusalCase{"CreateBuffers", kValRefuseCreateBuffers, 1},
                                           RefusalCase{"Start", kValRefuseStart, 2},
                                           RefusalCase{"Stop", kValRefuseStop, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reset request ------------------------------------------------------------------------------

TEST_F(SimAsioTest, ResetRequestArrivesAfterTheConfiguredBlocksOnlyWhenSupported)
{
    for (const bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "host handles reset requests" : "host does not");
        FreeRun(20, 32);
        Set(kValResetAfterBlocks, 5);
        DriverPtr driver = CreateDriver();
        ASSERT_TRUE(driver);
        ASSERT_EQ(driver->init(nullptr), ASIOTrue);
        CAsioTestHost host;
        host.supportsResetRequest = supported;
        host.SignalAfter(20);
        ASSERT_EQ(host.CreateBuffers(driver.get(), 1, 1, 32), ASE_OK);
        ASSERT_EQ(driver->start(), ASE_OK);
        ASSERT_TRUE(host.WaitDone(10000));
        ASSERT_EQ(driver->stop(), ASE_OK);

        int asked = 0, requests = 0;
        for (const auto& [selector, value] : host.Messages()) {
            asked += selector == kAsioSelectorSupported && value == kAsioResetRequest;
            requests += selector == kAsioResetRequest;
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(requests, supported ? 1 : 0);
        EXPECT_EQ(host.resetAtBlock.load(), supported ? 5 : -1);
    }
}

// A block the host does not give back (a plug-in stuck in it): stop() answers within the stream's
// wait and no block follows; while the thread is still inside the host, the driver keeps its
// buffers and its run (disposeBuffers and start refused) and its object; once the host gives the
// block back, the thread ends and the buffers go.
TEST_F(SimAsioTest, AStuckCallbackBoundsTheStopAndKeepsWhatItsThreadUses)
{
    FreeRun(0, 32);
    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    CAsioTestHost host;
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const uint32_t kStuckBlock = 3;
    host.OnBlock([&](uint32_t block, int) {
        if (block != kStuckBlock)
            return;
        SetEvent(entered);
        WaitForSingleObject(release, 120000);
    });
    ASSERT_EQ(host.CreateBuffers(driver.get(), 1, 1, 32), ASE_OK);
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_EQ(WaitForSingleObject(entered, 10000), WAIT_OBJECT_0);

    const DWORD start = GetTickCount();
    EXPECT_EQ(driver->stop(), ASE_OK);
    EXPECT_LT(GetTickCount() - start, 10000u) << "the stop waited for the stuck block";
    EXPECT_EQ(driver->disposeBuffers(), ASE_InvalidMode);
    EXPECT_NE(driver->start(), ASE_OK);

    SetEvent(release);
    EXPECT_EQ(driver->disposeBuffers(), ASE_OK);
    EXPECT_EQ(host.blocks.load(), kStuckBlock + 1) << "a block followed the stop";
    CloseHandle(entered);
    CloseHandle(release);
}

namespace {

const UINT kProbeMessage = WM_APP + 7;
LRESULT CALLBACK ProbeWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == kProbeMessage ? 77 : DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

// A driver whose stop waits for its card through a window of its own: held by a test's events,
// stop() answers what another thread sends to the stopping thread and returns once let go; with
// no "Go" event open it stops at once and tells nobody.
TEST_F(SimAsioTest, AHeldStopAnswersSentMessagesUntilItIsLetGo)
{
    const std::wstring name = L"QX47SimAsioTest.StopHold." + std::to_wstring(GetCurrentProcessId());
    Set(kValStopHold, name);
    FreeRun(0, 32);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ProbeWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QX47SimAsioStopProbe";
    RegisterClassW(&wc);
    const HWND hProbe = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hProbe != nullptr);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        DriverPtr driver = CreateDriver();
        ASSERT_TRUE(driver);
        ASSERT_EQ(driver->init(nullptr), ASIOTrue);
        CAsioTestHost host;
        ASSERT_EQ(host.CreateBuffers(driver.get(), 1, 1, 32), ASE_OK);
        ASSERT_EQ(driver->start(), ASE_OK);
        const HANDLE go = held ? CreateEventW(nullptr, TRUE, FALSE, (name + kSimAsioStopHoldGo).c_str()) : nullptr;
        const HANDLE stopping = CreateEventW(nullptr, TRUE, FALSE, (name + kSimAsioStopHoldStopping).c_str());
        DWORD_PTR answer = 0;
        std::thread other([&] {
            if (!held || WaitForSingleObject(stopping, 20000) != WAIT_OBJECT_0)
                return;
            SendMessageTimeoutW(hProbe, kProbeMessage, 0, 0, SMTO_NORMAL, 20000, &answer);
            SetEvent(go);
        });
        EXPECT_EQ(driver->stop(), ASE_OK);
        other.join();
        EXPECT_EQ(held ? 77u : 0u, answer) << "the message sent during the stop was answered by it";
        EXPECT_EQ(held, WaitForSingleObject(stopping, 0) == WAIT_OBJECT_0) << "the stop told of its hold";
        EXPECT_EQ(driver->disposeBuffers(), ASE_OK);
        if (go)
            CloseHandle(go);
        CloseHandle(stopping);
    }
    DestroyWindow(hProbe);
}

// ---- what the driver reports ------------------------------------------------------------------

TEST_F(SimAsioTest, QueriesAnswerConsistently)
{
    Set(kValInputs, 40);
    Set(kValOutputs, 40);
    Set(kValMinBufferSize, 32);
    Set(kValMaxBufferSize, 4096);
    Set(kValPreferredBufferSize, 384);
    Set(kValGranularity, -1);
    Set(kValSampleRate, 48000);
    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    int32_t in = 0, out = 0;
    EXPECT_EQ(driver->getChannels(&in, &out), ASE_NotPresent);   // before init
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    EXPECT_EQ(driver->getDriverVersion(), 1);
    EXPECT_EQ(driver->future(kAsioCanTimeInfo, nullptr), ASE_SUCCESS);
    EXPECT_NE(driver->future(kAsioCanTimeCode, nullptr), ASE_SUCCESS);

    ASSERT_EQ(driver->getChannels(&in, &out), ASE_OK);
    EXPECT_EQ(in, 40);
    EXPECT_EQ(out, 40);
    int32_t minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    ASSERT_EQ(driver->getBufferSize(&minSize, &maxSize, &preferred, &granularity), ASE_OK);
    EXPECT_EQ(minSize, 32);
    EXPECT_EQ(maxSize, 4096);
    EXPECT_EQ(preferred, 384);
    EXPECT_EQ(granularity, -1);

    ASIOSampleRate rate = 0;
    EXPECT_EQ(driver->canSampleRate(44100.0), ASE_OK);
    EXPECT_EQ(driver->canSampleRate(48000.0), ASE_OK);
    EXPECT_EQ(driver->canSampleRate(96000.0), ASE_NoClock);
    EXPECT_NE(driver->setSampleRate(96000.0), ASE_OK);
    ASSERT_EQ(driver->getSampleRate(&rate), ASE_OK);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(driver->setSampleRate(44100.0), ASE_OK);
    ASSERT_EQ(driver->getSampleRate(&rate), ASE_OK);
    EXPECT_EQ(rate, 44100.0);

    ASIOClockSource clocks[4] = {};
    int32_t count = 4;
    ASSERT_EQ(driver->getClockSources(clocks, &count), ASE_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(clocks[0].isCurrentSource, ASIOTrue);
    EXPECT_STREQ(clocks[0].name, "Internal");
    EXPECT_EQ(driver->setClockSource(0), ASE_OK);
    EXPECT_NE(driver->setClockSource(1), ASE_OK);

    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    EXPECT_EQ(driver->getSamplePosition(&position, &stamp), ASE_SPNotAdvancing);

    // Buffers for inputs 0 and 1 and output 39 only.
    ASIOBufferInfo infos[3] = {{ASIOTrue, 0, {}}, {ASIOTrue, 1, {}}, {ASIOFalse, 39, {}}};
    CAsioTestHost host;
    ASIOBufferInfo bad[1] = {{ASIOFalse, 40, {}}};
    ASIOCallbacks callbacks{};
    callbacks.bufferSwitch = [](int32_t, ASIOBool) {};
    EXPECT_EQ(driver->createBuffers(bad, 1, 384, &callbacks), ASE_InvalidParameter);
    ASSERT_EQ(driver->createBuffers(infos, 3, 384, &callbacks), ASE_OK);
    for (const auto& info : infos)
        EXPECT_TRUE(info.buffers[0] && info.buffers[1] && info.buffers[0] != info.buffers[1]);
    int32_t inLatency = 0, outLatency = 0;
    ASSERT_EQ(driver->getLatencies(&inLatency, &outLatency), ASE_OK);
    EXPECT_EQ(inLatency, 384);
    EXPECT_EQ(outLatency, 768);

    struct { int32_t channel; ASIOBool input; ASIOError result; ASIOBool active; const char* name; } rows[] = {
        {0, ASIOTrue, ASE_OK, ASIOTrue, "Input 1"},
        {2, ASIOTrue, ASE_OK, ASIOFalse, "Input 3"},
        {39, ASIOFalse, ASE_OK, ASIOTrue, "Output 40"},
        {0, ASIOFalse, ASE_OK, ASIOFalse, "Output 1"},
        {40, ASIOFalse, ASE_InvalidParameter, ASIOFalse, ""},
        {-1, ASIOTrue, ASE_InvalidParameter, ASIOFalse, ""},
    };
    for (const auto& row : rows) {
        ASIOChannelInfo info{};
        info.channel = row.channel;
        info.isInput = row.input;
        ASSERT_EQ(driver->getChannelInfo(&info), row.result) << row.channel;
        if (row.result != ASE_OK)
            continue;
        EXPECT_EQ(info.isActive, row.active) << row.name;
        EXPECT_EQ(info.type, ASIOSTInt32LSB);
        EXPECT_STREQ(info.name, row.name);
    }
    EXPECT_EQ(driver->disposeBuffers(), ASE_OK);
    EXPECT_EQ(driver->disposeBuffers(), ASE_InvalidMode);
}

TEST_F(SimAsioTest, RealTimeClockPacesBlocksAndReportsTheirPosition)
{
    constexpr int32_t kFrames = 480;    // 10 ms at 48 kHz
    Set(kValPreferredBufferSize, kFrames);
    Set(kValBlockLimit, 10);
    Set(kValSampleRate, 48000);
    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    CAsioTestHost host;
    host.SignalAfter(10);
    std::atomic<uint32_t> badPositions{0};
    host.OnBlock([&](uint32_t block, int) {
        ASIOSamples position{};
        ASIOTimeStamp stamp{};
        if (driver->getSamplePosition(&position, &stamp) != ASE_OK || position.hi != 0 ||
            position.lo != block * kFrames)
            ++badPositions;
    });
    ASSERT_EQ(host.CreateBuffers(driver.get(), 1, 1, kFrames), ASE_OK);
    const ULONGLONG started = GetTickCount64();
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_TRUE(host.WaitDone(10000));
    const ULONGLONG elapsed = GetTickCount64() - started;
    ASSERT_EQ(driver->stop(), ASE_OK);
    // Block 10 comes 9 periods after block 1: the clock does not run free.
    EXPECT_GE(elapsed, 80u);
    EXPECT_EQ(badPositions.load(), 0u);
}

// Short blocks (1.33 ms) wait on a finer clock than the long ones: none may come before its tick,
// counted from a moment before start(), and a stop ends the stream while its clock is running.
TEST_F(SimAsioTest, RealTimeClockHandsNoShortBlockBeforeItsTick)
{
    constexpr int32_t kFrames = 64;
    constexpr uint32_t kBlocks = 300;
    Set(kValPreferredBufferSize, kFrames);
    Set(kValSampleRate, 48000);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (const DWORD awake : {0u, 1u}) {
        SCOPED_TRACE(awake ? "awake clock" : "sleeping clock");
        Set(kValClockAwake, awake);
        DriverPtr driver = CreateDriver();
        ASSERT_TRUE(driver);
        ASSERT_EQ(driver->init(nullptr), ASIOTrue);
        std::vector<int64_t> arrivals(kBlocks + 64, 0);
        CAsioTestHost host;
        host.SignalAfter(kBlocks);
        host.OnBlock([&](uint32_t block, int) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            if (block < arrivals.size())
                arrivals[block] = now.QuadPart;
        });
        ASSERT_EQ(host.CreateBuffers(driver.get(), 1, 1, kFrames), ASE_OK);
        LARGE_INTEGER before;
        QueryPerformanceCounter(&before);
        ASSERT_EQ(driver->start(), ASE_OK);
        ASSERT_TRUE(host.WaitDone(30000));
        ASSERT_EQ(driver->stop(), ASE_OK);
        int early = 0;
        for (uint32_t k = 0; k < kBlocks; ++k) {
            const int64_t tick = before.QuadPart + static_cast<int64_t>(k) * kFrames * frequency.QuadPart / 48000;
            early += arrivals[k] < tick ? 1 : 0;
        }
        EXPECT_EQ(early, 0);
    }
}

TEST_F(SimAsioTest, InputWavLoopsAndCaptureStopsAtItsCapacity)
{
    // A mono 16-bit file of 100 frames feeds both inputs; the capture keeps only 100 frames.
    std::vector<int16_t> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[i] = static_cast<int16_t>(i * 300 - 15000);
    const std::wstring input = TempPath(L"input.wav");
    const std::wstring capture = TempPath(L"capped.wav");
    ASSERT_TRUE(WriteWav16(input, 1, 44100, samples));
    FreeRun(4, 64);
    Set(kValInputs, 2);
    Set(kValInputWav, input);
    Set(kValCaptureWav, capture);
    Set(kValCaptureFrames, 100);
    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    const TestSampleFormat& int32 = kAllTestFormats[2];
    ASSERT_EQ(int32.type, ASIOSTInt32LSB);
    CAsioTestHost host;
    host.SignalAfter(4);
    std::atomic<uint32_t> badInputs{0};
    host.OnBlock([&](uint32_t block, int half) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i) {
                const double want = samples[(block * 64 + i) % 100] / 32768.0;
                if (std::fabs(int32.DecodeUnit(host.Input(c, half) + i * 4) - want) > 1e-6)
                    ++badInputs;
            }
    });
    ASSERT_EQ(host.CreateBuffers(driver.get(), 2, 1, 64), ASE_OK);
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_TRUE(host.WaitDone(10000));
    ASSERT_EQ(driver->stop(), ASE_OK);
    EXPECT_EQ(badInputs.load(), 0u);
    WavData file;
    ASSERT_TRUE(ReadWav(capture, file));
    EXPECT_EQ(file.data.size(), 100u * 2 * 4);   // two output channels of the driver
    driver.reset();
    DeleteFileW(input.c_str());
    DeleteFileW(capture.c_str());
}

}  // namespace
