// The recorder and the player on a fake wave device: the file the recorder writes, what survives
// its failures, how the player parses a file and feeds the device block by block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>

#include "FakeWaveDevice.h"
#include "RecordTestSupport.h"
#include "StuckDisk.h"
#include "testsupport/WaitFor.h"
#include "uitest/MessagePump.h"

using namespace rectest;

namespace {

// Reads lowest byte first without a bounds check, so callers make sure of the length. The top byte
// is widened to unsigned before its shift, as a value of 128 or more would otherwise run into the
// sign bit of an int.
uint32_t U32(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<unsigned char>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<unsigned char>& b, size_t at)
{
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// A well-formed file of the recorder's: both sizes agree with the file's length.
void ExpectConsistentWav(const std::vector<unsigned char>& b, uint32_t dataBytes)
{
    // A wrong length leaves this helper before the reads below could pass the end of a short file;
    // the calling test itself goes on.
    ASSERT_EQ(b.size(), 46u + dataBytes);
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(U32(b, 42), dataBytes);
}

// Wires a recorder to the fake device and the host window. The recorder is declared last and so
// destroyed first, while the log, device and window it uses still exist. TearDown stops a
// recording that a test left running.
class RecorderOnFakeDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time from writing to one file.
        path = OutFolder() + L"fake-record-" + std::to_wstring(GetCurrentProcessId()) + L".wav";
        rec.SetApi(&dev.Api());
        host.recorder = &rec;
        rec.Init(0, 4096);
        rec.SetNotifyWindow(host.Hwnd());
    }
    void TearDown() override { rec.Stop(); }
    bool StartWithFile()
    {
        // The recording starts before its file exists, the order in which the tests use the
        // recorder. Any text in the log then fails the test, so a test that provoked a report must
        // clear the log before calling this.
        const bool ok = rec.Start(16) && rec.CreateWaveFile(path.c_str());
        for (const auto& t : log.Texts())
            ADD_FAILURE() << "reported: " << std::string(t.begin(), t.end());
        return ok;
    }
    // One captured buffer, then waits until the worker wrote it.
    bool Capture(const std::vector<short>& block)
    {
        // Read before the buffer is handed over: the worker could otherwise add its bytes first,
        // and the wait would look for a count that never comes.
        const DWORD before = rec.GetDataBytes();
        return dev.FinishCapture(block) &&
               uitest::WaitFor([&] { return rec.GetDataBytes() >= before + block.size() * 2; });
    }

    CReportLog log;
    CFakeWaveDevice dev;
    CHostWindow host;
    CWaveRecord rec;
    std::wstring path;
};

