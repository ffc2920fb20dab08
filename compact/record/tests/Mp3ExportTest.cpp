// The MP3 export: the library's configuration record, the chunk loop against a fake encoder, the
// refusals, and a real export with "lame_enc.dll" decoded by the build machine's mpg123.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RecordTestSupport.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

using namespace rectest;

namespace {

// The record is read as raw bytes at fixed offsets, so a changed packing or a shifted field fails
// even where the member names still compile. The 22 listed fields cover bytes 0 to 87; the loop
// after them wants zeros in the rest.
TEST(Mp3Config, IsTheLibrarysLameLayoutByteForByte)
{
    const BE_CONFIG cfg = CMp3Export::MakeConfig();
    static_assert(sizeof cfg == 331, "packed LAME layout");
    unsigned char b[331];
    std::memcpy(b, &cfg, sizeof b);
    const struct { size_t at; uint32_t value; } fields[] = {
        {0, 256}, {4, 1}, {8, 331}, {12, 44100}, {16, 0}, {20, 0}, {24, 128}, {28, 320}, {32, 2}, {36, 1},
        {40, 0}, {44, 0}, {48, 0}, {52, 0}, {56, 0}, {60, 1}, {64, 0}, {68, 0}, {72, 0}, {76, 0}, {80, 0}, {84, 1},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(testing::Message() << "offset " << f.at);
        uint32_t v;
        std::memcpy(&v, b + f.at, 4);
        EXPECT_EQ(v, f.value);
    }
    for (size_t i = 88; i < sizeof b; ++i)
        ASSERT_EQ(b[i], 0) << "offset " << i;
}

TEST(Mp3Export, RefusalsHaveTheirTexts)
{
    EXPECT_EQ(CMp3Export::CheckRecording(L""), CMp3Export::CHECK_NO_RECORDING);
    EXPECT_EQ(CMp3Export::CheckRecording(nullptr), CMp3Export::CHECK_NO_RECORDING);
    EXPECT_STREQ(CMp3Export::CheckText(CMp3Export::CHECK_NO_RECORDING), L"请先进行录音");
    EXPECT_EQ(CMp3Export::CheckLibrary(ProgramFolder().c_str()), CMp3Export::CHECK_OK);
    // Nothing is put into this folder. If it is left from an earlier run, creating it fails
    // without harm.
    const std::wstring empty = OutFolder() + L"no-lame";
    CreateDirectoryW(empty.c_str(), nullptr);
    EXPECT_EQ(CMp3Export::CheckLibrary(empty.c_str()), CMp3Export::CHECK_NO_LIBRARY);
    EXPECT_STREQ(CMp3Export::CheckText(CMp3Export::CHECK_NO_LIBRARY), L"MP3编码库文件丢失，无法进行MP3编码！");
    // The folder's closing backslash must not be doubled.
    EXPECT_EQ(CMp3Export::LibraryPath(L"C:\\prog\\"), CString(L"C:\\prog\\lame_enc.dll"));
    EXPECT_EQ(CMp3Export::ProgressText(42), CString(L"正在保存录音( 42% )"));
    EXPECT_EQ(CMp3Export::ProgressText(CMp3Export::kProgressCleared), CString(L" "));
}

// An encoder that "encodes" by copying its input, so the output shows what it was given and in
// which order; it ends the stream with four marker bytes.
struct FakeEncoder
{
    // Counted in single shorts with both channels together, so 1000 samples are 500 stereo frames.
    static inline DWORD chunkSamples = 1000;
    static inline int inits = 0, closes = 0, encodes = 0;
    static inline bool failEncode = false;
    // The output size of two bytes per sample is just what Encode's copy needs for a full chunk.
    // The stream handle is a mere non-null value that the other functions ignore.
    static BE_ERR Init(BE_CONFIG* cfg, DWORD* samples, DWORD* bytes, HBE_STREAM* s)
    {
        ++inits;
        EXPECT_EQ(cfg->format.LHV1.dwBitrate, 128u);
        *samples = chunkSamples;
        *bytes = chunkSamples * 2;
        *s = reinterpret_cast<HBE_STREAM>(1);
        return BE_ERR_SUCCESSFUL;
    }
    // A failing call still copies its input and reports the size, so the export has to go by the
    // error code and not by the byte count.
    static BE_ERR Encode(HBE_STREAM, DWORD n, SHORT* pcm, BYTE* out, DWORD* produced)
    {
        ++encodes;
        std::memcpy(out, pcm, n * 2);
        *produced = n * 2;
        return failEncode ? BE_ERR_INVALID_FORMAT : BE_ERR_SUCCESSFUL;
    }
    static BE_ERR Deinit(HBE_STREAM, BYTE* out, DWORD* produced)
    {
        std::memcpy(out, "END!", 4);
        *produced = 4;
        return BE_ERR_SUCCESSFUL;
    }
    static BE_ERR Close(HBE_STREAM)
    {
        ++closes;
        return BE_ERR_SUCCESSFUL;
    }
    // The counters are static and outlive each test, so the fixture calls this before every one.
    // The chunk size is left alone; a test that changes it must put it back.
    static void Reset()
    {
        inits = closes = encodes = 0;
        failEncode = false;
    }
    static const SLameApi api;
};
const SLameApi FakeEncoder::api = {&FakeEncoder::Init, &FakeEncoder::Encode, &FakeEncoder::Deinit, &FakeEncoder::Close,
                                   nullptr, nullptr};

class Mp3ExportFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEncoder::Reset();
        exporter.SetEncoder(&FakeEncoder::api);
        exporter.SetFinishPause(0);
    }
    // Runs one whole export and answers its result: 1 for a complete file, 0 for an incomplete
    // one. Begin only starts the work; the end shows when host.mp3Done is no longer negative. That
    // value is not put back here, so call this once per test. The library path can stay empty
    // because SetUp has handed over the fake encoder.
    int Export(const std::vector<unsigned char>& wav, const wchar_t* name)
    {
        wavPath = OutFolder() + L"mp3fake-" + name + L".wav";
        mp3Path = OutFolder() + L"mp3fake-" + name + L".mp3";
        EXPECT_TRUE(WriteBytes(wavPath, wav));
        EXPECT_TRUE(exporter.Begin(host.Hwnd(), wavPath.c_str(), mp3Path.c_str(), L""));
        EXPECT_TRUE(uitest::WaitFor([&] { return host.mp3Done >= 0; }));
        return host.mp3Done;
    }
    // Declared before the exporter so that it is destroyed after it: the window is still there
    // while the exporter goes down.
    CHostWindow host;
    CMp3Export exporter;
    std::wstring wavPath, mp3Path;
};

