// The main dialog's recording commands on a fake wave device, with a view that records what the
// dialog would show: the record command and its two-hour clock, playback, and the MP3 export
// whose failure keeps the recording.
#include <gtest/gtest.h>

#include <map>

#include <Language.h>

#include "FakeWaveDevice.h"
#include "RecordTestSupport.h"
#include "StuckDisk.h"
#include "testsupport/WaitFor.h"
#include "uitest/MessagePump.h"

using namespace rectest;

namespace {

class CTestView : public IRecordView
{
public:
    explicit CTestView(HWND hNotify) : m_hNotify(hNotify) {}
    HWND NotifyWindow() override { return m_hNotify; }
    void ShowMessage(LPCWSTR text) override { messages.push_back(text); }
    void SetButtonText(UINT id, LPCWSTR text) override { buttonText[id] = text; }
    void EnableButton(UINT id, BOOL enable) override { enabled[id] = enable != FALSE; }
    void SetClockText(LPCWSTR text) override { clock = text; }
    void SetStatusText(LPCWSTR text) override { status.push_back(text); }
    void SetMeters(int left, int right) override { meters = {left, right}; }
    void StartClock() override { clockRunning = true; }
    void StopClock() override { clockRunning = false; }
    bool AskMp3Path(CString& path) override
    {
        ++saveDialogs;
        path = mp3Path.c_str();
        return !mp3Path.empty();
    }
    // The four record buttons (enabled until told otherwise).
    bool AllEnabled(bool value) const
    {
        for (UINT id : {ID_RECORD, ID_PLAYBACK, ID_MP3, ID_RECORD_SETTINGS})
            if ((enabled.count(id) == 0 ? true : enabled.at(id)) != value)
                return false;
        return true;
    }

    std::vector<std::wstring> messages, status;
    std::map<UINT, std::wstring> buttonText;
    std::map<UINT, bool> enabled;
    std::wstring clock;
    std::pair<int, int> meters{-1, -1};
    bool clockRunning = false;
    int saveDialogs = 0;
    std::wstring mp3Path;   // empty: the user cancels the save dialog

private:
    HWND m_hNotify;
};

// An encoder that copies its input, or fails on the first chunk.
struct CopyEncoder
{
    static inline bool fail = false;
    static BE_ERR Init(BE_CONFIG*, DWORD* samples, DWORD* bytes, HBE_STREAM* s)
    {
        *samples = 4608;
        *bytes = 4608 * 2;
        *s = reinterpret_cast<HBE_STREAM>(1);
        return BE_ERR_SUCCESSFUL;
    }
    static BE_ERR Encode(HBE_STREAM, DWORD n, SHORT* pcm, BYTE* out, DWORD* produced)
    {
        memcpy(out, pcm, n * 2);
        *produced = n * 2;
        return fail ? BE_ERR_INVALID_FORMAT : BE_ERR_SUCCESSFUL;
    }
    static BE_ERR Deinit(HBE_STREAM, BYTE*, DWORD* produced)
    {
        *produced = 0;
        return BE_ERR_SUCCESSFUL;
    }
    static BE_ERR Close(HBE_STREAM) { return BE_ERR_SUCCESSFUL; }
};
const SLameApi kCopyEncoder = {&CopyEncoder::Init, &CopyEncoder::Encode, &CopyEncoder::Deinit, &CopyEncoder::Close,
                               nullptr, nullptr};

class RecordCommands : public ::testing::Test
{
protected:
    RecordCommands() : view(host.Hwnd()), commands(view)
    {
        commands.SetApi(&dev.Api());
        commands.SetProgramFolder(ProgramFolder().c_str());
        commands.Exporter().SetEncoder(&kCopyEncoder);
        commands.Exporter().SetFinishPause(0);
        host.commands = &commands;
        CopyEncoder::fail = false;
    }
    ~RecordCommands() override { host.commands = nullptr; }

