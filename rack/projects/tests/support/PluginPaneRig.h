#pragma once
// What the plug-in pane tests share: a stand-in for the main window as the panes see it (the
// progress bar's moves, the current view, the compact layout), an effect view of a chosen class
// that hands plug-ins to an editor, the skinned message boxes answered and read while a command
// runs, and the pane's tree and list file as text.
//
// Ownership: the test owns all of it; the view's editor calls are the test's. UI thread only.
#include <CheckPluginFile.h>
#include <IRackShell.h>
#include <Language.h>
#include <PaneAudioTree.h>
#include <PanePlugin.h>
#include <TreeData.h>
#include <ViewEx.h>
#include <uitest/UiTest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "PaneTreeText.h"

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

// The entry captioned so in the group, or null.
inline HTREEITEM EntryItem(CTreeCtrl& tree, HTREEITEM hGroup, const wchar_t* pszCaption)
{
    for (HTREEITEM e = tree.GetChildItem(hGroup); e != nullptr; e = tree.GetNextSiblingItem(e))
    {
        if (tree.GetItemText(e) == pszCaption)
            return e;
    }
    return nullptr;
}

// The record of the entry captioned so in the group, or null.
inline const PLUG_RECORD* EntryRecord(CTreeCtrl& tree, HTREEITEM hGroup, const wchar_t* pszCaption)
{
    const HTREEITEM hEntry = EntryItem(tree, hGroup, pszCaption);
    return hEntry != nullptr ? static_cast<const PLUG_RECORD*>(((CTreeData*)tree.GetItemData(hEntry))->m_pData) : nullptr;
}

// A list file's text: the sections under the root "Veltaphon".
inline std::string ListDocument(const std::string& sections)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Veltaphon>" + sections + "</Veltaphon>\n";
}

inline std::string Utf8(const std::wstring& s)
{
    std::string out(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0, nullptr, nullptr), 0);
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), &out[0], (int)out.size(), nullptr, nullptr);
    return out;
}