TEST_F(RecorderOnFakeDevice, WritesTheHeaderAndSoundAndPostsLevelsOfEachBuffer)
{
    ASSERT_TRUE(StartWithFile());
    EXPECT_EQ(rec.GetBufferCount(), 8);
    EXPECT_EQ(dev.Queued(), 8u);
    const std::vector<short> block = TestSignal(1024, 8000, 4000);
    ASSERT_TRUE(Capture(block));
    // The byte count that Capture waits for does not show that the level notice has arrived or
    // that the buffer is queued again, so both are waited for before the stop.
    ASSERT_TRUE(uitest::WaitFor([&] { return !host.levels.empty() && dev.Queued() == 8u; }));
    rec.Stop();
    EXPECT_FALSE(rec.IsRecording());

    const auto b = ReadBytes(path);
    ExpectConsistentWav(b, 4096);
    // Rows with a tag compare four characters; for the others the width picks a 32-bit or 16-bit
    // read. The file has 46 + 4096 = 4142 bytes, so the RIFF size at offset 4 is 4134.
    const struct { size_t at; int width; const char* tag; uint32_t value; } header[] = {
        {0, 4, "RIFF", 0},       {4, 32, nullptr, 4134},   {8, 4, "WAVE", 0},      {12, 4, "fmt ", 0},
        {16, 32, nullptr, 18},   {20, 16, nullptr, 1},     {22, 16, nullptr, 2},   {24, 32, nullptr, 44100},
        {28, 32, nullptr, 176400}, {32, 16, nullptr, 4},   {34, 16, nullptr, 16},  {36, 16, nullptr, 0},
        {38, 4, "data", 0},      {42, 32, nullptr, 4096},
    };
    for (const auto& f : header) {
        SCOPED_TRACE(testing::Message() << "offset " << f.at);
        if (f.tag)
            EXPECT_EQ(Tag(b, f.at), f.tag);
        else
            EXPECT_EQ(f.width == 32 ? U32(b, f.at) : U16(b, f.at), f.value);
    }
    EXPECT_EQ(WavSamples(b), block);
    const auto expected = Levels(block, 0, 1024);
    EXPECT_EQ(host.levels.front(), expected);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(RecorderOnFakeDevice, StoppedBeforeAnyBufferIsAValidEmptyFile)
{
    ASSERT_TRUE(StartWithFile());
    rec.Stop();
    const auto b = ReadBytes(path);
    ExpectConsistentWav(b, 0);
    // 46 bytes of header less the 8 that the RIFF size leaves out.
    EXPECT_EQ(U32(b, 4), 38u);
    EXPECT_EQ(dev.resets, 1);
    EXPECT_EQ(dev.closes, 1);
}

TEST_F(RecorderOnFakeDevice, BuffersBeforeTheFileAreQueuedAgainWithoutBeingWritten)
{
    ASSERT_TRUE(rec.Start(16));
    ASSERT_TRUE(dev.FinishCapture(TestSignal(1024, 100, 100)));
    // The first buffer must be back in the queue before the file is made; a worker still busy with
    // it could otherwise write it to the new file.
    ASSERT_TRUE(uitest::WaitFor([&] { return !host.levels.empty() && dev.Queued() == 8u; }));
    ASSERT_TRUE(rec.CreateWaveFile(path.c_str()));
    ASSERT_TRUE(Capture(TestSignal(512, 100, 100)));
    rec.Stop();
    // Only the 512 frames captured after the file was made count, 512 * 4 = 2048 bytes; the
    // earlier 1024 frames leave no trace.
    ExpectConsistentWav(ReadBytes(path), 2048);
}

TEST_F(RecorderOnFakeDevice, StartRefusals)
{
    EXPECT_FALSE(rec.Start(12));
    EXPECT_TRUE(log.Has(L"Error: BPS must be multiple of 8"));
    // StartWithFile fails the test on any text still in the log.
    log.Clear();
    ASSERT_TRUE(StartWithFile());
    EXPECT_FALSE(rec.Start(16));
    EXPECT_TRUE(log.Has(L"Error: Recording now"));
    EXPECT_TRUE(rec.IsRecording()) << "the first recording goes on";
    // A further buffer still reaches the file, which shows that the refused start left the worker
    // and the queue intact.
    ASSERT_TRUE(Capture(TestSignal(1024, 100, 100)));
}

TEST_F(RecorderOnFakeDevice, AFileThatCannotBeCreatedIsReported)
{
    ASSERT_TRUE(rec.Start(16));
    EXPECT_FALSE(rec.CreateWaveFile((OutFolder() + L"no-such-folder\\x.wav").c_str()));
    EXPECT_TRUE(log.Has(L"Error: mmioOpen failed"));
}

// A full disk: the worker stops writing, the window ends the recording on its own thread and
// shows the text; the file keeps what was written, with sizes that agree.
TEST_F(RecorderOnFakeDevice, AFailedWriteEndsTheRecordingWithAValidFileAndItsMessage)
{
    ASSERT_TRUE(StartWithFile());
    ASSERT_TRUE(Capture(TestSignal(1024, 3000, 3000)));
    // The next block of 4096 bytes gets only 400 of them written, so the sound ends at 4096 + 400
    // = 4496 bytes and both sizes in the header must say so.
    dev.fileWriteLimit = 400;
    // Capture would not do here, since it waits for the byte count of a whole block.
    ASSERT_TRUE(dev.FinishCapture(TestSignal(1024, 3000, 3000)));
    ASSERT_TRUE(uitest::WaitFor([&] { return log.Has(L"Error: Write to file failed"); }));
    EXPECT_FALSE(rec.IsRecording());
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.failures[0].second, static_cast<WPARAM>(CWaveRecord::FAIL_WRITE));
    const auto b = ReadBytes(path);
    ExpectConsistentWav(b, 4096 + 400);
    EXPECT_EQ(dev.closes, 1);
}