    // Records one buffer of sound and stops.
    void RecordOneBuffer()
    {
        commands.OnRecordCommand();
        ASSERT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDING);
        ASSERT_TRUE(dev.FinishCapture(TestSignal(1024, 5000, 5000)));
        ASSERT_TRUE(uitest::WaitFor([&] { return view.meters.first > 0; }));
        commands.OnRecordCommand();
        ASSERT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    }

    CReportLog log;
    CFakeWaveDevice dev;
    CHostWindow host;
    CTestView view;
    CRecordCommands commands;
};

TEST_F(RecordCommands, WithoutDevicesOrARecordingNothingStarts)
{
    dev.inDevices = dev.outDevices = 0;
    commands.OnRecordCommand();
    commands.OnPlaybackCommand();
    dev.outDevices = 1;
    commands.OnPlaybackCommand();
    commands.OnExportCommand();
    EXPECT_EQ(view.messages, (std::vector<std::wstring>{L"没有发现可录音的设备！", L"无效的播放设备！", L"请先进行录音！",
                                                        L"请先进行录音"}));
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_NONE);
    EXPECT_EQ(dev.opens, 0);
    EXPECT_EQ(view.saveDialogs, 0);
    EXPECT_FALSE(commands.ExitNeedsConfirmation());
}

TEST_F(RecordCommands, TheClockStopsTheRecordingAtTwoHoursAndKeepsTheFile)
{
    commands.SetSettings(7, 0, 4096);   // an index the system does not know: device 0
    commands.OnRecordCommand();
    ASSERT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDING);
    EXPECT_EQ(dev.lastDevice, 0u);
    EXPECT_EQ(view.buttonText[IRecordView::ID_RECORD], L"停止录音");
    EXPECT_FALSE(view.enabled[IRecordView::ID_PLAYBACK] || view.enabled[IRecordView::ID_MP3] ||
                 view.enabled[IRecordView::ID_RECORD_SETTINGS]);
    EXPECT_EQ(view.clock, L"00:00:00");
    EXPECT_TRUE(view.clockRunning);
    EXPECT_TRUE(commands.ExitNeedsConfirmation());
    // Playback and export wait for the recording (their buttons are disabled meanwhile).
    commands.OnPlaybackCommand();
    commands.OnExportCommand();
    EXPECT_FALSE(commands.IsPlaying());
    EXPECT_EQ(view.saveDialogs, 0);
    ASSERT_TRUE(dev.FinishCapture(TestSignal(1024, 20000, 20000)));
    ASSERT_TRUE(uitest::WaitFor([&] { return view.meters.first > 0; }));
    EXPECT_EQ(view.meters.first, CRecordCommands::kMeterMax) << "levels are clamped to the meters' range";

    for (int s = 1; s < CRecordCommands::kMaxSeconds; ++s)
        commands.OnClockTick();
    EXPECT_EQ(view.clock, L"01:59:59");
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDING);
    EXPECT_TRUE(view.messages.empty());
    commands.OnClockTick();
    EXPECT_EQ(view.clock, L"02:00:00");
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    EXPECT_EQ(view.messages, std::vector<std::wstring>{L"录音已经停止（不可超过2小时）！"});
    EXPECT_FALSE(view.clockRunning);
    EXPECT_EQ(view.buttonText[IRecordView::ID_RECORD], L"开始录音");
    EXPECT_TRUE(view.AllEnabled(true));
    const auto file = ReadBytes(commands.GetRecordPath().GetString());
    ASSERT_EQ(file.size(), 46u + 4096);
    EXPECT_TRUE(commands.ExitNeedsConfirmation()) << "recorded and not saved";
}

TEST_F(RecordCommands, AFailedWriteLeavesARecordedStateWithTheMessage)
{
    commands.OnRecordCommand();
    dev.fileWriteLimit = 0;
    ASSERT_TRUE(dev.FinishCapture(TestSignal(1024, 100, 100)));
    ASSERT_TRUE(uitest::WaitFor([&] { return commands.GetState() == CRecordCommands::STATE_RECORDED; }));
    EXPECT_TRUE(log.Has(L"Error: Write to file failed"));
    EXPECT_TRUE(view.AllEnabled(true));
    EXPECT_EQ(ReadBytes(commands.GetRecordPath().GetString()).size(), 46u);
}

