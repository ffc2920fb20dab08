/*
 * Lets the user choose, reload and inspect the ASIO driver the engine runs on. InitUI builds
 * labels and buttons; the two native lists are made in OnInitWindow, once the window exists. User
 * choices arrive through Notify and are sorted by OnClick and OnCommand. Handlers that swap or
 * reload the driver halt processing first, then the driver, and start both again afterwards.
 * Refresh reads the engine's state back into lists and labels, so the dialog shows what is in
 * force rather than what was asked for.
 */
#include "UIASIOSettingDlg.h"

#include <DeviceManager.h>
#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include <stdio.h>

#include "SkinDlgKit.h"

using namespace SkinDlgKit;

namespace {

const int kSettingWidth = 306;
const int kSettingHeight = 230;
const int kSettingBodyTop = 30;
// These are candidates; FillRateList offers the ones the loaded driver accepts. None is the
// beginning of another, which matters because CB_SELECTSTRING matches by prefix.
const int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
// Device information 10: the card's sample rate, 4 bytes.
const uint32_t kCardRateInfo = 10;
// Processing could not be halted: a block outlasted the engine's wait.
const int kTextEngineBusy = 564;

// {C1243C5E-3991-40EF-B039-4BBA894276BB} and {AAE3A280-9E84-455E-AE17-003CDB719FDC}
const GUID kMakersDrivers[] = {
    {0xC1243C5E, 0x3991, 0x40EF, {0xB0, 0x39, 0x4B, 0xBA, 0x89, 0x42, 0x76, 0xBB}},
    {0xAAE3A280, 0x9E84, 0x455E, {0xAE, 0x17, 0x00, 0x3C, 0xDB, 0x71, 0x9F, 0xDC}},
};

CString Format(const wchar_t* pszFormat, ...)
{
    CString strText;
    va_list args;
    va_start(args, pszFormat);
    strText.FormatV(pszFormat, args);
    va_end(args);
    return strText;
}

} // namespace

CUIASIOSettingDlg::CUIASIOSettingDlg(SonaferDealEntry* pEngine, CDeviceManager* pDevices)
    : m_pEngine(pEngine), m_pDevices(pDevices), m_hDriverList(NULL), m_hRateList(NULL), m_pChannels(NULL),
      m_pRate(NULL), m_pBuffer(NULL), m_pLatency(NULL), m_pState(NULL)
{
    m_manager.SetUIBuilder(this);
    m_manager.SetNotify(this);
}

CUIASIOSettingDlg::~CUIASIOSettingDlg()
{
    // Child windows normally go with their parent, so IsWindow skips lists that are already gone.
    for (HWND hList : {m_hDriverList, m_hRateList})
        if (::IsWindow(hList))
            ::DestroyWindow(hList);
}

int CUIASIOSettingDlg::ShowModal(CWnd* pParent)
{
    return ShowModalDlg(&m_manager, pParent, NULL);
}

CString CUIASIOSettingDlg::GetInfoText(Info nInfo) const
{
    // nInfo indexes this array, so its order has to follow the Info enumeration. Until CreateBody
    // has run the pointers are null and the text comes back empty.
    const CUILabel* labels[INFO_COUNT] = {m_pChannels, m_pRate, m_pBuffer, m_pLatency, m_pState};
    return nInfo < INFO_COUNT && labels[nInfo] ? labels[nInfo]->GetText() : CString();
}

// ---------------------------------------------------------------------------------------------
// Label texts

CString CUIASIOSettingDlg::ChannelsText(long lInputs, long lOutputs)
{
    if (lInputs < 1 || lOutputs < 1)
        return Text(409);
    return Format(L"%s%ld%s  %ld%s", Text(409), lInputs, Text(410), lOutputs, Text(411));
}

CString CUIASIOSettingDlg::BufferText(int nBuffer)
{
    return nBuffer < 1 ? CString(Text(412)) : Format(L"%s%d%s", Text(412), nBuffer, Text(413));
}

CString CUIASIOSettingDlg::RateText(int nRate)
{
    return nRate < 1 ? CString(Text(408)) : Format(L"%s%dHz", Text(408), nRate);
}

