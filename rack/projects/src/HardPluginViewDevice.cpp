// The KX view as the device library's window: message 1034 (transfers, the edit lock, connection
// changes, links the compiler cut), the card's arrival and removal, and the microphone effect's
// load notice. All on the UI thread; the sending thread is never waited for here.
#include "HardPluginView.h"

#include <DeviceManager.h>
#include <dbt.h>
#include <Language.h>
#include <SmpEffect.h>
#include <Sonafer.h>
#include "IRackShell.h"

namespace
{
enum
{
    TEXT_CONNECT_FAILED = 262,
    MIC_PARAMETER = 1,
    WM_SIMPLE_REFRESH = WM_USER + 259,
    SIMPLE_REFRESH_DEVICE = 1,
    CARD_BACK = 1,
    CARD_GONE = 2,
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Message 1034

LRESULT CHardPluginView::OnDeviceState(WPARAM wParam, LPARAM lParam)
{
    switch (wParam)
    {
    case DS_BUSY_BEGIN: BeginProgress(); break;
    case DS_BUSY_END: EndProgress(); break;
    case DS_PROGRESS: SetProgress(lParam); break;
    case DS_ENABLE_UI: LockForTransfer((int)lParam); break;
    case DS_DISCONNECTED_ON_REQUEST:
        if (m_pShell != nullptr)
            m_pShell->RefreshDeviceLabel();
        break;
    case DS_DISCONNECTED_AFTER_SEND:
        // A card pulled during a transfer ends up here rather than in OnCardRemoved: the compact
        // dialog must hear of it the same way.
#ifdef QX47_COMPACT
        SetTimer(ID_TIMER_REMOVAL, ARRIVAL_WAIT_MS, nullptr);
#else
        // A card that went silent while plugged is connected again on its next arrival: at once,
        // its handshake would hold the window for all its tries.
        if (m_pShell != nullptr)
        {
            m_pShell->RefreshDeviceLabel();
            if (lParam != CDeviceManager::GONE_SILENT)
                m_pShell->ConnectFoundDevice();
        }
#endif
        break;
    case DS_CONNECTED:
        // A card connected meanwhile (from the menu, or the one that arrived) ends the arrival's wait.
        EndArrivalWait();
        OnResetLinker();
        break;
    case CODE_LINKS_CUT:
        if (m_pUnRedo != nullptr)
            m_pUnRedo->ClearAll();
        PostMessage(WM_COMMAND, ID_MIC_RENAMED, 0);
        break;
    default: break;
    }
    return 0;
}

// Only a main window that shows itself in full shows the bar; a bar the view still holds from a
// transfer that never reported its end goes first.
void CHardPluginView::BeginProgress()
{
    EndProgress();
    if (m_pShell == nullptr || !m_pShell->CanShowProgress())
        return;
    m_pShell->ShowProgress(PROGRESS_RANGE);
    m_bHoldsProgress = true;
}

void CHardPluginView::EndProgress()
{
    if (!m_bHoldsProgress)
        return;
    m_bHoldsProgress = false;
    if (m_pShell != nullptr)
        m_pShell->ArmHideProgress();
}

void CHardPluginView::SetProgress(LPARAM lPercent)
{
    if (!m_bHoldsProgress || m_pShell == nullptr)
        return;
    const LPARAM lClamped = lPercent < 0 ? 0 : (lPercent > PROGRESS_RANGE ? PROGRESS_RANGE : lPercent);
    m_pShell->SetProgressPos((int)lClamped);
}

// The editor windows would change parameters the transfer is taking to the card. At the end a
// window whose box is still up stays disabled under it.
void CHardPluginView::LockForTransfer(int bLock)
{
    m_bEditLock = bLock;
    if (m_pPlugInList != nullptr)
        m_Brennet.EnablePluginWindows(bLock == 0);
}

void CHardPluginView::OnResetLinker()
{
    m_Brennet.OnResetLinker();
}

// ---------------------------------------------------------------------------------------------
// Arrival and removal of cards

BOOL CHardPluginView::OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
{
    const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
    if (pHeader != nullptr && pHeader->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
    {
        const CString strPath(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(pHeader)->dbcc_name);
        if (m_pDeviceManager != nullptr && m_pDeviceManager->IsWritingImage())
            HoldNotice(nEventType, strPath);
        else
            OnCardNotice(nEventType, strPath);
    }
    return nEventType == DBT_DEVICEARRIVAL || nEventType == DBT_DEVICEREMOVECOMPLETE;
}

void CHardPluginView::OnCardNotice(UINT nEventType, const CString& strPath)
{
    if (nEventType == DBT_DEVICEARRIVAL)
        OnCardArrived(strPath);
    else if (nEventType == DBT_DEVICEREMOVECOMPLETE)
        OnCardRemoved(strPath);
}

// Nothing of the program may reach the card between an image's blocks, and a disconnect would
// take the connection from under the write.
void CHardPluginView::HoldNotice(UINT nEventType, const CString& strPath)
{
    m_heldEvents.Add(nEventType);
    m_heldPaths.Add(strPath);
    SetTimer(ID_TIMER_HELD_NOTICES, HELD_NOTICE_POLL_MS, nullptr);
}

void CHardPluginView::HandleHeldNotices()
{
    if (m_pDeviceManager != nullptr && m_pDeviceManager->IsWritingImage())
        return;
    KillTimer(ID_TIMER_HELD_NOTICES);
    // A notice handled here may wait and let a new one be held meanwhile: each is taken off first.
    while (m_heldEvents.GetSize() > 0)
    {
        const UINT nEventType = m_heldEvents[0];
        const CString strPath = m_heldPaths[0];
        m_heldEvents.RemoveAt(0);
        m_heldPaths.RemoveAt(0);
        OnCardNotice(nEventType, strPath);
    }
}

// A card that arrives while none is connected gets two seconds to settle before it is connected;
// the wait runs on a timer so the window keeps answering meanwhile.
void CHardPluginView::OnCardArrived(const CString& strPath)
{
    if (m_pDeviceManager == nullptr)
        return;
    m_pDeviceManager->DetectDevice();
    if (!m_pDeviceManager->IsConnectDevice())
    {
        m_strArrivedPath = strPath;
        SetTimer(ID_TIMER_ARRIVAL, ARRIVAL_WAIT_MS, nullptr);
    }
    UpdateStatus();
}

void CHardPluginView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ID_TIMER_ARRIVAL)
    {
        KillTimer(ID_TIMER_ARRIVAL);
        ConnectArrivedCard();
    }
    else if (nIDEvent == ID_TIMER_REMOVAL)
    {
        KillTimer(ID_TIMER_REMOVAL);
        ReconnectAfterRemoval();
    }
    else if (nIDEvent == ID_TIMER_HELD_NOTICES)
    {
        HandleHeldNotices();
    }
    else
    {
        CViewEx::OnTimer(nIDEvent);
    }
}

void CHardPluginView::EndArrivalWait()
{
    KillTimer(ID_TIMER_ARRIVAL);
    m_strArrivedPath.Empty();
}

void CHardPluginView::ConnectArrivedCard()
{
    const CString strPath = m_strArrivedPath;
    m_strArrivedPath.Empty();
    if (m_pDeviceManager == nullptr || strPath.IsEmpty() || m_pDeviceManager->IsConnectDevice())
        return;
    const int bConnected = ConnectDetectedCard(strPath);
    if (m_pShell != nullptr)
    {
        CString strLabel = CLanguage::GetInstance().GetString(TEXT_CONNECT_FAILED);
        if (bConnected && m_pDeviceManager->IsConnectDevice())
        {
            const DevDesc& card = m_pDeviceManager->m_CurDevice;
            strLabel.Format(L"%s[%s]", (LPCWSTR)CString(card.szName), (LPCWSTR)CString(card.szInstance));
        }
        m_pShell->SetDeviceLabel(strLabel);
    }
#ifdef QX47_COMPACT
    if (m_pDeviceManager->IsConnectDevice())
        TellCompactDialog(CARD_BACK);
#else
    UpdateStatus();
#endif
}

// The detected card of the path, connected for the KX side when this view is the one shown.
int CHardPluginView::ConnectDetectedCard(const CString& strPath)
{
    CDeviceList& detected = m_pDeviceManager->m_DetectedDevices;
    for (int i = 0; i < detected.GetCount(); ++i)
        if (detected[i].IsSamePath(strPath))
            return m_pDeviceManager->ConnectDevice(detected[i], m_pShell == nullptr || m_pShell->GetCurrentView() == this);
    return 0;
}

// The connected card's removal disconnects it, unless a transfer runs: then the sending thread
// disconnects when the transfer ends and reports code 8. Another card's removal changes nothing
// but the status line.
void CHardPluginView::OnCardRemoved(const CString& strPath)
{
    if (m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice() &&
        m_pDeviceManager->m_RealTimeSender.CompareDevicePath(strPath))
    {
        m_pDeviceManager->WantDisconnect();
        CRealTimeSender& sender = m_pDeviceManager->m_RealTimeSender;
        if (!sender.IsSending() && !sender.IsInSendingThread() && m_pDeviceManager->IsWantDisconnect() == 1)
        {
            m_pDeviceManager->DisconnectDevice();
#ifdef QX47_COMPACT
            // The compact program looks for a card once the system has settled, then tells its
            // dialog what it found.
            SetTimer(ID_TIMER_REMOVAL, ARRIVAL_WAIT_MS, nullptr);
            return;
#else
            ReconnectAfterRemoval();
#endif
        }
    }
    UpdateStatus();
}

void CHardPluginView::ReconnectAfterRemoval()
{
    if (m_pShell != nullptr)
    {
        m_pShell->RefreshDeviceLabel();
        m_pShell->ConnectFoundDevice();
    }
    TellCompactDialog(CARD_GONE);
    if (m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice())
        TellCompactDialog(CARD_BACK);
}

void CHardPluginView::TellCompactDialog(LPARAM lCard)
{
    const HWND hDialog = m_pShell != nullptr ? m_pShell->GetCompactDialog() : nullptr;
    if (hDialog != nullptr && ::IsWindow(hDialog))
        ::SendMessageW(hDialog, WM_SIMPLE_REFRESH, SIMPLE_REFRESH_DEVICE, lCard);
}

// ---------------------------------------------------------------------------------------------
// Engine 1's load notice

int CHardPluginView::OnEffectLoaded(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr || m_pDeviceManager == nullptr)
        return 0;
    if (pEffect->m_nUniqueID != MIC_UNIQUE_ID && pEffect->m_nUniqueID != MIC_OLD_UNIQUE_ID)
        return 0;
    const int nType = (int)pEffect->EffGetParameter(MIC_PARAMETER);
    m_pDeviceManager->UpdateMicPluginShowName(pEffect, nType);
    m_pDeviceManager->UpdateMicType(0, pEffect);
    return 0;
}