// Without samples there is nothing to encode, yet the stream is still ended and closed, and the
// status text is still cleared.
TEST_F(Mp3ExportFake, AnEmptyRecordingGivesOnlyTheClosingBytes)
{
    EXPECT_EQ(Export(MakeWav({}), L"empty"), 1);
    const auto mp3 = ReadBytes(mp3Path);
    EXPECT_EQ(std::string(mp3.begin(), mp3.end()), "END!");
    EXPECT_EQ(FakeEncoder::encodes, 0);
    EXPECT_EQ(FakeEncoder::closes, 1);
    EXPECT_EQ(host.statusTexts, std::vector<std::wstring>{L" "});
}

TEST_F(Mp3ExportFake, ChunksGoInOrderFromTheFirstSampleAndTheWholePercentageIsShownOnce)
{
    const std::vector<short> sound = TestSignal(10000, 5000, 1000);   // 20000 samples: 20 chunks
    EXPECT_EQ(Export(MakeWav(sound), L"chunks"), 1);
    auto mp3 = ReadBytes(mp3Path);
    // 20000 samples of two bytes and the four marker bytes: 40004 bytes.
    ASSERT_EQ(mp3.size(), sound.size() * 2 + 4);
    EXPECT_EQ(std::string(mp3.end() - 4, mp3.end()), "END!");
    mp3.resize(mp3.size() - 4);
    EXPECT_EQ(std::memcmp(mp3.data(), sound.data(), mp3.size()), 0) << "left first, first sample first";
    EXPECT_EQ(FakeEncoder::encodes, 20);
    std::vector<std::wstring> expected;
    // Each of the 20 chunks is 5 percent, so the texts run 5, 10 and so on to 100, and the
    // clearing text comes last: 21 in all.
    for (int p = 5; p <= 100; p += 5)
        expected.push_back(L"正在保存录音( " + std::to_wstring(p) + L"% )");
    expected.push_back(L" ");
    EXPECT_EQ(host.statusTexts, expected);
}

// 5000 stereo frames would make 10 chunks. The first failure stops the loop, so one call is
// counted, and the stream is closed all the same.
TEST_F(Mp3ExportFake, AnEncoderFailureEndsTheExportAsIncomplete)
{
    FakeEncoder::failEncode = true;
    EXPECT_EQ(Export(MakeWav(TestSignal(5000, 100, 100)), L"fail"), 0);
    EXPECT_EQ(FakeEncoder::encodes, 1);
    EXPECT_EQ(FakeEncoder::closes, 1);
}

// Begin still succeeds; the failure arrives as the result. No encoder stream has been opened by
// then, so the recording has to be opened first.
TEST_F(Mp3ExportFake, AnUnreadableRecordingEndsTheExportAsIncomplete)
{
    wavPath = OutFolder() + L"mp3fake-missing.wav";
    DeleteFileW(wavPath.c_str());
    ASSERT_TRUE(exporter.Begin(host.Hwnd(), wavPath.c_str(), (OutFolder() + L"mp3fake-missing.mp3").c_str(), L""));
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done >= 0; }));
    EXPECT_EQ(host.mp3Done, 0);
    EXPECT_EQ(FakeEncoder::inits, 0);
}

