// What the settings pages and the settings import change on the running window (the bar colours,
// the background, the current view's repaint) and what they read of the connected card and of the
// plug-in editor windows. The accelerators, shortcut tips and toolbar switches are the commands'
// (MainFrmCommands.cpp).
#include "MainFrmDlg.h"

#include <Language.h>
#include <PaneAudioTree.h>
#include <PlugInList.h>
#include <SettingConfig.h>
#include <SmpEffect.h>
#include <UIManager.h>
#include <UISkinBuilder.h>
#include <ViewEx.h>

#include "UIMainFrmBuilder.h"

void CMainFrmDlg::RepaintCurrentView()
{
    if (IsWindowOf(m_pCurView))
        m_pCurView->Invalidate();
}

void CMainFrmDlg::ApplyBarColors()
{
    CUIMainFrmBuilder::ApplyBarColors(UiManager());
    UiManager()->Invalidate();
    if (IsWindowOf(m_pCurPane))
        m_pCurPane->Invalidate();
}

void CMainFrmDlg::ApplySkinImage(LPCWSTR pszPath)
{
    CUISkinBuilder::ApplyBkImage(pszPath, TRUE);
}

std::vector<HWND> CMainFrmDlg::GetPluginEditorWindows(bool bVst)
{
    std::vector<HWND> windows;
    CViewEx* pView = bVst ? m_pVstView : m_pKxView;
    CPlugInList* pList = IsWindowOf(pView) ? pView->GetPlugInList() : NULL;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        const CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect && pEffect->m_hEditorWnd && ::IsWindow(pEffect->m_hEditorWnd))
            windows.push_back(pEffect->m_hEditorWnd);
    }
    return windows;
}

BOOL CMainFrmDlg::IsDeviceConnected()
{
    return m_device.IsConnected();
}

CString CMainFrmDlg::GetDeviceName()
{
    return IsDeviceConnected() ? m_device.CardName() : CString();
}

int CMainFrmDlg::GetDeviceInfo(uint32_t nKind, void* pOut, int nLength)
{
    return IsDeviceConnected() ? m_device.GetDeviceInfo(nKind, pOut, nLength) : 0;
}
