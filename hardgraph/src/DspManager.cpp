#include "DspManager.h"
#include <DeviceManager.h>
#include <Sonafer.h>

// Before the library's application object and every other static of the library.
CDspManager g_DspManager __attribute__((init_priority(1000)));

namespace
{
// The relink in progress on the UI thread and the context's own message box, which the relink
// replaces by RelinkMessageBox until it ends. A relink may run inside another one's own steps.
int s_nRelinkDepth = 0;
CDspManager* s_pRelinking = nullptr;
PFN_DSP_MESSAGEBOX s_pfnContextBox = nullptr;
} // namespace

// Holds m_bCompileDone at 0 for the whole relink: the compiler marks its compile finished before
// it reports, and whatever it reports through lets the sender's timer run.
class CDspManager::CRelinkScope
{
public:
    explicit CRelinkScope(CDspManager& manager) : m_Manager(manager)
    {
        if (s_nRelinkDepth++ == 0)
        {
            s_pRelinking = &manager;
            s_pfnContextBox = manager.m_pfnMessageBox;
            manager.m_pfnMessageBox = &CDspManager::RelinkMessageBox;
        }
        manager.m_bCompileDone = 0;
    }
    ~CRelinkScope()
    {
        if (--s_nRelinkDepth > 0)
        {
            m_Manager.m_bCompileDone = 0; // the outer relink is still building
            return;
        }
        m_Manager.m_pfnMessageBox = s_pfnContextBox;
        s_pfnContextBox = nullptr;
        s_pRelinking = nullptr;
        m_Manager.m_bCompileDone = 1;
    }
    CRelinkScope(const CRelinkScope&) = delete;
    CRelinkScope& operator=(const CRelinkScope&) = delete;

private:
    CDspManager& m_Manager;
};

CDspManager::CDspManager()
{
    m_UsedCount.Clear();
}

CDspManager::~CDspManager()
{
    if (m_pCompilerAdapter != nullptr)
    {
        DeleteComilerAdapter(m_pCompilerAdapter);
        m_pCompilerAdapter = nullptr;
    }
}

void CDspManager::Init(CPlugInList* pList, CDeviceManager* pManager)
{
    m_pDeviceManager = pManager;
    m_pRealTimeSender = pManager != nullptr ? &pManager->m_RealTimeSender : nullptr;
    m_pPlugInList = pList;
    m_hNotifyWnd = pManager != nullptr ? pManager->m_hWnd : nullptr;
}

int CDspManager::LinkOperation(int nKind, CSmpEffect* pA, int nPinA, CSmpEffect* pB, int nPinB)
{
    if (m_pCompilerAdapter == nullptr)
        return 0;
    CRelinkScope relink(*this);
    return m_pCompilerAdapter->LinkOperation(nKind, pA, nPinA, pB, nPinB);
}

int CDspManager::CanConnect(CSmpEffect* pEffect, int bConnect)
{
    return LinkOperation(LINK_OP_CAN_CONNECT, pEffect, bConnect, nullptr, 0);
}

int CDspManager::Mute(CSmpEffect* pEffect, int bMute) { return LinkOperation(LINK_OP_MUTE, pEffect, bMute, nullptr, 0); }

int CDspManager::SidePass(CSmpEffect* pEffect, int bBypass)
{
    return LinkOperation(LINK_OP_SIDE_PASS, pEffect, bBypass, nullptr, 0);
}

int CDspManager::AddConnectLine(CSmpEffect* pSource, int nOutPin, CSmpEffect* pTarget, int nInPin)
{
    const int nResult = LinkOperation(LINK_OP_ADD_LINE, pSource, nOutPin, pTarget, nInPin);
    if (m_pRealTimeSender != nullptr && nResult != ADD_LINE_REFUSED && nResult != ADD_LINE_NOT_SENT)
        m_pRealTimeSender->Send(this, nResult - 1);
    return nResult;
}

