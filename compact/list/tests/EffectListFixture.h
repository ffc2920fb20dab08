#pragma once
// The effect list's fixture: the compact skin, the folders with three sing projects saved by the
// project code, the current engine on the second, and the list dialog with the program's
// pre-translation of its messages.
#include <EffectListDlg.h>
#include <PaneSingPrj.h>
#include <WebWrapUI.h>
#include <WkeSim.h>
#include <uitest/WindowCapture.h>
#include "ListRig.h"

using namespace cpllist;

namespace effectlist
{
const std::wstring kDownloaded = L"\x5DF2\x4E0B\x8F7D";

BOOL WINAPI PreTranslate(MSG* pMsg)
{
    return AfxPreTranslateMessage(pMsg);
}
} // namespace effectlist

using namespace effectlist;

class EffectListTest : public ::testing::Test
{
protected:
    EffectListTest() : m_Folder(L"cpleffectlist"), m_Host(m_Folder) {}
    void SetUp() override
    {
        Prepare();
        OpenList();
    }
    // The skin, the folders with three sing projects and the engine on the second.
    void Prepare()
    {
        m_pSkin.reset(new CListSkin(m_Host.m_hDialog, m_Folder,
                                    {L"data", L"prog", L"lib\\SimplifiedEffect\\VSTSING", L"lib\\SimplifiedEffect\\KXSING", L"other"}));
        ASSERT_TRUE(m_pSkin->Loaded());
        m_hSkin = m_pSkin->Get();
        for (const wchar_t* name : {L"P1", L"P2", L"P3"})
            ASSERT_TRUE(m_Host.SaveProject(Path(std::wstring(L"lib\\SimplifiedEffect\\VSTSING\\") + name + L".spj")));
        m_Host.m_pEngine.reset(new CFakeEffector(1, 1, Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj")));
        m_pOldFilter = uitest::SetMessageFilter(&PreTranslate);
    }
    // The list made anew, showing its first tab.
    void OpenList()
    {
        if (m_pDlg != nullptr && m_pDlg->m_hWnd != nullptr)
            m_pDlg->DestroyWindow();
        m_pDlg.reset(new CEffectListDlg(&m_Host, m_hSkin));
        ASSERT_TRUE(m_pDlg->Create(CEffectListDlg::IDD, nullptr));
        m_pDlg->SetWindowPos(nullptr, 300, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pDlg->SelectTab(0);
        m_pDlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pDlg != nullptr && m_pDlg->m_hWnd != nullptr)
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        uitest::SetMessageFilter(m_pOldFilter);
        m_pSkin.reset();
    }
    std::wstring Path(const std::wstring& relative) const { return m_Folder / relative; }
    CTreeCtrl& Tree(int nTab) { return m_pDlg->GetPane(nTab)->m_Tree; }
    bool Shown(int nID) { return IsWindowVisible(::GetDlgItem(m_pDlg->m_hWnd, nID)) != FALSE; }
    // Which panes show, the checked tab button and whether the web view shows, as "pane,tab,web".
    std::wstring State()
    {
        std::wstring state;
        for (int nPane : {IDC_EFFECT_PANE_VST, IDC_EFFECT_PANE_KX, IDC_EFFECT_PANE_EXPAND})
        {
            if (Shown(nPane))
                state += std::to_wstring(nPane - IDC_EFFECT_PANE_VST);
        }
        for (int i = 0; i < CEffectListDlg::TAB_COUNT; ++i)
        {
            if (::SendDlgItemMessageW(m_pDlg->m_hWnd, IDC_EFFECT_TAB_FIRST + i, BM_GETCHECK, 0, 0) == BST_CHECKED)
                state += L",tab" + std::to_wstring(i);
        }
        return state + (Shown(IDC_EFFECT_WEB) ? L",web" : L"");
    }
    // Ctrl+Tab in the focused window, as the program's loop pre-translates it.
    void CtrlTab()
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE before = keys[VK_CONTROL];
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        const int nBefore = m_pDlg->GetCurrentTab();
        const HWND hTarget = GetFocus() != nullptr ? GetFocus() : m_pDlg->m_hWnd;
        PostMessageW(hTarget, WM_KEYDOWN, VK_TAB, 1);
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pDlg->GetCurrentTab() != nBefore; }));
        keys[VK_CONTROL] = before;
        SetKeyboardState(keys);
    }

    TestFolder m_Folder;
    CListHost m_Host;
    std::unique_ptr<CListSkin> m_pSkin;
    HMODULE m_hSkin = nullptr;
    uitest::MessageFilter m_pOldFilter = nullptr;
    std::unique_ptr<CEffectListDlg> m_pDlg;
};