TEST_F(RecordCommands, PlaybackEndsByItselfAndAFailedPlayLeavesThePlaybackState)
{
    RecordOneBuffer();
    commands.OnPlaybackCommand();
    EXPECT_TRUE(commands.IsPlaying());
    EXPECT_EQ(view.buttonText[IRecordView::ID_PLAYBACK], L"停止回放");
    EXPECT_FALSE(view.enabled[IRecordView::ID_RECORD]);
    ASSERT_TRUE(dev.FinishPlayback());
    ASSERT_TRUE(uitest::WaitFor([&] { return !commands.IsPlaying(); }));
    EXPECT_EQ(view.buttonText[IRecordView::ID_PLAYBACK], L"回放录音");
    EXPECT_TRUE(view.AllEnabled(true));

    // A recording spoilt on disk: the player says why and the dialog leaves its playback state.
    ASSERT_TRUE(WriteBytes(commands.GetRecordPath().GetString(), std::vector<unsigned char>(60, 'x')));
    commands.OnPlaybackCommand();
    EXPECT_FALSE(commands.IsPlaying());
    EXPECT_EQ(view.buttonText[IRecordView::ID_PLAYBACK], L"回放录音");
    EXPECT_TRUE(view.AllEnabled(true));
    EXPECT_TRUE(log.Has(L"Error: Invalid wav file"));
}

TEST_F(RecordCommands, OnlyACompleteMp3CountsAsSaved)
{
    RecordOneBuffer();
    const CString wav = commands.GetRecordPath();

    // Cancelled save dialog: nothing runs, nothing changes.
    commands.OnExportCommand();
    EXPECT_EQ(view.saveDialogs, 1);
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);

    // No library beside the program: its message, no file.
    view.mp3Path = OutFolder() + L"commands.mp3";
    DeleteFileW(view.mp3Path.c_str());
    const std::wstring empty = OutFolder() + L"no-lame";
    CreateDirectoryW(empty.c_str(), nullptr);
    commands.SetProgramFolder(empty.c_str());
    commands.OnExportCommand();
    EXPECT_EQ(view.messages, std::vector<std::wstring>{L"MP3编码库文件丢失，无法进行MP3编码！"});
    EXPECT_EQ(GetFileAttributesW(view.mp3Path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    commands.SetProgramFolder(ProgramFolder().c_str());

    // The encoder fails: back to recorded, the recording kept, exit still asks.
    CopyEncoder::fail = true;
    commands.OnExportCommand();
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_SAVING);
    EXPECT_TRUE(view.AllEnabled(false));
    EXPECT_TRUE(commands.ExitNeedsConfirmation());
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done == 0; }));
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    EXPECT_TRUE(view.AllEnabled(true));
    EXPECT_NE(GetFileAttributesW(wav), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(commands.ExitNeedsConfirmation());
    // Said, the status cleared, and no partial file under the chosen name.
    EXPECT_EQ(view.messages.back(), L"MP3文件保存失败！");
    ASSERT_FALSE(view.status.empty());
    EXPECT_EQ(view.status.back(), L" ");
    EXPECT_EQ(GetFileAttributesW(view.mp3Path.c_str()), INVALID_FILE_ATTRIBUTES);

    // A complete export: saved, with the progress shown on the way.
    CopyEncoder::fail = false;
    host.mp3Done = -1;
    view.status.clear();
    commands.OnExportCommand();
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done == 1; }));
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_SAVED);
    EXPECT_EQ(view.status, (std::vector<std::wstring>{L"正在保存录音( 100% )", L" "}));
    EXPECT_FALSE(commands.ExitNeedsConfirmation());
    EXPECT_EQ(ReadBytes(view.mp3Path).size(), 4096u);

    commands.Close();
    EXPECT_EQ(GetFileAttributesW(wav), INVALID_FILE_ATTRIBUTES) << "the temporary recording goes with the dialog";
}