int CDspManager::DeleteConnectLine(CSmpEffect* pSource, int nOutPin, CSmpEffect* pTarget, int nInPin)
{
    return LinkOperation(LINK_OP_DELETE_LINE, pSource, nOutPin, pTarget, nInPin);
}

int CDspManager::DeletePluginConnectLinks(CSmpEffect* pEffect)
{
    return LinkOperation(LINK_OP_DELETE_PLUGIN_LINKS, pEffect, 0, nullptr, 0);
}

bool CDspManager::Recompile(bool bFull, bool bSecond)
{
    if (m_pCompilerAdapter == nullptr)
        return false;
    CRelinkScope relink(*this);
    return m_pCompilerAdapter->Recompile(bFull, bSecond) != 0;
}

void CDspManager::UpdateEx(bool bFull, bool bSecond)
{
    if (Recompile(bFull, bSecond))
        SendProgram(bFull ? 1 : 0);
}

void CDspManager::UpdateAfterRemoval(bool bFull, bool bSecond)
{
    if (!Recompile(bFull, bSecond))
        return;
    CSmPluginList* pOrder = GetOrderList();
    if (pOrder != nullptr && pOrder->GetCount() > 0)
        SendProgram(bFull ? 1 : 0);
    else if (m_pRealTimeSender != nullptr)
        m_pRealTimeSender->Send(this, 1);
}

// An empty processing order has no program to send.
void CDspManager::SendProgram(int bAll)
{
    CSmPluginList* pOrder = GetOrderList();
    if (m_pRealTimeSender != nullptr && pOrder != nullptr && pOrder->GetCount() > 0)
        m_pRealTimeSender->Send(this, bAll);
}

CSmPluginList* CDspManager::GetOrderList()
{
    return m_pCompilerAdapter != nullptr ? m_pCompilerAdapter->GetOrderList() : nullptr;
}

void CDspManager::ResetLinker(_DspType type)
{
    m_DspType = 0;
    if (m_pCompilerAdapter != nullptr && m_pCompilerAdapter->IsTypeValid(type) == 0)
    {
        DeleteComilerAdapter(m_pCompilerAdapter);
        m_pCompilerAdapter = nullptr;
    }
    if (m_pCompilerAdapter == nullptr)
        m_pCompilerAdapter = CreateComilerAdapter(type);
    if (m_pCompilerAdapter == nullptr)
    {
        ForgetProgram();
        return;
    }
    m_DspType = type;
    if (m_pPlugInList == nullptr || m_pPlugInList->GetCount() == 0)
        m_UsedCount.Clear();
    CRelinkScope relink(*this);
    if (m_pCompilerAdapter->Init(this) == 0)
        ForgetProgram();
}

// A context without a compiler for its DSP keeps no program: what the lists held was built for
// another DSP and must never reach this card, not even by a full send after a card change.
void CDspManager::ForgetProgram()
{
    m_RegisterList.RemoveAll();
    m_DspCodeList.RemoveAll();
    m_OrderList.RemoveAll();
    m_TriWordList.RemoveAll();
    m_bCompileDone = 1;
}

// The compiler's box stops the relink in the middle of its lists: for its time every other
// window of the program is disabled and whatever arrives waits (a plug-in window's close, mute
// or routing, a tray command, a second relink), whichever box the context shows.
int CDspManager::RelinkMessageBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags)
{
    if (s_pRelinking != nullptr)
        s_pRelinking->m_bCompileDone = 0;
    if (s_pfnContextBox == nullptr)
        return CModalLoop::ShowMessageBox(hOwner, pszText, pszCaption, nFlags);
    // The context's box is given the main window when it has no owner, and disables it itself.
    const CWnd* pOwner = hOwner != nullptr ? CWnd::FromHandle(hOwner) : CWnd::GetSafeOwner(nullptr, nullptr);
    CModalLoop loop(CModalLoop::BOX, pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr);
    return s_pfnContextBox(hOwner, pszText, pszCaption, nFlags);
}
