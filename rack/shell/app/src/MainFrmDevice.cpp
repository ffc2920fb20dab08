/*
 * Stands between the main window and the device manager, passing requests on and reading the
 * manager's current card and detected list. Without a manager the queries answer false, 0, NULL or
 * an empty text, and the connection calls do nothing. Card indexes count in the list the manager
 * holds at that moment, so each is range-checked before use and the entry is copied before a
 * connect.
 */
#include "MainFrmDevice.h"

#include <DeviceManager.h>
#include <EffectSender.h>

// The frame's message map uses the class's own constant, so a differing library value stops the
// build instead of leaving the query unanswered.
static_assert(CMainFrmDevice::RACK_MODE_MESSAGE == WM_RACK_MODE, "the frame answers the library's message");

namespace {

CString CardText(const DevDesc& card)
{
    CString strText;
    strText.Format(L"%s[%s]", card.szName, card.szInstance);
    return strText;
}

} // namespace

CMainFrmDevice::CMainFrmDevice(CDeviceManager* pManager) : m_pManager(pManager) {}

bool CMainFrmDevice::IsConnected() const
{
    return m_pManager && m_pManager->IsConnectDevice();
}

bool CMainFrmDevice::HasCard() const
{
    // Judges by the current card's description, where both IDs must be nonzero; IsConnected asks
    // the manager instead.
    return m_pManager && m_pManager->m_CurDevice.wVID != 0 && m_pManager->m_CurDevice.wPID != 0;
}

CString CMainFrmDevice::CardText() const
{
    return m_pManager ? ::CardText(m_pManager->m_CurDevice) : CString();
}

CString CMainFrmDevice::DetectedText(int nIndex) const
{
    // The count is 0 without a manager, so no index passes the check and the pointer is not used
    // when NULL.
    return nIndex >= 0 && nIndex < DetectedCount() ? ::CardText(m_pManager->m_DetectedDevices[nIndex]) : CString();
}

CString CMainFrmDevice::CardName() const
{
    return m_pManager ? CString(m_pManager->m_CurDevice.szName) : CString();
}

int CMainFrmDevice::CardProtocolType() const
{
    return m_pManager ? m_pManager->m_CurDevice.wProtocolType : 0;
}

int CMainFrmDevice::Detect()
{
    return m_pManager ? m_pManager->DetectDevice() : 0;
}

int CMainFrmDevice::DetectedCount() const
{
    return m_pManager ? int(m_pManager->m_DetectedDevices.GetCount()) : 0;
}

bool CMainFrmDevice::IsConnectedTo(int nIndex) const
{
    return HasCard() && nIndex >= 0 && nIndex < DetectedCount() &&
           m_pManager->m_DetectedDevices[nIndex].IsSamePath(m_pManager->m_CurDevice);
}

void CMainFrmDevice::ConnectDetected(int nIndex, bool bKxView)
{
    if (nIndex < 0 || nIndex >= DetectedCount())
        return;
    // A copy: the connect answers messages meanwhile, and what they do may detect again.
    const DevDesc card = m_pManager->m_DetectedDevices[nIndex];
    m_pManager->ConnectDevice(card, bKxView ? 1 : 0);
}

bool CMainFrmDevice::ConnectArrived(LPCWSTR pszPath, bool bKxView)
{
    if (!pszPath)
        return false;
    // Searches the list as it stands, without detecting again. True means the path was found, not
    // that the connect succeeded; the caller still has to ask HasCard.
    for (int i = 0; i < DetectedCount(); ++i) {
        if (m_pManager->m_DetectedDevices[i].IsSamePath(pszPath)) {
            ConnectDetected(i, bKxView);
            return true;
        }
    }
    return false;
}

void CMainFrmDevice::SwitchToDetected(int nIndex)
{
    if (nIndex < 0 || nIndex >= DetectedCount())
        return;
    // Copied before the disconnect, so the connect does not depend on what that does to the list.
    const DevDesc chosen = m_pManager->m_DetectedDevices[nIndex];
    m_pManager->DisconnectDevice();
    m_pManager->ConnectDevice(chosen, 1);
}

void CMainFrmDevice::Disconnect()
{
    if (m_pManager)
        m_pManager->DisconnectDevice();
}

void CMainFrmDevice::SendAllEffects()
{
    DspContext* pContext = m_pManager ? m_pManager->m_pDspContext : NULL;
    if (!pContext || pContext->m_RegisterList.GetCount() <= 0)
        return;
    // Must come before Send, since it concerns the send that follows.
    m_pManager->m_RealTimeSender.SendAllNextTime();
    m_pManager->m_RealTimeSender.Send(pContext, 1);
}

bool CMainFrmDevice::SwitchRackMode(int nMode, BOOL bQuiet)
{
    return m_pManager && m_pManager->SwitchRackMode(nMode, bQuiet, 0) != 0;
}

void CMainFrmDevice::LeaveInKxMode()
{
    if (m_pManager)
        m_pManager->LeaveInKxMode();
}

void CMainFrmDevice::PutInKxMode()
{
    if (m_pManager)
        m_pManager->PutInKxMode();
}

void CMainFrmDevice::WaitAnswering(DWORD dwMs)
{
    // Lives until the function returns, so messages the frame has put off, such as a handed-over
    // file, stay held back through both the peek and the wait.
    const CModalLoop answering(CModalLoop::WAIT, NULL);
    // What was sent before the wait began is answered first: the device's wait wakes only for
    // messages that come while it waits.
    MSG msg;
    ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    CEffectSender::WaitAnswering(NULL, dwMs);
}

int CMainFrmDevice::GetDeviceInfo(uint32_t nKind, void* pOut, int nLength)
{
    return m_pManager ? m_pManager->GetDeviceInfo(nKind, pOut, nLength, 0, 0) : 0;
}

CRealTimeSender* CMainFrmDevice::GetRealTimeSender() const
{
    // Points into the manager, so it must not be kept beyond the manager's life.
    return m_pManager ? &m_pManager->m_RealTimeSender : NULL;
}

bool CMainFrmDevice::IsSending() const
{
    return m_pManager && m_pManager->m_RealTimeSender.IsSending();
}

bool CMainFrmDevice::IsChanging() const
{
    return m_pManager && m_pManager->IsChanging();
}

bool CMainFrmDevice::ArmWholeSendIfNeverDone()
{
    if (!m_pManager || !m_pManager->m_RealTimeSender.IsNotSendAllHappened())
        return false;
    // Only arms the sender; the transfer itself is left to the next send.
    m_pManager->m_RealTimeSender.SendAllNextTime();
    return true;
}
