// The recording settings dialog run modally over Wine's PulseAudio devices ("QX47 In 1/2 (USB
// Audio)" and its output twin, names cut by the system at 31 characters).
#include <gtest/gtest.h>

#include "RecordSetDlg.h"
#include "RecordTestSupport.h"
#include "uitest/MessagePump.h"
#include "uitest/ModalScript.h"
#include "uitest/WindowCapture.h"

using namespace rectest;

namespace {

HMODULE CompactSkin()
{
    static HMODULE skin = LoadLibraryW((ProgramFolder() + L"QX47CplSkin.skn").c_str());
    return skin;
}

BOOL CALLBACK FindVisibleDialog(HWND h, LPARAM p)
{
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(h))
        return TRUE;
    *reinterpret_cast<HWND*>(p) = h;
    return FALSE;
}

// The dialog of this thread (other test programs share the display).
HWND ThreadDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring Caption(HWND dlg, int id)
{
    wchar_t text[128] = {};
    GetWindowTextW(GetDlgItem(dlg, id), text, 128);
    return text;
}

TEST(RecordSetDialog, MatchesTheStoredDevicesShowsTheBufferAndKeepsWhatIsChosen)
{
    ASSERT_NE(CompactSkin(), nullptr);
    CRecordSetDlg dlg(CompactSkin());
    dlg.m_nBufferSize = 100000;
    wcscpy(dlg.m_szInName, L"QX47 In 1/2 (2- USB Audio)");
    wcscpy(dlg.m_szOutName, L"Speakers (no such card)");
    HWND hDlg = nullptr;
    std::wstring inCaption, outCaption, bufferCaption, chosenBuffer, chosenOut;
    uitest::ModalScript script;
    script.When("the dialog is up", [&] { return (hDlg = ThreadDialog()) != nullptr && GetDlgItem(hDlg, IDC_RECORD_OK); },
                [&] {
                    inCaption = Caption(hDlg, IDC_RECORD_IN_DEVICE);
                    outCaption = Caption(hDlg, IDC_RECORD_OUT_DEVICE);
                    bufferCaption = Caption(hDlg, IDC_RECORD_BUFFER);
                })
        .Then("the output menu's third device and 3072 bytes are chosen",
              [&] {
                  SendMessageW(hDlg, WM_COMMAND, ID_RECORD_OUT_FIRST + 2, 0);
                  SendMessageW(hDlg, WM_COMMAND, ID_RECORD_BUFFER_FIRST + 2, 0);
                  chosenOut = Caption(hDlg, IDC_RECORD_OUT_DEVICE);
                  chosenBuffer = Caption(hDlg, IDC_RECORD_BUFFER);
                  RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                  uitest::PumpPending();
                  uitest::SaveScreenshot(hDlg, L"RecordSet-chosen");
              })
        .Then("the close button", [&] {
            SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDC_RECORD_CLOSE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_RECORD_CLOSE)));
        });
    script.Start(20000);
    EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "the close button cancels";
    ASSERT_TRUE(script.Finished()) << script.Failure();

    ASSERT_GE(dlg.m_inNames.size(), 2u);
    // The sound server lists its sources in no fixed order: the match is the first name that
    // holds the stored one's text before its bracket, wherever it stands.
    int nFirstMatch = -1;
    for (size_t i = 0; i < dlg.m_inNames.size() && nFirstMatch < 0; ++i)
        if (wcsstr(dlg.m_inNames[i].GetString(), L"QX47 In 1/2 "))
            nFirstMatch = static_cast<int>(i);
    ASSERT_GE(nFirstMatch, 0);
    EXPECT_EQ(dlg.m_nInDevice, nFirstMatch) << "the first device containing \"QX47 In 1/2 \"";
    EXPECT_EQ(inCaption, dlg.m_inNames[nFirstMatch].GetString());
    EXPECT_STREQ(dlg.m_szInName, L"QX47 In 1/2 (2- USB Audio)") << "a match keeps the stored name";
    EXPECT_EQ(outCaption, dlg.m_outNames[0].GetString()) << "no match: device 0";
    EXPECT_EQ(bufferCaption, L"8192");
    // The dialog holds the choices made; its caller takes them only from the OK button.
    EXPECT_EQ(dlg.m_nOutDevice, 2);
    EXPECT_STREQ(dlg.m_szOutName, dlg.m_outNames[2].GetString());
    EXPECT_EQ(chosenOut, dlg.m_outNames[2].GetString());
    EXPECT_EQ(dlg.m_nBufferSize, 3072);
    EXPECT_EQ(chosenBuffer, L"3072");
}

}  // namespace
