// The main dialog's recording buttons as a user meets them: the real dialog on the display with a
// card on the simulator, over the sound server's devices of with-pulse.sh. The known signal is
// played into the microphone while the dialog records it; the recording plays back with moving
// meters and is saved as an MP3 through the system's save dialog, which mpg123 decodes. An export
// that is cancelled or fails keeps the recording: exit still asks and the file stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <DeviceManager.h>

#include "CplDialogFixture.h"
#include "CplDialogWindow.h"
#include "CplTestHost.h"
#include "CplDlgIds.h"
#include "CplFixtures.h"
#include "QX47CplDlg.h"
#include "RecordCommands.h"
#include "RecordResource.h"
#include "RecordTestSupport.h"
#include "TestFolder.h"
#include "UIMsgBoxDlg.h"
#include "uitest/UiTest.h"

using namespace rectest;

namespace
{
const int kRate = 44100;
// Control ids of the system's Explorer-style save dialog: the file name box and the type list.
const int kFileNameCombo = 0x47C;
const int kFileNameEdit = 0x480;
const int kFileTypeCombo = 0x470;   // only the save dialog has one

std::wstring WindowText(HWND hWnd)
{
    wchar_t sz[512] = {0};
    GetWindowTextW(hWnd, sz, 512);
    return sz;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The text of the skinned message box that is up, or empty.
std::wstring BoxText()
{
    CWnd* pBox = CWnd::FromHandlePermanent(uitest::FindTopLevel(L"#32770", L"提示"));
    CUIMsgBoxDlg* pSkinBox = dynamic_cast<CUIMsgBoxDlg*>(pBox);
    return pSkinBox ? pSkinBox->GetText().GetString() : L"";
}

double Db(double a, double b)
{
    return 20 * std::log10(a / b);
}

// The visible dialog of this thread that owns the window and holds the control: the save dialog
// (its file name box) or the settings dialog (its OK button).
struct SOwnedSearch
{
    HWND hOwner;
    int nControl;
    HWND hFound;
};
BOOL CALLBACK FindOwned(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<SOwnedSearch*>(lParam);
    if (IsWindowVisible(hWnd) && GetWindow(hWnd, GW_OWNER) == p->hOwner && uitest::FindDescendant(hWnd, p->nControl)) {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
HWND OwnedDialogWith(HWND hOwner, int nControl)
{
    SOwnedSearch search = {hOwner, nControl, NULL};
    EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// The application as the dialog sees it, noting whether the temporary recording was still there
// when the exit let the instance go (the card already in KX mode and let go by then).
class CExitWatchingHost : public CCplTestHost
{
public:
    void ReleaseInstanceMutex() override
    {
        CCplTestHost::ReleaseInstanceMutex();
        bRecordingAtRelease = Exists(CRecordCommands::TempRecordPath().GetString());
        bCardConnectedAtRelease = pManager && pManager->IsConnectDevice();
    }
    bool bRecordingAtRelease = false;
    bool bCardConnectedAtRelease = true;
};
} // namespace

class CplDlgRecordTest : public CplDialogFixture
{
protected:
    void SetUp() override
    {
        CplDialogFixture::SetUp();
        ASSERT_GE(waveInGetNumDevs(), 1u) << "no wave device: is the test run by with-pulse.sh?";
        m_pRig->AddProject(CCplRig::KxMode(L"music"), CompleteKxGraph());
        m_host.pManager = m_pManager;
        m_host.pShell = m_pRig.get();
        DeleteFileW(RecordPath().c_str());
    }

    void Open()
    {
        Connect();
        ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host));
        ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(Item(CplDlgId::RECORD)) != FALSE; }));
    }

    static std::wstring RecordPath() { return CRecordCommands::TempRecordPath().GetString(); }
    std::wstring Text(int nID) const { return WindowText(Item(nID)); }
    bool Enabled(int nID) const { return IsWindowEnabled(Item(nID)) != FALSE; }
    // A click as the button reports it; modal windows it opens run inside.
    void Click(int nID)
    {
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nID)));
    }
    bool OthersEnabled(int nExceptID, bool bEnabled) const
    {
        for (int nID : {CplDlgId::RECORD, CplDlgId::PLAYBACK, CplDlgId::SAVE_MP3, CplDlgId::RECORD_SETTINGS})
            if (nID != nExceptID && Enabled(nID) != bEnabled)
                return false;
        return true;
    }

    // Records until the clock shows the seconds; answers the milliseconds between the two clicks.
    ULONGLONG Record(const wchar_t* pszUntil, const std::function<void()>& whileRecording = nullptr)
    {
        const ULONGLONG start = GetTickCount64();
        Click(CplDlgId::RECORD);
        EXPECT_EQ(L"停止录音", Text(CplDlgId::RECORD));
        EXPECT_TRUE(OthersEnabled(CplDlgId::RECORD, false)) << "playback, export and settings wait";
        if (whileRecording)
            whileRecording();
        EXPECT_TRUE(uitest::WaitFor([&] { return Text(CplDlgId::CLOCK) == pszUntil; }, 60000)) << Text(CplDlgId::CLOCK);
        Click(CplDlgId::RECORD);
        const ULONGLONG elapsed = GetTickCount64() - start;
        EXPECT_EQ(L"开始录音", Text(CplDlgId::RECORD));
        EXPECT_TRUE(OthersEnabled(CplDlgId::RECORD, true));
        return elapsed;
    }

    // Steps of a save dialog: checks what it offers, then names the file (empty: cancels).
    void SaveDialogSteps(uitest::ModalScript& script, const std::wstring& strPath)
    {
        script.When("the save dialog", [&] { return OwnedDialogWith(Dlg(), kFileTypeCombo) != NULL; }, [this, strPath] {
            HWND hSave = OwnedDialogWith(Dlg(), kFileTypeCombo);
            HWND hName = GetDlgItem(hSave, kFileNameCombo) ? GetDlgItem(hSave, kFileNameCombo) : GetDlgItem(hSave, kFileNameEdit);
            m_strOfferedName = WindowText(hName);
            wchar_t szType[64] = {0};
            if (SendDlgItemMessageW(hSave, kFileTypeCombo, CB_GETLBTEXTLEN, 0, 0) < 64)
                SendDlgItemMessageW(hSave, kFileTypeCombo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(szType));
            m_strOfferedType = szType;
            if (!strPath.empty())
                SetWindowTextW(hName, strPath.c_str());
            PostMessageW(hSave, WM_COMMAND, MAKEWPARAM(strPath.empty() ? IDCANCEL : IDOK, BN_CLICKED), 0);
        });
    }

    // The settings dialog from its button: choose (may be null) runs on it, the picture is taken
    // and OK clicked. Answers the input device it showed.
    // The settings dialog run from its button, closed with its OK button (or another).
    std::wstring RunSettings(const wchar_t* pszShot, const std::function<void(HWND)>& choose, int nCloseId = IDC_RECORD_OK)
    {
        std::wstring strInDevice;
        uitest::ModalScript settings;
        settings.When("the settings dialog", [&] { return OwnedDialogWith(Dlg(), IDC_RECORD_OK) != NULL; }, [&] {
            HWND hSet = OwnedDialogWith(Dlg(), IDC_RECORD_OK);
            if (choose)
                choose(hSet);
            strInDevice = WindowText(GetDlgItem(hSet, IDC_RECORD_IN_DEVICE));
            RedrawWindow(hSet, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            uitest::SaveScreenshot(hSet, pszShot);
            uitest::PostButtonClick(hSet, nCloseId);
        });
        settings.Start();
        Click(CplDlgId::RECORD_SETTINGS);
        EXPECT_TRUE(settings.Finished()) << settings.Failure();
        return strInDevice;
    }
    std::wstring StoredInName() const
    {
        wchar_t szStored[64] = {0};
        GetPrivateProfileStringW(L"RecordCfg", L"InName", L"", szStored, 64, m_pRig->ParamIni().c_str());
        return szStored;
    }

    // Exit asks while the recording is unsaved; the test answers Cancel, so the dialog stays.
    bool ExitAsks()
    {
        uitest::ModalScript script;
        script.Answer(L"提示", IDCANCEL);
        script.Start();
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0);
        return script.Finished();
    }

    CExitWatchingHost m_host;
    CReportLog m_log;
    std::wstring m_strOfferedName, m_strOfferedType;
};