// The device refuses the reset: the device is closed all the same, the file finalised, and the
// next recording starts.
TEST_F(RecorderOnFakeDevice, AFailedResetStillClosesTheDeviceAndFinalisesTheFile)
{
    ASSERT_TRUE(StartWithFile());
    ASSERT_TRUE(Capture(TestSignal(1024, 3000, 3000)));
    dev.failReset = true;
    rec.Stop();
    EXPECT_TRUE(log.Has(L"Error: waveInReset failed"));
    EXPECT_FALSE(rec.IsRecording());
    EXPECT_EQ(dev.closes, 1);
    ExpectConsistentWav(ReadBytes(path), 4096);

    dev.failReset = false;
    // The reset error of the first stop has to go, or StartWithFile would report it as a failure
    // of the second start.
    log.Clear();
    rec.Init(0, 4096);
    ASSERT_TRUE(StartWithFile());
    EXPECT_FALSE(log.Has(L"Error: Recording now"));
}

// Buffers finished as fast as the worker takes them; Stop still returns before the worker's end
// wait runs out, as a Stop held up by the traffic would (a busy machine takes seconds over it).
TEST_F(RecorderOnFakeDevice, StopAmidHeavyCallbackTrafficReturnsPromptly)
{
    // Small buffers, 256 frames of 4 bytes each, make the device call back far more often for the
    // same sound.
    rec.Init(0, 1024);
    ASSERT_TRUE(StartWithFile());
    std::atomic<bool> feeding{true};
    std::atomic<int> finished{0};
    const std::vector<short> block = TestSignal(256, 2000, 2000);
    std::thread feeder([&] {
        while (feeding)
            if (dev.FinishCapture(block))
                ++finished;
    });
    // The stop is timed only once the traffic is in full flow.
    ASSERT_TRUE(WaitFor([&] { return finished > 2000; }, 60000));
    const ULONGLONG start = GetTickCount64();
    rec.Stop();
    const ULONGLONG took = GetTickCount64() - start;
    // The feeder runs on through the whole stop and is ended only after the time is taken; ending
    // it earlier would remove the load under test.
    feeding = false;
    feeder.join();
    EXPECT_LT(took, static_cast<ULONGLONG>(CWaveWorker::END_WAIT_MS));
    const auto b = ReadBytes(path);
    EXPECT_EQ(U32(b, 42), b.size() - 46);
    // Asks for 1000 of the more than 2000 finished buffers, since some may not have been written
    // yet when the stop came.
    EXPECT_GE(b.size() - 46, 1024u * 1000);
}

// An object in pages of its own. Once destroyed its pages allow no access: whatever still reads or
// writes it afterwards ends the test program.
template <class T>
class CGuardedObject
{
public:
    CGuardedObject()
        : m_bytes((sizeof(T) + 4095) & ~static_cast<size_t>(4095)),
          m_pages(VirtualAlloc(nullptr, m_bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)), m_object(new (m_pages) T)
    {
    }
    ~CGuardedObject()
    {
        // Destroy leaves a null pointer behind, so the destructor is not run a second time.
        if (m_object)
            m_object->~T();
    }
    T* operator->() { return m_object; }
    // The address range stays reserved, so no later allocation can take its place and hide a late
    // access. Call it once; the object must not be reached through the arrow afterwards.
    void Destroy()
    {
        m_object->~T();
        m_object = nullptr;
        DWORD previous = 0;
        VirtualProtect(m_pages, m_bytes, PAGE_NOACCESS, &previous);
    }

private:
    const size_t m_bytes;
    void* const m_pages;
    T* m_object;
};

