#pragma once
// What the effect list's tests share: the main dialog's stand-in (it loads the project that
// WM_USE_EFFECT names into the VST view through the real project code, and keeps the
// advertisement address), the folders of a compact installation in a test folder, projects saved
// by the project code, and the skinned boxes answered in turn while a command runs.
#include <gtest/gtest.h>
#include <EffPrjFile.h>
#include <ICplListHost.h>
#include <IRackShell.h>
#include <KitShared.h>
#include <Language.h>
#include <Sonafer.h>
#include <UIInputDlg.h>
#include <ViewEx.h>
#include <uitest/UiTest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "../../tests/FakeEffector.h"
#include "TestFolder.h"
#include "TestGraphHost.h"
#include "support/PaneTreeText.h"
#include "support/ProjectPaneRig.h"
#include "support/SkinnedBoxes.h"

namespace cpllist
{
using prjpane::ListText;

// The rack frame's current view: its project's path is its project object's; keeps the titles
// it was given.
class CListView : public CViewEx
{
public:
    void CancelHandTool() override {}
    void GetLPDrawTextList(CTextObjList** ppList) override { *ppList = &m_Notes; }
    void ClearAllTextList() override { m_Notes.RemoveAll(); }
    CString GetProjectPath() override { return m_pFile != nullptr ? m_pFile->m_strPath : CString(); }
    void SetProjectPath(CString strPath) override
    {
        if (m_pFile != nullptr)
            m_pFile->m_strPath = strPath;
    }
    void SetProjectTitle(CString strTitle) override { m_Titles.push_back((LPCWSTR)strTitle); }
    CTextObjList m_Notes;
    CEffPrjFile* m_pFile = nullptr;
    std::vector<std::wstring> m_Titles;
};

// The VST view's project, whose save dialog answers with the path a test queued.
class CListPrjFile : public CEffPrjFile
{
public:
    using CEffPrjFile::CEffPrjFile;
    std::wstring m_strChoice;

protected:
    BOOL ChooseFile(BOOL, const CString&, CString& strPath) override
    {
        strPath = m_strChoice.c_str();
        return !m_strChoice.empty();
    }
};

// The main dialog and the hidden frame as the list reaches them.
class CListHost : public ICplListHost, public IRackShell
{
public:
    explicit CListHost(const TestFolder& folder)
        : m_strRoot((folder / L"lib").c_str()), m_strProgram((folder / L"prog").c_str()),
          m_strData((folder / L"data").c_str()), m_Vst(nullptr, 0),
          m_File(m_Vst.m_pPlugInList, &m_Vst, &m_View, CEffPrjFile::KIND_VST, this)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QxTestCplDialog";
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        RegisterClassW(&wc);
        m_hDialog = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"QX47Cpl", WS_POPUP, 40, 40, 200, 120, nullptr,
                                    nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hDialog, GWLP_USERDATA, (LONG_PTR)this);
        m_View.m_pFile = &m_File;
    }
    ~CListHost() { DestroyWindow(m_hDialog); }

    CString GetLibraryRoot() override { return m_strRoot; }
    CString GetProgramFolder() override { return m_strProgram; }
    CString GetDataFolder() override { return m_strData; }
    IEffector* GetCurrentEffector() override { return m_pEngine.get(); }
    HWND GetDialogHwnd() override { return m_hDialog; }
    void SetEffectToUse(LPCWSTR pszPath) override { m_strToUse = pszPath; }
    void SetAdUrl(LPCWSTR pszUrl) override { m_strAdUrl = pszUrl; }
    IRackShell* GetRackShell() override { return this; }
    CString SaveCurrentProjectAs() override
    {
        m_strLastSaved.Empty();
        if (m_File.SaveAsPrjFile())
            m_strLastSaved = m_File.m_strPath;
        return m_strLastSaved;
    }

    void AddPrjFileToTree(LPCWSTR) override {}
    HWND GetMainHwnd() override { return m_hDialog; }
    BOOL CanShowProgress() override { return FALSE; }
    BOOL IsCompactLayout() override { return TRUE; }
    void ShowProgress(int) override {}
    void SetProgressPos(int) override {}
    void ArmHideProgress() override {}
    void ShowPluginPage() override {}
    bool GetLibraryRecords(int, std::vector<PLUG_RECORD>&) override { return false; }
    CViewEx* GetCurrentView() override { return &m_View; }
    void LayoutPanes(int) override {}

    // A project of the VST engine's graph saved by the project code (the graph is empty).
    bool SaveProject(const std::wstring& path)
    {
        return m_File.SavePrjFile(path.c_str()) != FALSE;
    }

    CString m_strRoot, m_strProgram, m_strData;
    HWND m_hDialog = nullptr;
    SonaferDealEntry m_Vst;
    CListView m_View;
    CListPrjFile m_File;
    std::unique_ptr<CFakeEffector> m_pEngine;
    CString m_strToUse;
    CString m_strAdUrl;
    CString m_strLastSaved;
    std::vector<std::pair<WPARAM, std::wstring>> m_Used;  // WM_USE_EFFECT: kind, project loaded
    int m_nAdRefreshes = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        CListHost* pHost = (CListHost*)GetWindowLongPtrW(h, GWLP_USERDATA);
        if (pHost != nullptr && msg == WM_USE_EFFECT && lp == 1)
        {
            const bool bLoaded = pHost->m_File.OpenPrjFileByPath(pHost->m_strToUse) != FALSE;
            pHost->m_Used.push_back({wp, bLoaded ? (LPCWSTR)pHost->m_File.m_strPath : L"(refused)"});
        }
        if (pHost != nullptr && msg == WM_SIMPLE_REFRESH && wp == REFRESH_AD_URL)
            ++pHost->m_nAdRefreshes;
        return DefWindowProcW(h, msg, wp, lp);
    }
};