// The duration of one buffer: 512 samples at 48000 Hz are 512 / 48000 * 1000 = 10.67, shown as
// 10.7ms. Without a valid buffer or rate only the caption appears, which also avoids dividing by
// zero.
CString CUIASIOSettingDlg::LatencyText(int nBuffer, int nRate)
{
    if (nBuffer < 1 || nRate < 1)
        return Text(414);
    return Format(L"%s%0.1fms", Text(414), double(nBuffer) / double(nRate) * 1000.0);
}

// For the drivers listed here, a sample rate reported by the card takes precedence over the one
// picked in the rate list.
bool CUIASIOSettingDlg::IsMakersDriver(const GUID& clsid)
{
    for (const GUID& maker : kMakersDrivers)
        if (IsEqualGUID(clsid, maker))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Building

void CUIASIOSettingDlg::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    pManager->SetClientRect(CRect(0, 0, kSettingWidth, kSettingHeight));
    AddCaptionTitle(*this, pManager->GetHwnd(), Text(347));
    m_pRootDlg->Add(CreateBody());
    pManager->SetRootDlg(m_pRootDlg);
    PlaceOverMainWindow(pManager->GetHwnd());
}

CUIPanel* CUIASIOSettingDlg::CreateBody()
{
    // Controls are placed in window coordinates; the body's own start from its top.
    const int y = kSettingBodyTop;
    CUIPanel* pBody = MakePanel(CRect(0, kSettingBodyTop, kSettingWidth, kSettingHeight), kBodyArgb, kBodyArgb);
    pBody->Add(MakeLabelAt(20, y + 10, 150, 15, Text(442), kTextColor, kAlignLeft));
    pBody->Add(MakeLabelAt(20, y + 55, 150, 15, Text(408), kTextColor, kAlignLeft));
    m_pChannels = MakeLabelAt(20, y + 100, 150, 15, Text(409), kTextColor, kAlignLeft);
    m_pRate = MakeLabelAt(20, y + 118, 150, 15, Text(408), kTextColor, kAlignLeft);
    m_pBuffer = MakeLabelAt(20, y + 136, 150, 15, Text(412), kTextColor, kAlignLeft);
    m_pLatency = MakeLabelAt(20, y + 154, 150, 15, Text(414), kTextColor, kAlignLeft);
    m_pState = MakeLabelAt(20, y + 172, 150, 15, Text(416), kTextColor, kAlignLeft);
    for (CUILabel* pLabel : {m_pChannels, m_pRate, m_pBuffer, m_pLatency, m_pState})
        pBody->Add(pLabel);
    const struct { int nID; int nText; int y; } buttons[] = {
        {IDC_CONTROL_PANEL, 443, 70}, {IDC_APPLY, 444, 110}, {IDC_OK, 4, 150}};
    for (const auto& b : buttons) {
        CUIButton* pButton = MakeBigButton(b.nID, Text(b.nText));
        pButton->SetRect(CRect(190, y + b.y, 190 + 86, y + b.y + 30));
        pBody->Add(pButton);
    }
    return pBody;
}

// The order matters: the driver list must be filled before a driver can be selected in it, and the
// rate list must exist before Refresh fills it. OnSettingASIO gives the engine this window; its
// messages come back as IDC_ASIO_MESSAGE commands and lead to Refresh.
void CUIASIOSettingDlg::OnInitWindow()
{
    const HWND hWnd = m_manager.GetHwnd();
    m_hDriverList = CreateCombo(hWnd, IDC_DRIVER_LIST, CRect(20, 56, 286, 71));
    FillDriverList();
    if (HasDriver())
        SelectCurrentDriver();
    if (m_pEngine)
        m_pEngine->OnSettingASIO(hWnd);
    m_hRateList = CreateCombo(hWnd, IDC_RATE_LIST, CRect(20, 100, 160, 115));
    FillRateList();
    Refresh();
}