// The time Stop took, in ms.
template <class T>
ULONGLONG TimedStop(T& object)
{
    // The tick count moves in steps of some milliseconds, which is fine against bounds of several
    // seconds.
    const ULONGLONG start = GetTickCount64();
    object->Stop();
    return GetTickCount64() - start;
}

const ULONGLONG kStopBoundMs = CStuckDisk::kStopBoundMs;

// A file write that hangs: Stop returns within the worker's bound, the recorder can be freed at
// once, and the write, when it comes back, finishes the file (both blocks, sizes that agree)
// without touching the freed recorder.
TEST(WaveOnAStuckDisk, TheRecordersStopReturnsWithinItsBoundAndTheLateWriteFinishesTheFile)
{
    CReportLog log;
    CFakeWaveDevice dev;
    CHostWindow host;
    const std::wstring path = OutFolder() + L"stuck-record-" + std::to_wstring(GetCurrentProcessId()) + L".wav";
    CGuardedObject<CWaveRecord> rec;
    rec->SetApi(&dev.Api());
    rec->Init(0, 4096);
    rec->SetNotifyWindow(host.Hwnd());
    ASSERT_TRUE(rec->Start(16));
    ASSERT_TRUE(rec->CreateWaveFile(path.c_str()));
    const std::vector<short> block = TestSignal(1024, 3000, 3000);
    ASSERT_TRUE(dev.FinishCapture(block));
    // The first block must be in the file before the disk sticks, so that the call held at the
    // gate is the write of the second.
    ASSERT_TRUE(WaitFor([&] { return rec->GetDataBytes() == 4096; }));
    {
        CStuckDisk disk(dev);
        ASSERT_TRUE(dev.FinishCapture(block));
        ASSERT_TRUE(disk.Holding());
        const ULONGLONG took = TimedStop(rec);
        EXPECT_LT(took, kStopBoundMs);
        EXPECT_FALSE(rec->IsRecording());
        EXPECT_EQ(dev.closes, 1) << "the device is closed";
        // Freed while the write still hangs and before the gate opens, so the returning worker
        // meets pages without access if it still uses the recorder.
        rec.Destroy();
        disk.Release();
    }
    std::vector<unsigned char> b;
    // The file is finished after Stop has returned, so it is polled until its data size is filled
    // in. The length is checked first because U32 reads bytes 42 to 45.
    ASSERT_TRUE(WaitFor([&] { return (b = ReadBytes(path)).size() >= 46 && U32(b, 42) != 0; }, 30000));
    ExpectConsistentWav(b, 8192);
    EXPECT_EQ(WavSamples(b), [&] {
        std::vector<short> both(block);
        both.insert(both.end(), block.begin(), block.end());
        return both;
    }());
    EXPECT_TRUE(log.Texts().empty());
}

