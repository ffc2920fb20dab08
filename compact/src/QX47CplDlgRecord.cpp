// The compact main dialog as the recording commands' view: its record buttons, clock, status
// text and level bars, the recording settings, and the messages of the recorder, player and MP3
// export.
#include "QX47CplDlg.h"

#include "CplDlgIds.h"
#include "ICplDialogHost.h"
#include "Mp3Export.h"
#include "ParamSave.h"
#include "RecordCommands.h"
#include "RecordConfig.h"
#include "RecordSetDlg.h"
#include "SEffectorSet.h"
#include "UIMsgBoxDlg.h"
#include "WaveShared.h"

void CQX47CplDlg::CreateRecordCommands()
{
    m_pRecord.reset(new CRecordCommands(*this));
    if (m_pHost)
        m_pRecord->SetProgramFolder(m_pHost->GetProgramFolder());
}

// The wave devices are looked up by their stored names only when sound is about to flow: the
// look-up wakes the system's audio driver, which a program that never records should not pay for.
// It is done once: from then on the devices are the ones found or chosen in the settings, by
// index, for the rest of the session.
void CQX47CplDlg::ApplyRecordConfig()
{
    if (m_bRecordDevicesKnown)
        return;
    m_bRecordDevicesKnown = true;
    CRecordConfig config;
    if (m_pSet && m_pSet->pParamSave)
        config.Read(m_pSet->pParamSave->GetFile());
    m_pRecord->SetSettings(config.FindInputDevice(), config.FindOutputDevice(), config.m_nBufferSize);
}

LRESULT CQX47CplDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The meters have their own handler; every other notice of the recorder, the player and the
    // export goes to the recording commands.
    if (m_pRecord && message != WM_WAVE_NOTIFY && m_pRecord->OnNotify(message, wParam, lParam))
        return 0;
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CQX47CplDlg::OnRecordButton(UINT nID)
{
    if (!m_pRecord)
        return;
    switch (nID) {
    case CplDlgId::RECORD:
        if (m_pRecord->GetState() != CRecordCommands::STATE_RECORDING)
            ApplyRecordConfig();
        m_pRecord->OnRecordCommand();
        break;
    case CplDlgId::PLAYBACK:
        if (!m_pRecord->IsPlaying())
            ApplyRecordConfig();
        m_pRecord->OnPlaybackCommand();
        break;
    case CplDlgId::SAVE_MP3:
        m_pRecord->OnExportCommand();
        break;
    case CplDlgId::RECORD_SETTINGS:
        OnRecordSettings();
        break;
    }
}

void CQX47CplDlg::OnRecordSettings()
{
    CRecordConfig config;
    const CString strFile = m_pSet && m_pSet->pParamSave ? m_pSet->pParamSave->GetFile() : L"";
    config.Read(strFile);
    CRecordSetDlg dlg(m_hSkin, this);
    dlg.m_nBufferSize = config.m_nBufferSize;
    lstrcpynW(dlg.m_szInName, config.m_strInName, CRecordSetDlg::kNameChars);
    lstrcpynW(dlg.m_szOutName, config.m_strOutName, CRecordSetDlg::kNameChars);
    // A cancelled dialog changes nothing, not even the device it matched when it opened.
    if (dlg.DoModal() != IDOK)
        return;
    config.m_nBufferSize = dlg.m_nBufferSize;
    config.m_strInName = dlg.m_szInName;
    config.m_strOutName = dlg.m_szOutName;
    if (!strFile.IsEmpty())
        config.Write(strFile);
    m_pRecord->SetSettings(dlg.m_nInDevice, dlg.m_nOutDevice, dlg.m_nBufferSize);
    m_bRecordDevicesKnown = true;
}

HWND CQX47CplDlg::NotifyWindow()
{
    return m_hWnd;
}

void CQX47CplDlg::ShowMessage(LPCWSTR pszText)
{
    ShowSkinMsgBox(pszText, m_hWnd);
}

void CQX47CplDlg::SetButtonText(UINT nID, LPCWSTR pszText)
{
    ShowCaption(nID, pszText);
}

void CQX47CplDlg::EnableButton(UINT nID, BOOL bEnable)
{
    Button(nID).EnableWindow(bEnable);
}

void CQX47CplDlg::SetClockText(LPCWSTR pszText)
{
    Label(CplDlgId::CLOCK).Show(pszText);
}

void CQX47CplDlg::SetStatusText(LPCWSTR pszText)
{
    Label(CplDlgId::STATUS).Show(pszText);
}

void CQX47CplDlg::SetMeters(int nLeft, int nRight)
{
    m_nMeter[0] = nLeft;
    m_nMeter[1] = nRight;
    Slider(CplDlgId::LEVEL_LEFT).SetPos(nLeft);
    Slider(CplDlgId::LEVEL_RIGHT).SetPos(nRight);
}

void CQX47CplDlg::StartClock()
{
    SetTimer(CplDlgTimer::CLOCK, 1000, NULL);
}

void CQX47CplDlg::StopClock()
{
    KillTimer(CplDlgTimer::CLOCK);
}

bool CQX47CplDlg::AskMp3Path(CString& strPath)
{
    CFileDialog dlg(FALSE, L"mp3", L"Record", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"MP3 File(*.mp3)|*.mp3||", this);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    return true;
}