TEST_F(CplDlgRecordTest, TenSecondsRecordedPlayBackWithMovingMetersAndSaveAsAnMp3OfTheirLength)
{
    Open();

    // The settings dialog from its button: the input device the sound server offers, kept.
    const std::wstring strInDevice = RunSettings(L"QX47Cpl-recset", nullptr);
    const std::wstring szStored = StoredInName();
    EXPECT_TRUE(!szStored.empty() && strInDevice.find(szStored) != std::wstring::npos)
        << "the device shown is the one the stored name matches";

    // Ten seconds of the known signal through the dialog's record button.
    const std::vector<short> signal = TestSignal(16 * kRate, 9000, 2500);
    ASSERT_TRUE(FeedMicrophone(signal, L"cpl-record-feed.raw"));
    ULONGLONG firstLevel = 0;
    const ULONGLONG elapsed = Record(L"00:00:10", [&] {
        const ULONGLONG clicked = GetTickCount64();
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pDlg->GetMeter(0) > 0; }, 30000));
        firstLevel = GetTickCount64() - clicked;
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pDlg->GetMeter(0) > 2000 && Text(CplDlgId::CLOCK) >= L"00:00:03"; },
                                    30000))
            << "meter " << m_pDlg->GetMeter(0);
        uitest::SaveScreenshot(Dlg(), L"QX47Cpl-recording");
    });
    EXPECT_TRUE(m_log.Texts().empty());
    EXPECT_EQ(0, m_pDlg->GetMeter(0)) << "the meters fall back at the stop";

    const auto file = ReadBytes(RecordPath());
    ASSERT_GE(file.size(), 46u);
    const uint32_t nData = file[42] | (file[43] << 8) | (file[44] << 16) | (static_cast<uint32_t>(file[45]) << 24);
    EXPECT_EQ(file.size() - 46, nData) << "the data size written at the stop";
    // The sound server delivers the first captured block a while after the start (the first
    // level): the file holds what came in between that and the stop, less what a starved server
    // dropped on a loaded machine (see the pieces below).
    const double nFirstToStop = (elapsed - firstLevel) / 1000.0 * 176400;
    std::printf("recorded %u bytes in %llu ms between the clicks, the first level after %llu ms\n", nData, elapsed, firstLevel);
    EXPECT_LE(nData, elapsed / 1000.0 * 176400 + 4096);
    EXPECT_GE(nData * 4.0, nFirstToStop * 3);
    const std::vector<short> recorded = WavSamples(file);
    const auto in = Levels(signal, 2 * kRate, 6 * kRate);
    const auto rec = Levels(recorded, 2 * kRate, 6 * kRate);
    EXPECT_NEAR(0.0, Db(rec.first, in.first), 1.0) << "left level";
    EXPECT_NEAR(0.0, Db(rec.second, in.second), 1.0) << "right level";
    // The signal comes through sample for sample: a second of the recording from any quarter
    // second between 2 s and 5 s, and most of its 100 ms pieces from 2 s to 7 s (on a loaded
    // machine the sound server starves now and then and drops a few milliseconds).
    long at = -1;
    for (size_t start = 2 * kRate; start <= 5 * kRate && at < 0; start += kRate / 4)
        at = FindRun(signal, recorded, start, kRate, 2);
    EXPECT_GE(at, 0) << "no second of the signal in the recording";
    int pieces = 0;
    const int found = FoundPieces(signal, recorded, 2 * kRate, 7 * kRate, 4410, 2, pieces);
    EXPECT_GE(found * 4, pieces * 3) << found << " of " << pieces << " pieces";
    const double seconds = recorded.size() / 2.0 / kRate;

    // Playback moves the meters and ends by itself once the recording has played.
    std::set<int> meters;
    const ULONGLONG played = GetTickCount64();
    Click(CplDlgId::PLAYBACK);
    EXPECT_EQ(L"停止回放", Text(CplDlgId::PLAYBACK));
    EXPECT_TRUE(OthersEnabled(CplDlgId::PLAYBACK, false));
    ASSERT_TRUE(uitest::WaitFor([&] {
        meters.insert(m_pDlg->GetMeter(0));
        return Text(CplDlgId::PLAYBACK) == L"回放录音";
    }, 60000));
    EXPECT_GE(GetTickCount64() - played, seconds * 1000 - 500) << "the whole recording played";
    EXPECT_TRUE(OthersEnabled(CplDlgId::PLAYBACK, true));
    EXPECT_GT(meters.size(), 5u) << "the meters moved";
    EXPECT_GT(*meters.rbegin(), 2000);
    EXPECT_TRUE(m_log.Texts().empty());

    // Saved as an MP3 through the save dialog, with its progress in the status text.
    const std::wstring mp3 = OutFolder() + L"QX47Cpl-dialog.mp3";
    DeleteFileW(mp3.c_str());
    uitest::ModalScript save;
    SaveDialogSteps(save, mp3);
    save.Start();
    Click(CplDlgId::SAVE_MP3);
    ASSERT_TRUE(save.Finished()) << save.Failure();
    EXPECT_EQ(L"Record", m_strOfferedName);
    EXPECT_EQ(L"MP3 File(*.mp3)", m_strOfferedType);
    ASSERT_TRUE(uitest::WaitFor([&] { return Text(CplDlgId::STATUS).find(L"%") != std::wstring::npos; }, 60000));
    EXPECT_TRUE(OthersEnabled(0, false)) << "all four buttons wait for the export";
    uitest::SaveScreenshot(Dlg(), L"QX47Cpl-mp3");
    ASSERT_TRUE(uitest::WaitFor([&] { return OthersEnabled(0, true); }, 120000));
    EXPECT_EQ(L" ", Text(CplDlgId::STATUS));

    const std::vector<short> decoded = DecodeMp3(mp3);
    ASSERT_FALSE(decoded.empty()) << "mpg123 decoded nothing";
    EXPECT_NEAR(recorded.size() / 2.0, decoded.size() / 2.0, 2 * 1152.0) << "the recording's length";
    const auto out = Levels(decoded, 2 * kRate, 6 * kRate);
    EXPECT_NEAR(0.0, Db(out.first, rec.first), 1.0) << "left level";
    EXPECT_NEAR(0.0, Db(out.second, rec.second), 1.0) << "right level";
    EXPECT_GT(out.first, 3 * out.second) << "the loud channel stays on the left";

    // Saved: the program ends without asking and takes its temporary recording along.
    EXPECT_FALSE(ExitAsks());
    EXPECT_FALSE(IsWindow(Dlg()));
    EXPECT_FALSE(Exists(RecordPath()));
}