// A file read that hangs: Stop returns within the worker's bound, the player can be freed at once,
// and the read, when it comes back, lets the file go without touching the freed player.
TEST(WaveOnAStuckDisk, ThePlayersStopReturnsWithinItsBoundAndTheLateReadLetsTheFileGo)
{
    CReportLog log;
    CFakeWaveDevice dev;
    CHostWindow host;
    const std::wstring path = OutFolder() + L"stuck-play-" + std::to_wstring(GetCurrentProcessId()) + L".wav";
    // 176400 bytes of sound, far more than the eight blocks of 4096 queued at the start, so a
    // finished block makes the worker read again.
    ASSERT_TRUE(WriteBytes(path, MakeWav(TestSignal(44100, 1000, 1000))));
    CGuardedObject<CWavePlay> player;
    player->SetApi(&dev.Api());
    player->Init(0, 4096);
    player->SetNotifyWindow(host.Hwnd());
    ASSERT_TRUE(player->Play(path.c_str()));
    {
        CStuckDisk disk(dev);
        // The worker refills the finished block from the file, and that read is the call caught at
        // the gate.
        ASSERT_TRUE(dev.FinishPlayback());
        ASSERT_TRUE(disk.Holding());
        const ULONGLONG took = TimedStop(player);
        EXPECT_LT(took, kStopBoundMs);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(dev.closes, 1) << "the device is closed";
        player.Destroy();
        disk.Release();
    }
    // Nobody holds the file any more once it can be opened for writing alone.
    EXPECT_TRUE(WaitFor([&] {
        // Share mode 0 makes the open fail as long as another handle to the file is open.
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    }, 30000));
    // Notices are counted only when the window's messages are dispatched; without this an end
    // posted by the late read would go unseen.
    uitest::PumpPending();
    EXPECT_EQ(host.ended, 0);
    EXPECT_TRUE(log.Texts().empty());
}

// Wires a player to the fake device. Init and the notify window are left to Play, so the parsing
// test works on a player without them. The player is declared last and so destroyed before what it
// uses.
class PlayerOnFakeDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player.SetApi(&dev.Api());
        host.player = &player;
    }
    void TearDown() override { player.Stop(); }
    std::wstring File(const char* name, const std::vector<unsigned char>& bytes)
    {
        const std::wstring p = OutFolder() + L"fake-play-" + std::wstring(name, name + strlen(name)) + L".wav";
        EXPECT_TRUE(WriteBytes(p, bytes));
        return p;
    }
    bool Play(const std::wstring& p)
    {
        player.Init(0, 4096);
        player.SetNotifyWindow(host.Hwnd());
        return player.Play(p.c_str());
    }
    // Plays back every queued block until the device holds none.
    void PlayAll()
    {
        // Each finished block may bring another one into the queue, so the loop waits for a block
        // or for the end notice. After the end nothing is left to finish, and FinishPlayback ends
        // the loop.
        while (uitest::WaitFor([&] { return dev.Queued() > 0 || host.ended > 0; }) && dev.FinishPlayback()) {
        }
    }

    CReportLog log;
    CFakeWaveDevice dev;
    CHostWindow host;
    CWavePlay player;
};

TEST_F(PlayerOnFakeDevice, ParsesTheFormatAndFindsTheData)
{
    const std::vector<short> sound = TestSignal(100, 1000, 1000);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const wchar_t* refusal;   // nullptr: parsed
        LONG offset;
    } cases[] = {
        {"recorder", MakeWav(sound), nullptr, 46},
        {"no-fmt", MakeWav(sound, false, true), L"Info: Can't find the fmt chunk", 0},
        {"no-data", MakeWav(sound, true, false), L"Info: Cannot find data chunk", 0},
        {"fmt-over-18", MakeWav(sound, true, true, 22), L"Info: Read format chunk failed", 0},
        {"not-riff", std::vector<unsigned char>(64, 'x'), L"Info: It is not a wave format file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const BOOL parsed = player.ParseWaveFile(File(c.name, c.bytes).c_str());
        if (!c.refusal) {
            EXPECT_TRUE(parsed);
            EXPECT_EQ(player.GetDataOffset(), c.offset);
            EXPECT_EQ(player.GetDataSize(), sound.size() * 2);
            EXPECT_EQ(player.GetFormat().nSamplesPerSec, 44100u);
            EXPECT_EQ(player.GetFormat().nChannels, 2);
        } else {
            EXPECT_FALSE(parsed);
            // Compares the whole list, so a refusal must report exactly one text and stop at the
            // first problem.
            EXPECT_EQ(log.Texts(), std::vector<std::wstring>{c.refusal});
        }
        player.Stop();
    }
    log.Clear();
    EXPECT_FALSE(player.ParseWaveFile((OutFolder() + L"fake-play-missing.wav").c_str()));
    EXPECT_TRUE(log.Has(L"Info: Open the wav file failed"));
}