// Entry 0 is the text for no driver, so the engine's name i goes to position i + 1. Without an
// engine, entry 0 is the only one.
void CUIASIOSettingDlg::FillDriverList()
{
    ::SendMessageW(m_hDriverList, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(Text(533)));
    if (!m_pEngine)
        return;
    char buffers[MAX_DRIVERS][DRIVER_NAME_BYTES] = {};
    char* names[MAX_DRIVERS];
    for (int i = 0; i < MAX_DRIVERS; ++i)
        names[i] = buffers[i];
    const long lCount = m_pEngine->GetDriverNames(names, MAX_DRIVERS);
    for (long i = 0; i < lCount && i < MAX_DRIVERS; ++i) {
        // Ends a name that fills its whole buffer, since the conversion reads up to the
        // terminating zero.
        buffers[i][DRIVER_NAME_BYTES - 1] = 0;
        ::SendMessageW(m_hDriverList, CB_INSERTSTRING, WPARAM(i + 1), reinterpret_cast<LPARAM>(LPCWSTR(FromAnsi(buffers[i]))));
    }
}

// Rebuilt on every call because the accepted rates depend on the loaded driver; with none loaded
// the list stays empty. If the current rate is not among the entries, nothing is selected.
void CUIASIOSettingDlg::FillRateList()
{
    ::SendMessageW(m_hRateList, CB_RESETCONTENT, 0, 0);
    if (!HasDriver())
        return;
    for (int nRate : kRates)
        if (m_pEngine->CanSampleRate(nRate))
            ::SendMessageW(m_hRateList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCWSTR(Format(L"%d", nRate))));
    ::SendMessageW(m_hRateList, CB_SELECTSTRING, WPARAM(-1),
                   reinterpret_cast<LPARAM>(LPCWSTR(Format(L"%d", m_pEngine->GetSampleRate()))));
}

void CUIASIOSettingDlg::ClearSelections()
{
    ::SendMessageW(m_hDriverList, CB_SETCURSEL, WPARAM(-1), 0);
    ::SendMessageW(m_hRateList, CB_SETCURSEL, WPARAM(-1), 0);
}

// Uses m_pEngine unchecked, so callers test HasDriver first. If the name is not in the list,
// CB_FINDSTRINGEXACT returns -1, and passing that to CB_SETCURSEL clears the selection.
void CUIASIOSettingDlg::SelectCurrentDriver()
{
    char szName[SonaferDealEntry::DRIVER_NAME_SIZE + 1] = "";
    if (!m_pEngine->GetCurrentDriverName(szName))
        return;
    // An exact match: a driver whose name starts like another's must not take its place.
    const int nIndex = int(::SendMessageW(m_hDriverList, CB_FINDSTRINGEXACT, WPARAM(-1),
                                          reinterpret_cast<LPARAM>(LPCWSTR(FromAnsi(szName)))));
    ::SendMessageW(m_hDriverList, CB_SETCURSEL, WPARAM(nIndex), 0);
}

// Setting a selection by message sends no CBN_SELCHANGE, so this does not lead back into
// OnDriverChange or OnRateChange.
void CUIASIOSettingDlg::Refresh()
{
    if (!HasDriver()) {
        ClearSelections();
        ShowPlainLabels();
        return;
    }
    SelectCurrentDriver();
    long lInputs = 0, lOutputs = 0;
    m_pEngine->GetAsioChannels(lInputs, lOutputs);
    const int nBuffer = m_pEngine->GetBufferSize();
    const int nRate = m_pEngine->GetSampleRate();
    FillRateList();
    SetLabelText(m_pChannels, ChannelsText(lInputs, lOutputs));
    SetLabelText(m_pBuffer, BufferText(nBuffer));
    SetLabelText(m_pRate, RateText(nRate));
    SetLabelText(m_pLatency, LatencyText(nBuffer, nRate));
    SetLabelText(m_pState, Text(m_pEngine->IsAsioStarted() ? 415 : 416));
}

void CUIASIOSettingDlg::ShowPlainLabels()
{
    SetLabelText(m_pChannels, Text(409));
    SetLabelText(m_pBuffer, Text(412));
    SetLabelText(m_pRate, Text(408));
    SetLabelText(m_pLatency, Text(414));
    SetLabelText(m_pState, Text(416));
}

// ---------------------------------------------------------------------------------------------
// Events