TEST_F(CplDlgRecordTest, ACancelledOrFailedExportKeepsTheRecording)
{
    // A program folder of its own, whose encoder library the cases replace.
    TestFolder folder(L"QX47CplRecordExport");
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"QX47CplSkin.skn").c_str(), (folder.Path() + L"\\QX47CplSkin.skn").c_str(),
                          FALSE));
    const std::wstring library = folder.Path() + L"\\lame_enc.dll";
    m_host.strFolder = folder.Path();
    Open();
    Record(L"00:00:02");
    ASSERT_TRUE(Exists(RecordPath()));

    const struct
    {
        const char* name;
        const char* library;    // the encoder's bytes; NULL: none beside the program
        bool bChooses;          // a file is chosen in the save dialog (else it is cancelled)
        bool bExports;          // the export's worker starts
        const wchar_t* told;    // the dialog's message, or NULL
    } cases[] = {
        {"the save dialog cancelled", NULL, false, false, NULL},
        {"no encoder library", NULL, true, false, L"MP3编码库文件丢失，无法进行MP3编码！"},
        {"an encoder library that does not load", "not a library", true, true, NULL},
    };
    const std::wstring mp3 = OutFolder() + L"QX47Cpl-kept.mp3";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(library.c_str());
        if (c.library) {
            ASSERT_TRUE(WriteBytes(library, std::vector<unsigned char>(c.library, c.library + strlen(c.library))));
        }
        DeleteFileW(mp3.c_str());
        std::wstring told;
        uitest::ModalScript script;
        SaveDialogSteps(script, c.bChooses ? mp3 : L"");
        if (c.told)
            script.When("told", [&] { return !(told = BoxText()).empty(); }, [] {}).Answer(L"提示", IDOK);
        script.Start();
        Click(CplDlgId::SAVE_MP3);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.told ? c.told : L"", told);
        // The export's end reaches the dialog as a message, so its buttons still wait here.
        EXPECT_EQ(c.bExports, !OthersEnabled(0, true));
        EXPECT_TRUE(uitest::WaitFor([&] { return OthersEnabled(0, true); }, 60000));
        EXPECT_FALSE(Exists(mp3));
        EXPECT_TRUE(ExitAsks()) << "the recording is still unsaved";
        ASSERT_TRUE(IsWindow(Dlg()));
        EXPECT_TRUE(Exists(RecordPath()));
    }
    EXPECT_TRUE(m_log.Texts().empty());

    // The exit confirmed: the recording is deleted last, after the card and the instance were let go.
    uitest::ModalScript script;
    script.Answer(L"提示", IDOK);
    script.Start();
    SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_FALSE(IsWindow(Dlg()));
    EXPECT_EQ(1, m_host.nMutexReleases);
    EXPECT_FALSE(m_host.bCardConnectedAtRelease);
    EXPECT_TRUE(m_host.bRecordingAtRelease) << "the recording went before the card and the instance";
    EXPECT_FALSE(Exists(RecordPath()));
}