TEST_F(PlayerOnFakeDevice, AFailedPlayIsReportedAndAnswersFalse)
{
    EXPECT_FALSE(Play(File("bad", MakeWav({}, false, true))));
    // The first text comes from the parsing, the second from Play itself.
    EXPECT_EQ(log.Texts(), (std::vector<std::wstring>{L"Info: Can't find the fmt chunk", L"Error: Invalid wav file"}));
    EXPECT_FALSE(player.IsPlaying());
    log.Clear();
    // ParseWaveFile reports a missing file, as the test above shows, while Play answers false in
    // silence.
    EXPECT_FALSE(Play(OutFolder() + L"fake-play-missing.wav"));
    EXPECT_TRUE(log.Texts().empty()) << "no file: nothing to say";
}

TEST_F(PlayerOnFakeDevice, ARecordingShorterThanOneBlockPlaysOneBlockThenEnds)
{
    ASSERT_TRUE(Play(File("short", MakeWav(TestSignal(250, 1000, 1000)))));
    // 250 frames are 1000 bytes, less than the 4096 asked for, so the block shrinks to the sound.
    EXPECT_EQ(player.GetBlockSize(), 1000);
    EXPECT_EQ(dev.writtenLengths, std::vector<DWORD>{1000});
    EXPECT_EQ(host.ended, 0);
    PlayAll();
    ASSERT_TRUE(uitest::WaitFor([&] { return host.ended > 0; }));
    // Pumps once more so that a second end notice, if one was posted, would show in the count.
    uitest::PumpPending();
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(dev.writtenLengths.size(), 1u);
}

TEST_F(PlayerOnFakeDevice, TheLastBlockIsShortenedToTheBytesLeft)
{
    // 9 * 4096 + 100 = 36964 bytes or 9241 frames. Eight full blocks are queued at the start; the
    // ninth and the rest of 100 bytes follow as blocks finish, which gives the two level notices
    // below.
    const int frames = (9 * 4096 + 100) / 4;
    ASSERT_TRUE(Play(File("long", MakeWav(TestSignal(frames, 1000, 1000)))));
    EXPECT_EQ(dev.writtenLengths, std::vector<DWORD>(8, 4096));
    PlayAll();
    ASSERT_TRUE(uitest::WaitFor([&] { return host.ended > 0; }));
    std::vector<DWORD> expected(9, 4096);
    expected.push_back(100);
    EXPECT_EQ(dev.writtenLengths, expected);
    EXPECT_EQ(host.levels.size(), 2u) << "levels of each block queued again";
    player.Stop();
    EXPECT_EQ(dev.closes, 1);
}

TEST_F(PlayerOnFakeDevice, StopDuringPlaybackSendsNoEnd)
{
    ASSERT_TRUE(Play(File("stop", MakeWav(TestSignal(44100, 1000, 1000)))));
    ASSERT_TRUE(dev.FinishPlayback());
    // One level notice and a full queue show that the refill is over, so the stop does not meet it
    // halfway.
    ASSERT_TRUE(uitest::WaitFor([&] { return host.levels.size() == 1 && dev.Queued() == 8; }));
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(dev.resets, 1);
    // A round trip through the window's queue: an end posted before it would have arrived.
    PostMessageW(host.Hwnd(), WM_PLAYBACK_FAILED, 99, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return !host.failures.empty(); }));
    EXPECT_EQ(host.ended, 0);
}

TEST_F(PlayerOnFakeDevice, AnEmptyDataChunkEndsAtOnce)
{
    ASSERT_TRUE(Play(File("empty", MakeWav({}))));
    EXPECT_TRUE(dev.writtenLengths.empty());
    // The end arrives though no block was written or finished, so it cannot depend on the device's
    // callbacks.
    ASSERT_TRUE(uitest::WaitFor([&] { return host.ended == 1; }));
}

}  // namespace
