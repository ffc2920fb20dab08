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
                          "' --raw --format=s16le --rate=44100 --channels=2 -d qx47out.monitor > '" + UnixPath(raw) +
                          "'; touch '" + UnixPath(done) + "'"));
    // The capture runs once silence arrives from the monitor.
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
    // One second of the recording, sample for sample. The monitor of a null sink repeats a few
    // milliseconds now and then (the daemon rewinds it), so one of three starts must match.
    long at = -1;
    for (size_t start : {88200u, 66150u, 110250u})
        if ((at = FindRun(captured, sound, start, 44100, 2)) >= 0)
            break;
    EXPECT_GE(at, 0) << "captured " << captured.size() / 2 << " frames";
}

}  // namespace