// The compact skin lent to the kit and the list for a test, with the program's skinned boxes,
// the folders of the installation made.
class CListSkin
{
public:
    CListSkin(HWND hMain, const TestFolder& folder, std::initializer_list<const wchar_t*> folders) : m_Boxes(hMain)
    {
        const std::string path = BinPath("QX47CplSkin.skn");
        m_hSkin = LoadLibraryExW(std::wstring(path.begin(), path.end()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        CKitShared::Set(m_hSkin, nullptr);
        for (const wchar_t* name : folders)
            TestFolder::MakeFolders(folder / name);
    }
    ~CListSkin()
    {
        CKitShared::Set(nullptr, nullptr);
        if (m_hSkin != nullptr)
            FreeLibrary(m_hSkin);
    }
    CListSkin(const CListSkin&) = delete;
    CListSkin& operator=(const CListSkin&) = delete;
    bool Loaded() const { return m_hSkin != nullptr && m_Boxes.HasSkin(); }
    HMODULE Get() const { return m_hSkin; }

private:
    CSkinnedBoxes m_Boxes;
    HMODULE m_hSkin = nullptr;
};

// One step of a command's dialogue: the input box's typed text (input set) or a message box's
// button.
struct SAnswer
{
    const wchar_t* input;
    int button;
};

// Runs the action while a script answers its boxes in turn; the texts of the message boxes.
class CAnswers
{
public:
    std::vector<std::wstring> Run(const std::function<void()>& action, const std::vector<SAnswer>& answers)
    {
        std::vector<std::wstring> shown;
        uitest::ModalScript script;
        for (const SAnswer& a : answers)
        {
            if (a.input != nullptr)
                Input(script, a.input);
            else
                Box(script, a.button, shown);
        }
        script.Start();
        action();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return shown;
    }

private:
    // The input box: the text set into its edit and confirmed (no keys, no focus needed).
    static void Input(uitest::ModalScript& script, const wchar_t* pszTyped)
    {
        const auto edit = [] {
            for (int nTitle : {71, 340})
            {
                const HWND h = uitest::FindTopLevel(nullptr, Text(nTitle));
                if (h != nullptr && IsWindowVisible(h) && GetDlgItem(h, CUIInputDlg::kEditId) != nullptr)
                    return GetDlgItem(h, CUIInputDlg::kEditId);
            }
            return (HWND) nullptr;
        };
        script.When("the input box", [edit] { return edit() != nullptr; },
                    [edit, pszTyped] {
                        const HWND hEdit = edit();
                        SetWindowTextW(hEdit, pszTyped);
                        uitest::PostButtonClick(GetParent(hEdit), IDOK);
                    });
    }
    void Box(uitest::ModalScript& script, int nButton, std::vector<std::wstring>& shown)
    {
        const auto box = [this] {
            for (int nCaption : {1, 2})
            {
                const HWND h = uitest::FindTopLevel(nullptr, Text(nCaption));
                if (h != nullptr && h != m_hAnswered)
                    return h;
            }
            return (HWND) nullptr;
        };
        script.When("a message box", [box] { return box() != nullptr; },
                    [this, box, nButton, &shown] {
                        const HWND hBox = box();
                        wchar_t szText[1024] = {};
                        GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 1024);
                        shown.push_back(szText);
                        m_hAnswered = hBox;
                        uitest::PostButtonClick(hBox, nButton);
                    });
    }
    HWND m_hAnswered = nullptr;
};
} // namespace cpllist
