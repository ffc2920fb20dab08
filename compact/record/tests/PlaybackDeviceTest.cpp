// The player on a real waveOut device: Wine's PulseAudio driver with the output sink as the
// default; what it plays is captured from the sink's monitor with parec.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordTestSupport.h"
#include "uitest/MessagePump.h"

using namespace rectest;

namespace {

TEST(PlaybackDevice, PlayingARecordingMovesTheMetersAndPlaysItsSamples)
{
    ASSERT_GE(waveOutGetNumDevs(), 1u) << "no wave device: is the test run by with-pulse.sh?";
    CReportLog log;
    CHostWindow host;
    CWavePlay player;
    host.player = &player;
    const std::vector<short> sound = TestSignal(4 * 44100, 7000, 3000);
    const std::wstring wav = OutFolder() + L"playback-device.wav";
    ASSERT_TRUE(WriteBytes(wav, MakeWav(sound)));

    const std::wstring raw = OutFolder() + L"playback-capture.raw";
    const std::wstring done = OutFolder() + L"playback-capture.done";
    DeleteFileW(raw.c_str());
    DeleteFileW(done.c_str());
    ASSERT_TRUE(StartUnix("timeout 12 '" + UnixPath(QX47_TEST_PAREC) +
                          "' --raw --latency-msec=20 --format=s16le --rate=44100 --channels=2 -d qx47out.monitor > '" + UnixPath(raw) +
                          "'; touch '" + UnixPath(done) + "'"));
    // The capture runs once silence arrives from the monitor. A short latency keeps the daemon
    // from rewinding the monitor under the capture, which repeats or drops what it captured.
    ASSERT_TRUE(uitest::WaitFor([&] { return ReadBytes(raw).size() > 4096; }, 30000));

    player.Init(0, 4096);
    player.SetNotifyWindow(host.Hwnd());
    ASSERT_TRUE(player.Play(wav.c_str()));
    ASSERT_TRUE(uitest::WaitFor([&] { return host.ended > 0; }, 30000));
    player.Stop();
    EXPECT_TRUE(log.Texts().empty());
    ASSERT_GT(host.levels.size(), 100u);
    const auto loudest = std::max_element(host.levels.begin(), host.levels.end());
    EXPECT_GT(loudest->first, 3000) << "the meters moved";

    ASSERT_TRUE(uitest::WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000));
    const auto bytes = ReadBytes(raw);
    std::vector<short> captured(bytes.size() / 2);
    memcpy(captured.data(), bytes.data(), captured.size() * 2);
    // Half a second of the recording, sample for sample, from any quarter second of the first
    // three and a half; and of its 100 ms pieces from 0.5 s to 3.5 s, most. A loaded machine
    // starves the device now and then, which fills the gap with silence: four of thirty pieces
    // were seen lost, and on a busy two-core machine no whole second came through unbroken.
    long at = -1;
    for (size_t start = 11025; start + 22050 <= 7 * 22050 && at < 0; start += 11025)
        at = FindRun(captured, sound, start, 22050, 2);
    EXPECT_GE(at, 0) << "no half second of the recording in " << captured.size() / 2 << " captured frames";
    int pieces = 0;
    const int found = FoundPieces(captured, sound, 22050, 7 * 22050, 4410, 2, pieces);
    EXPECT_GE(found * 4, pieces * 3) << found << " of " << pieces << " pieces";
}

}  // namespace