// An editor's frame (a top-level window of its test host) taken in as a child at (x, y) of the
// window that plays the main window, as the rack holds its views.
inline void TakeInFrame(HWND hFrame, HWND hParent, int x, int y)
{
    ::SetWindowLongPtrW(hFrame, GWL_EXSTYLE, 0);
    ::SetWindowLongPtrW(hFrame, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    ::SetParent(hFrame, hParent);
    ::SetWindowPos(hFrame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The panes' system dialogs and menu answered by the test while it lives: the files and the
// folder "chosen", the filter and default extension asked with, and the menus built (as lines:
// "id text", "id text (grey)", "-", "> text" before a submenu's lines and "<" after them).
class CPaneDialogs
{
public:
    CPaneDialogs()
        : m_pfnFiles(CPanePlugin::s_pfnChooseFiles.Set(&ChooseFiles)),
          m_pfnFolder(CPanePlugin::s_pfnChooseFolder.Set(&ChooseFolder)), m_pfnMenu(CPanePlugin::s_pfnTrackMenu.Set(&TrackMenu))
    {
        s_pThis = this;
    }
    ~CPaneDialogs()
    {
        CPanePlugin::s_pfnChooseFiles.Set(m_pfnFiles);
        CPanePlugin::s_pfnChooseFolder.Set(m_pfnFolder);
        CPanePlugin::s_pfnTrackMenu.Set(m_pfnMenu);
        s_pThis = nullptr;
    }
    CPaneDialogs(const CPaneDialogs&) = delete;
    CPaneDialogs& operator=(const CPaneDialogs&) = delete;

    static std::vector<std::wstring> MenuLines(HMENU hMenu)
    {
        std::vector<std::wstring> lines;
        for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
        {
            wchar_t text[128] = {};
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
            info.dwTypeData = text;
            info.cch = 127;
            GetMenuItemInfoW(hMenu, i, TRUE, &info);
            if (info.fType & MFT_SEPARATOR)
                lines.push_back(L"-");
            else if (info.hSubMenu != nullptr)
            {
                lines.push_back(std::wstring(L"> ") + text);
                for (const std::wstring& line : MenuLines(info.hSubMenu))
                    lines.push_back(line);
                lines.push_back(L"<");
            }
            else
                lines.push_back(std::to_wstring(info.wID) + L" " + text + ((info.fState & MFS_GRAYED) ? L" (grey)" : L""));
        }
        return lines;
    }
    static std::wstring Line(UINT nID, int nText, bool bGrey = false)
    {
        return std::to_wstring(nID) + L" " + PaneText(nText) + (bGrey ? L" (grey)" : L"");
    }

    std::vector<std::wstring> m_Files;
    std::wstring m_Folder;
    std::wstring m_Filter;
    std::wstring m_DefExt;
    std::vector<std::vector<std::wstring>> m_Menus;
    UINT m_nMenuChoice = 0;

private:
    static bool ChooseFiles(CWnd*, const CString& strFilter, const wchar_t* pszDefExt, CStringArray& files)
    {
        s_pThis->m_Filter = strFilter;
        s_pThis->m_DefExt = pszDefExt;
        for (const std::wstring& file : s_pThis->m_Files)
            files.Add(file.c_str());
        return true;
    }
    static int ChooseFolder(HWND, wchar_t* pszBuffer, UINT nBytes)
    {
        return wcscpy_s(pszBuffer, nBytes / sizeof(wchar_t), s_pThis->m_Folder.c_str()) == 0 ? 0 : 3;
    }
    static UINT TrackMenu(HMENU hMenu, CPoint, HWND)
    {
        s_pThis->m_Menus.push_back(MenuLines(hMenu));
        return s_pThis->m_nMenuChoice;
    }
    static inline CPaneDialogs* s_pThis = nullptr;
    CPanePlugin::PFN_CHOOSE_FILES m_pfnFiles;
    CPanePlugin::PFN_CHOOSE_FOLDER m_pfnFolder;
    CPanePlugin::PFN_TRACK_MENU m_pfnMenu;
};

// The entries of the group, sorted: a folder lists its files in the file system's order.
inline std::vector<std::wstring> SortedEntries(CTreeCtrl& tree, HTREEITEM hGroup)
{
    std::vector<std::wstring> names;
    for (HTREEITEM e = tree.GetChildItem(hGroup); e != nullptr; e = tree.GetNextSiblingItem(e))
        names.push_back((LPCWSTR)tree.GetItemText(e));
    std::sort(names.begin(), names.end());
    return names;
}

// The figures the engine's check gives the file (kind 1 KX, 0 VST).
inline PLUG_RECORD CheckedRecord(const std::wstring& path, int nKind, SonaferDealEntry* pEngine)
{
    PLUG_RECORD r;
    wcscpy_s(r.path, path.c_str());
    EXPECT_EQ(1, CheckPluginFile(r, nKind, pEngine));
    return r;
}

// A scan's report in the pane's format, from texts 184, 185 and 186.
inline std::wstring ScanReport(const wchar_t* pszFormat, int nFiles, int nDuplicates, int nAdded)
{
    CString s;
    s.Format(pszFormat, PaneText(184).c_str(), nFiles, PaneText(185).c_str(), nDuplicates, PaneText(186).c_str(), nAdded);
    return (LPCWSTR)s;
}

// Runs a command whose message boxes (captioned with the text) all get OK; their texts.
inline std::vector<std::wstring> AnsweredOk(const std::function<void()>& action, int nCaption, int nBoxes = 1)
{
    bool bFinished = false;
    const std::vector<std::wstring> texts =
        AnswerBoxes(action, PaneText(nCaption), std::vector<int>(nBoxes, IDOK), &bFinished);
    EXPECT_TRUE(bFinished) << "every box expected came";
    return texts;
}

// The window that plays the main window: the editor's frame (cx by cy at its place on the screen)
// on its right, room for a pane of cxPane on its left.
inline bool CreateMainBeside(CWnd& main, HWND hFrame, int cxPane)
{
    CRect rcFrame;
    ::GetWindowRect(hFrame, rcFrame);
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
    return main.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN,
                         rcFrame.left - cxPane, rcFrame.top, cxPane + rcFrame.Width(), rcFrame.Height(), NULL, NULL) != 0;
}
