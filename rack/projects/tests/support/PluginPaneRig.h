#pragma once
// What the plug-in pane tests share: a stand-in for the main window as the panes see it (the
// progress bar's moves, the current view, the compact layout), an effect view of a chosen class
// that hands plug-ins to an editor, the skinned message boxes answered and read while a command
// runs, and the pane's tree and list file as text.
//
// Ownership: the test owns all of it; the view's editor calls are the test's. UI thread only.
#include <IRackShell.h>
#include <Language.h>
#include <PaneAudioTree.h>
#include <TreeData.h>
#include <ViewEx.h>
#include <uitest/UiTest.h>
#include <functional>
#include <string>
#include <vector>

inline std::wstring PaneText(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

class CPluginPaneShell : public IRackShell
{
public:
    void AddPrjFileToTree(LPCWSTR) override {}
    HWND GetMainHwnd() override { return m_hMain; }
    BOOL CanShowProgress() override { return !m_bCompact; }
    BOOL IsCompactLayout() override { return m_bCompact; }
    void ShowProgress(int nRange) override { m_Progress.push_back(-nRange); }
    void SetProgressPos(int nPos) override { m_Progress.push_back(nPos); }
    void ArmHideProgress() override { ++m_nHideArmed; }
    void ShowPluginPage() override {}
    bool GetLibraryRecords(int, std::vector<PLUG_RECORD>&) override { return false; }
    CViewEx* GetCurrentView() override { return m_pView; }
    void LayoutPanes(int) override {}

    HWND m_hMain = nullptr;
    BOOL m_bCompact = FALSE;
    CViewEx* m_pView = nullptr;
    std::vector<int> m_Progress;   // a show as minus its range, then the positions
    int m_nHideArmed = 0;
};

// An effect view as the panes reach it: its class name, its edit lock, and the two calls that
// hand a plug-in to its editor (recorded, then passed on when the test gives an editor).
class CPluginPaneView : public CViewEx
{
public:
    explicit CPluginPaneView(const wchar_t* pszClass) : m_strClass(pszClass) {}
    void CancelHandTool() override {}
    CString& GetViewClassName() override { return m_strClass; }
    int GetEditLock() override { return m_bLock; }
    void DragAndPaintPlugIn(CString strPath, CString strName) override
    {
        m_Drags.push_back({(LPCWSTR)strPath, (LPCWSTR)strName});
        if (m_OnDrag)
            m_OnDrag(strPath, strName);
    }
    int LoadPlugin(CString strPath, CString strName) override
    {
        m_Loads.push_back({(LPCWSTR)strPath, (LPCWSTR)strName});
        return m_OnLoad ? m_OnLoad(strPath, strName) : 0;
    }

    CString m_strClass;
    int m_bLock = 0;
    std::vector<std::pair<std::wstring, std::wstring>> m_Drags;   // path, name
    std::vector<std::pair<std::wstring, std::wstring>> m_Loads;
    std::function<void(CString, CString)> m_OnDrag;
    std::function<int(CString, CString)> m_OnLoad;
};

// Runs the action while each skinned message box titled with the caption gets its button, in
// turn; the texts of the boxes answered. Each box is a window of its own, so a step waits for a
// box other than the one it answered before.
inline std::vector<std::wstring> AnswerBoxes(const std::function<void()>& action, const std::wstring& caption,
                                             const std::vector<int>& buttons, bool* pFinished = nullptr)
{
    std::vector<std::wstring> shown;
    HWND hAnswered = nullptr;
    uitest::ModalScript script;
    for (int nButton : buttons)
    {
        const auto box = [caption, &hAnswered] {
            const HWND h = uitest::FindTopLevel(nullptr, caption.c_str());
            return h != hAnswered && h != nullptr && IsWindowVisible(h) ? h : nullptr;
        };
        script.When("a message box", [box] { return box() != nullptr; }, [box, nButton, &shown, &hAnswered] {
            const HWND hBox = box();
            wchar_t szText[2048] = {};
            GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 2048);
            shown.push_back(szText);
            hAnswered = hBox;
            uitest::PostButtonClick(hBox, nButton);
        });
    }
    script.Start();
    action();
    if (pFinished != nullptr)
        *pFinished = script.Finished();
    return shown;
}

// The tree as "Group[entry;entry;]Group[]...", captions as shown.
inline std::wstring TreeText(CTreeCtrl& tree)
{
    std::wstring text;
    for (HTREEITEM g = tree.GetRootItem(); g != nullptr; g = tree.GetNextSiblingItem(g))
    {
        text += std::wstring(tree.GetItemText(g)) + L"[";
        for (HTREEITEM e = tree.GetChildItem(g); e != nullptr; e = tree.GetNextSiblingItem(e))
            text += std::wstring(tree.GetItemText(e)) + L";";
        text += L"]";
    }
    return text;
}

// The section as the list file holds it, in the same form.
inline std::wstring ListText(CTreeData& root, const CString& strFile)
{
    root.DeleteAllChildren();
    if (!CTreeData::LoadFromXml(&root, strFile, root.m_strName))
        return L"(none)";
    std::wstring text;
    for (int g = 0; g < root.GetChildCount(); ++g)
    {
        text += std::wstring(root.GetChildAt(g)->GetName()) + L"[";
        for (int i = 0; i < root.GetChildAt(g)->GetChildCount(); ++i)
            text += std::wstring(root.GetChildAt(g)->GetChildAt(i)->GetName()) + L";";
        text += L"]";
    }
    return text;
}

// The record of the entry captioned so in the group, or null.
inline const PLUG_RECORD* EntryRecord(CTreeCtrl& tree, HTREEITEM hGroup, const wchar_t* pszCaption)
{
    for (HTREEITEM e = tree.GetChildItem(hGroup); e != nullptr; e = tree.GetNextSiblingItem(e))
    {
        if (tree.GetItemText(e) == pszCaption)
            return static_cast<const PLUG_RECORD*>(((CTreeData*)tree.GetItemData(e))->m_pData);
    }
    return nullptr;
}