int CUIASIOSettingDlg::Notify(tagUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_INITDIALOG:
        CUICommonNotify::Notify(event);
        OnInitWindow();
        return 1;
    case UIEVENT_CLICK:
        return OnClick(event.pSender);
    case UIEVENT_COMMAND:
        return OnCommand(event.wParam);
    case UIEVENT_DESTROY:
        Unregister();
        return 1;
    default:
        return CUICommonNotify::Notify(event);
    }
}

int CUIASIOSettingDlg::OnClick(CUIControl* pSender)
{
    if (!pSender)
        return 0;
    switch (pSender->GetID()) {
    case IDC_OK:
        ::SendMessageW(m_manager.GetHwnd(), WM_COMMAND, IDOK, 0);
        return 1;
    case IDC_APPLY:
        OnApply();
        return 1;
    case IDC_CONTROL_PANEL:
        OnControlPanel();
        return 1;
    default:
        return CUICommonNotify::OnCommandUI(pSender, UIEVENT_CLICK, 0, 0);
    }
}

int CUIASIOSettingDlg::OnCommand(WPARAM wParam)
{
    const int nID = LOWORD(wParam);
    const bool bSelChange = HIWORD(wParam) == CBN_SELCHANGE;
    if (nID == IDC_DRIVER_LIST && bSelChange)
        OnDriverChange();
    else if (nID == IDC_RATE_LIST && bSelChange)
        OnRateChange();
    else if (nID == IDC_ASIO_MESSAGE)
        Refresh();
    else
        return 0;
    return 1;
}

// Entry 0 with its no-driver text unloads; any other named entry is loaded. Refresh follows even
// when the change was refused or failed, which puts the list back on the driver in force.
void CUIASIOSettingDlg::OnDriverChange()
{
    const int nItem = int(::SendMessageW(m_hDriverList, CB_GETCURSEL, 0, 0));
    const CString strName = ComboSelText(m_hDriverList);
    if (nItem == 0 && strName == Text(533)) {
        UnloadDriver();
    } else {
        const CStringA strAnsi = ToAnsi(strName);
        if (strAnsi.IsEmpty() || !m_pEngine)
            return;
        LoadDriver(strAnsi);
    }
    Refresh();
    RepaintCurrentView();
}

// A block still running after the engine's wait is stuck in a plug-in, and the driver's stop could
// wait for that very block (for good, with some drivers): nothing is stopped, processing goes on as
// it was, and the user is told. The refresh that follows shows the driver still in use.
bool CUIASIOSettingDlg::HaltProcessing()
{
    // Read before StopEffect is called: processing that was already stopped must not be started by
    // a failed halt.
    const bool bRan = !m_pEngine->IsEffectStop();
    if (m_pEngine->StopEffect())
        return true;
    if (bRan)
        m_pEngine->StartEffect(0);
    UIMsgBox(m_manager.GetHwnd(), Text(kTextEngineBusy), BoxCaption(), MB_ICONWARNING);
    return false;
}

// Processing stops before the driver, and the driver before it is unloaded. A refused halt leaves
// all three as they were.
void CUIASIOSettingDlg::UnloadDriver()
{
    if (HasDriver()) {
        if (!HaltProcessing())
            return;
        m_pEngine->StopAsio();
        m_pEngine->UnloadAsioDriver();
    }
    ClearSelections();
}

// Picking the driver already in use returns before anything is halted, so the sound is not
// interrupted. For a different one, processing and the old driver are stopped before the load.
// Processing and the driver start again only if the load succeeds.
void CUIASIOSettingDlg::LoadDriver(const CStringA& strName)
{
    if (HasDriver()) {
        char szCurrent[SonaferDealEntry::DRIVER_NAME_SIZE + 1] = "";
        if (m_pEngine->GetCurrentDriverName(szCurrent) && strName == szCurrent)
            return;
        if (!HaltProcessing())
            return;
        m_pEngine->StopAsio();
    }
    // strName is const and GetBuffer needs a writable string, hence the copy. Both branches
    // release the buffer before going on.
    CStringA strCopy(strName);
    if (m_pEngine->LoadAsioDriver(strCopy.GetBuffer(), 0.0f, 0)) {
        strCopy.ReleaseBuffer();
        FillRateList();
        m_pEngine->StartAsio();
        m_pEngine->StartEffect(1);
    } else {
        strCopy.ReleaseBuffer();
        ClearSelections();
    }
}