// A recording stopped while the disk does not answer (the write of its block hangs): the stop
// comes back within its bound and tells the user that the file is still being written; playback,
// the MP3 export and a new recording say the same and leave the file alone. Once the disk answers
// the file is finished, and the next recording works.
TEST_F(RecordCommands, AStopOnAStuckDiskTellsTheUserAndTheNextRecordingWorksOnceTheDiskAnswers)
{
    const std::wstring held(Text(567));
    ASSERT_FALSE(held.empty());
    const std::vector<short> first = TestSignal(1024, 3000, 3000), second = TestSignal(1024, 6000, 2000);
    commands.OnRecordCommand();
    ASSERT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDING);
    const std::wstring path = commands.GetRecordPath().GetString();
    {
        CStuckDisk disk(dev);
        ASSERT_TRUE(dev.FinishCapture(first));
        ASSERT_TRUE(disk.Holding());
        const ULONGLONG ullStart = GetTickCount64();
        commands.OnRecordCommand();
        EXPECT_LT(GetTickCount64() - ullStart, CStuckDisk::kStopBoundMs);
        EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
        EXPECT_EQ(view.messages, std::vector<std::wstring>{held});
        const int nOpens = dev.opens;
        view.mp3Path = OutFolder() + L"commands-held.mp3";
        commands.OnPlaybackCommand();
        commands.OnExportCommand();
        commands.OnRecordCommand();
        EXPECT_EQ(view.messages, std::vector<std::wstring>(4, held));
        EXPECT_EQ(dev.opens, nOpens) << "a device was opened";
        EXPECT_EQ(view.saveDialogs, 0);
        EXPECT_FALSE(commands.IsPlaying());
        EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
        disk.Release();
    }
    // The disk answered: the late write finished the file with the stopped recording's block.
    std::vector<unsigned char> b;
    ASSERT_TRUE(WaitFor([&] { return (b = ReadBytes(path)).size() == 46u + 4096u && WavSamples(b) == first; }, 30000));

    view.messages.clear();
    commands.OnRecordCommand();
    ASSERT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDING);
    ASSERT_TRUE(dev.FinishCapture(second));
    ASSERT_TRUE(uitest::WaitFor([&] { return view.meters.first > 0; }));
    commands.OnRecordCommand();
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(WavSamples(ReadBytes(path)), second);
    EXPECT_TRUE(log.Texts().empty());
}

}  // namespace

// The chosen file is held by another program that lets no one else write it (a locked target):
// the export fails at its write, the user is told, the status is cleared, and the file holds
// what it held, nothing of the export.
TEST_F(RecordCommands, AnExportOntoALockedFileTellsTheUserAndWritesNothing)
{
    RecordOneBuffer();
    view.mp3Path = OutFolder() + L"commands-locked.mp3";
    ASSERT_TRUE(WriteBytes(view.mp3Path, {'O', 'L', 'D'}));
    HANDLE hHeld = CreateFileW(view.mp3Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    commands.OnExportCommand();
    ASSERT_TRUE(uitest::WaitFor([&] { return host.mp3Done >= 0; }));
    CloseHandle(hHeld);
    EXPECT_EQ(host.mp3Done, 0);
    EXPECT_EQ(view.messages, std::vector<std::wstring>{L"MP3文件保存失败！"});
    ASSERT_FALSE(view.status.empty());
    EXPECT_EQ(view.status.back(), L" ") << "no progress stays";
    EXPECT_EQ(ReadBytes(view.mp3Path), (std::vector<unsigned char>{'O', 'L', 'D'}));
    EXPECT_EQ(commands.GetState(), CRecordCommands::STATE_RECORDED);
    EXPECT_TRUE(view.AllEnabled(true));
}