// Two microphones whose names begin alike ("Mic 2" listed before "Mic", the sound server's
// monitors of two sinks), each fed a signal of its own: the one chosen in the settings is the one
// recorded, in the session it was chosen in, in the next one, which finds it by its stored name,
// and after the settings were opened there and cancelled.
TEST_F(CplDlgRecordTest, TheChosenMicrophoneIsRecordedAndNotOneWhoseNameContainsIt)
{
    std::vector<std::wstring> names;
    for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
        WAVEINCAPSW caps = {};
        names.push_back(waveInGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR ? caps.szPname : L"");
    }
    const auto endsWith = [](const std::wstring& s, const std::wstring& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    int nMic = -1, nMic2 = -1;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (endsWith(names[i], L" Mic"))
            nMic = i;
        if (endsWith(names[i], L" Mic 2"))
            nMic2 = i;
    }
    ASSERT_GE(nMic, 0) << "no \"Mic\": is the test run by with-pulse.sh with its sinks?";
    ASSERT_GE(nMic2, 0);
    ASSERT_NE(std::wstring::npos, names[nMic2].find(names[nMic])) << "the second name contains the first";
    ASSERT_LT(nMic2, nMic) << "\"Mic 2\" is listed first (the sinks' order in the test's registration)";

    // "Mic" hears a loud left channel, "Mic 2" a loud right one, for as long as the test records.
    ASSERT_TRUE(FeedMicrophone(TestSignal(40 * kRate, 9000, 600), L"cpl-mic-feed.raw", "qx47mica"));
    ASSERT_TRUE(FeedMicrophone(TestSignal(40 * kRate, 600, 9000), L"cpl-mic2-feed.raw", "qx47micb"));
    const auto recordedLevels = [&] {
        // Past the two seconds the check needs, with a second to spare for the device's start.
        Record(L"00:00:04");
        const std::vector<short> recorded = WavSamples(ReadBytes(RecordPath()));
        EXPECT_GE(recorded.size(), 4u * kRate) << "two seconds at least";
        return Levels(recorded, kRate / 2, kRate);
    };

    Open();
    // Chosen from the input menu (the command its entry sends).
    const std::wstring strShown = RunSettings(L"QX47Cpl-recset-mic", [&](HWND hSet) {
        SendMessageW(hSet, WM_COMMAND, ID_RECORD_IN_FIRST + nMic, 0);
    });
    EXPECT_EQ(names[nMic], strShown);
    EXPECT_EQ(names[nMic], StoredInName());

    const auto chosen = recordedLevels();
    EXPECT_GT(chosen.first, 4 * chosen.second) << "recorded from \"Mic\": " << chosen.first << " left, " << chosen.second
                                               << " right";
    EXPECT_TRUE(m_log.Texts().empty());

    // The next session reads the stored name back.
    EndCplDialog(m_pDlg);
    ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host));
    const auto readBack = recordedLevels();
    EXPECT_GT(readBack.first, 4 * readBack.second) << "recorded from \"Mic\": " << readBack.first << " left, "
                                                   << readBack.second << " right";

    const std::wstring strCancelled = RunSettings(L"QX47Cpl-recset-cancel", nullptr, IDC_RECORD_CLOSE);
    EXPECT_EQ(names[nMic], strCancelled) << "the dialog showed the stored device";
    EXPECT_EQ(names[nMic], StoredInName());
    const auto afterCancel = recordedLevels();
    EXPECT_GT(afterCancel.first, 4 * afterCancel.second) << "recorded from \"Mic\": " << afterCancel.first
                                                         << " left, " << afterCancel.second << " right";
    EXPECT_TRUE(m_log.Texts().empty());
}