// For a maker's driver the pick only triggers matching the engine to the card: with 96000 picked,
// the card at 48000 and the engine at 44100, the engine is set to 48000. Other drivers get the
// picked rate. Refresh then shows the rate that took hold.
void CUIASIOSettingDlg::OnRateChange()
{
    const CString strRate = ComboSelText(m_hRateList);
    if (!HasDriver() || strRate.IsEmpty())
        return;
    if (IsCurrentMakersDriver()) {
        const int nCardRate = CardRate();
        if (nCardRate > 0 && nCardRate != m_pEngine->GetSampleRate())
            m_pEngine->SetSampleRate(nCardRate);
    } else {
        m_pEngine->SetSampleRate(_wtoi(strRate));
    }
    Refresh();
}

// Reloads the current driver at the chosen rate. The driver's name is fetched while the driver is
// still running, because the same name is needed to load it again. After the restart the engine is
// asked for its rate, as the driver may have settled on another one than requested.
void CUIASIOSettingDlg::OnApply()
{
    if (!HasDriver())
        return;
    const CString strRate = ComboSelText(m_hRateList);
    if (strRate.IsEmpty()) {
        UIMsgBox(m_manager.GetHwnd(), Text(407), BoxCaption(), 0);
        return;
    }
    int nRate = _wtoi(strRate);
    // 0 stands for no known card rate, in which case the list's choice is kept.
    const int nCardRate = IsCurrentMakersDriver() ? CardRate() : 0;
    if (nCardRate > 0)
        nRate = nCardRate;
    char szName[SonaferDealEntry::DRIVER_NAME_SIZE + 1] = "";
    m_pEngine->GetCurrentDriverName(szName);
    if (!HaltProcessing())
        return;
    m_pEngine->StopAsio();
    if (!m_pEngine->LoadAsioDriver(szName, float(nRate), 1)) {
        UIMsgBox(m_manager.GetHwnd(), Text(286), BoxCaption(), MB_ICONWARNING);
        return;
    }
    m_pEngine->StartAsio();
    m_pEngine->StartEffect(1);
    const int nNow = m_pEngine->GetSampleRate();
    if (nNow < 1)
        ::SendMessageW(m_hRateList, CB_SETCURSEL, WPARAM(-1), 0);
    else if (nNow != nRate)
        ::SendMessageW(m_hRateList, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(LPCWSTR(Format(L"%d", nNow))));
    Refresh();
}

void CUIASIOSettingDlg::OnControlPanel()
{
    if (HasDriver() && m_pEngine->Strovane())
        m_pEngine->OnSettingASIO(m_manager.GetHwnd());
}

// Needs an engine, which both callers ensure through HasDriver. If no CLSID can be had, the driver
// counts as another maker's and the picked rate applies.
bool CUIASIOSettingDlg::IsCurrentMakersDriver() const
{
    GUID clsid = {};
    return m_pEngine->GetCurrentDriverCLSID(&clsid) && IsMakersDriver(clsid);
}

// Gives 0 without a device manager, a connected card or an answer from it; callers then go by
// other values.
int CUIASIOSettingDlg::CardRate() const
{
    uint32_t nRate = 0;
    if (!m_pDevices || !m_pDevices->IsConnectDevice() || !m_pDevices->GetDeviceInfo(kCardRateInfo, &nRate, 4, 0, 0))
        return 0;
    return int(nRate);
}

void CUIASIOSettingDlg::RepaintCurrentView()
{
    const HWND hOwner = ::GetWindow(m_manager.GetHwnd(), GW_OWNER);
    if (hOwner)
        ::InvalidateRect(hOwner, NULL, TRUE);
}

// A registration that now belongs to another window is left alone.
void CUIASIOSettingDlg::Unregister()
{
    // The engine would go on posting its ASIO messages to whatever window takes this handle next.
    if (m_pEngine && m_pEngine->m_hNotifyWnd == m_manager.GetHwnd())
        m_pEngine->OnSettingASIO(NULL);
}

bool CUIASIOSettingDlg::HasDriver() const
{
    return m_pEngine && m_pEngine->IsAsioLoaded();
}
