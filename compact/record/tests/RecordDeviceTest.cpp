// The recorder on a real waveIn device: Wine's PulseAudio driver with the microphone sink's
// monitor as the default source, fed a known signal with pacat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RecordTestSupport.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

using namespace rectest;

namespace {

const int kRate = 44100;

TEST(RecordDevice, TenSecondsOfTheKnownSignalMakeAValidWavWithItsLevel)
{
    ASSERT_GE(waveInGetNumDevs(), 1u) << "no wave device: is the test run by with-pulse.sh?";
    CReportLog log;
    CHostWindow host(true);
    CWaveRecord rec;
    host.recorder = &rec;
    const std::vector<short> signal = TestSignal(14 * kRate, 9000, 2500);
    ASSERT_TRUE(FeedMicrophone(signal, L"record-feed.raw"));
    // The signal is there once the captured levels show it.
    rec.Init(0, 4096);
    rec.SetNotifyWindow(host.Hwnd());
    ASSERT_TRUE(rec.Start(16));
    ASSERT_TRUE(uitest::WaitFor([&] { return !host.levels.empty() && host.levels.back().first > 3000; }, 30000));

    const std::wstring path = OutFolder() + L"record-device.wav";
    ASSERT_TRUE(rec.CreateWaveFile(path.c_str()));
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(uitest::WaitFor([&] { return GetTickCount64() - start >= 5000; }, 20000));
    host.clock = L"00:00:05";
    InvalidateRect(host.Hwnd(), nullptr, FALSE);
    uitest::PumpPending();
    uitest::SaveScreenshot(host.Hwnd(), L"RecordHost-recording");
    ASSERT_TRUE(uitest::WaitFor([&] { return GetTickCount64() - start >= 10000; }, 20000));
    const DWORD written = rec.GetDataBytes();
    const ULONGLONG elapsed = GetTickCount64() - start;
    rec.Stop();
    EXPECT_TRUE(log.Texts().empty());

    const auto file = ReadBytes(path);
    ASSERT_GE(file.size(), 46u);
    const uint32_t dataSize = file[42] | (file[43] << 8) | (file[44] << 16) | (static_cast<uint32_t>(file[45]) << 24);
    EXPECT_EQ(dataSize, file.size() - 46) << "the data size written at Stop";
    EXPECT_GE(dataSize, written);
    // Ten seconds of sound, give or take one buffer (and the time the stop itself took).
    const double expected = elapsed / 1000.0 * 176400;
    std::printf("recorded %u bytes in %llu ms (%.0f expected)\n", dataSize, elapsed, expected);
    EXPECT_NEAR(static_cast<double>(dataSize), expected, 4096 + 176400 * 0.05);

    const std::vector<short> recorded = WavSamples(file);
    const auto in = Levels(signal, kRate, 8 * kRate);
    const auto out = Levels(recorded, kRate, 8 * kRate);
    EXPECT_NEAR(20 * std::log10(static_cast<double>(out.first) / in.first), 0.0, 1.0) << "left level";
    EXPECT_NEAR(20 * std::log10(static_cast<double>(out.second) / in.second), 0.0, 1.0) << "right level";
    EXPECT_GE(FindRun(signal, recorded, 2 * kRate, 4410, 2), 0) << "a stretch of the signal comes through unchanged";
}

}  // namespace