TEST_F(Mp3ExportFake, AMissingLibraryEndsTheExportAsIncomplete)
{
    // Takes the fake away again, so that the library path given to Begin counts.
    exporter.SetEncoder(nullptr);
    wavPath = OutFolder() + L"mp3fake-nolib.wav";
    ASSERT_TRUE(WriteBytes(wavPath, MakeWav(TestSignal(100, 1, 1))));
    ASSERT_TRUE(exporter.Begin(host.Hwnd(), wavPath.c_str(), (OutFolder() + L"mp3fake-nolib.mp3").c_str(),
                               (OutFolder() + L"no-lame\\lame_enc.dll").c_str()));
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done >= 0; }));
    EXPECT_EQ(host.mp3Done, 0);
}

// MPEG-1 Layer III frame headers of a constant 128 kbit/s stereo stream at 44100 Hz, no CRC,
// original bit set: answers the number of frames, or -1 at the first byte that is no such frame.
long CountCbrFrames(const std::vector<unsigned char>& b, std::string& why)
{
    // Walks from header to header by the computed frame length, so one wrong length makes the next
    // header check fail. Data in front of the first frame, such as a tag, is refused at byte 0.
    // Empty input gives 0 and no reason, which is why the caller asks for more than 0.
    long frames = 0;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        const uint32_t h = (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
        const struct { const char* what; uint32_t mask, value; } fields[] = {
            {"sync, MPEG-1, Layer III, no CRC", 0xFFFF0000u, 0xFFFB0000u},
            {"128 kbit/s", 0x0000F000u, 0x00009000u},
            {"44100 Hz", 0x00000C00u, 0x00000000u},
            {"private bit clear", 0x00000100u, 0},
            {"stereo", 0x000000C0u, 0x00000000u},
            {"no copyright, original", 0x0000000Cu, 0x00000004u},
            {"no emphasis", 0x00000003u, 0},
        };
        for (const auto& f : fields)
            if ((h & f.mask) != f.value) {
                why = std::string(f.what) + " at byte " + std::to_string(at);
                return -1;
            }
        // 144 * 128000 / 44100 is 417 in whole numbers; the padding bit, bit 9 of the header,
        // makes it 418.
        at += 144 * 128000 / 44100 + ((h >> 9) & 1);
        ++frames;
    }
    // The position ends past the size when the last frame is short, and before it when one to
    // three stray bytes remain. Both count as failure.
    if (at != b.size())
        why = "a frame cut short at the end";
    return at == b.size() ? frames : -1;
}

// For amplitudes, hence the factor 20: a ratio of 1.12 is about 1 dB, the tolerance used below.
double Db(double a, double b)
{
    return 20 * std::log10(a / b);
}

TEST(Mp3ExportReal, TenSecondsEncodeAndDecodeToTenSecondsWithLevelAndChannels)
{
    CHostWindow host(true);
    const std::vector<short> sound = TestSignal(441000, 9000, 2500);
    const std::wstring wav = OutFolder() + L"mp3real.wav";
    const std::wstring mp3 = OutFolder() + L"QX47Cpl-record.mp3";
    ASSERT_TRUE(WriteBytes(wav, MakeWav(sound)));
    CMp3Export exporter;
    ASSERT_TRUE(exporter.Begin(host.Hwnd(), wav.c_str(), mp3.c_str(), CMp3Export::LibraryPath(ProgramFolder().c_str())));
    // Waits for a percentage so that the picture shows the export under way; the clock text set
    // next is there for the picture too.
    ASSERT_TRUE(uitest::WaitFor([&] { return host.status.find(L"%") != std::wstring::npos; }, 60000));
    host.clock = L"00:00:10";
    InvalidateRect(host.Hwnd(), nullptr, FALSE);
    uitest::PumpPending();
    uitest::SaveScreenshot(host.Hwnd(), L"RecordHost-mp3");
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done >= 0; }, 120000));
    ASSERT_EQ(host.mp3Done, 1);
    EXPECT_EQ(host.statusTexts.back(), L" ");

    const auto bytes = ReadBytes(mp3);
    std::string why;
    const long frames = CountCbrFrames(bytes, why);
    ASSERT_GT(frames, 0) << why;
    // 441000 / 1152 is 382.8 frames. The tolerance of two frames accepts 381 to 384, which leaves
    // room for the encoder's padding.
    EXPECT_NEAR(frames * 1152.0, 441000.0, 2 * 1152.0);

    const std::vector<short> decoded = DecodeMp3(mp3);
    ASSERT_FALSE(decoded.empty()) << "mpg123 decoded nothing";
    EXPECT_NEAR(decoded.size() / 2.0, 441000.0, 2 * 1152.0) << "decoded length";
    // MP3 is lossy and shifts the sound a little, so levels are compared instead of samples, from
    // one second in.
    const auto in = Levels(sound, 44100, 8 * 44100);
    const auto out = Levels(decoded, 44100, 8 * 44100);
    EXPECT_NEAR(Db(out.first, in.first), 0.0, 1.0) << "left level";
    EXPECT_NEAR(Db(out.second, in.second), 0.0, 1.0) << "right level";
    // The source ratio is 9000 to 2500, or 3.6, so swapped or mixed channels fall below 3.
    EXPECT_GT(out.first, 3 * out.second) << "the loud channel stays on the left";
}

}  // namespace
