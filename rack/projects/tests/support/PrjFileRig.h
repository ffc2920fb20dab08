#pragma once
// What the project-file tests share: a view that keeps notes and an edit lock, a shell that
// serves a plug-in library and records its progress bar, a recorder of the project messages,
// copies of the recording test plug-in under unique IDs of a test's choosing, and the two
// engines (the VST engine 0, the KX engine 1 with the hardware editor's DSP manager).
#include <gtest/gtest.h>
#include <Brennet.h>
#include <Sonafer.h>
#include <QxTestRecorder.h>
#include <Vst2Interface.h>
#include <EffPrjFile.h>
#include <IRackShell.h>
#include <ViewEx.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "TestFolder.h"
#include "TestGraphHost.h"

class CTestView : public CViewEx
{
public:
    void CancelHandTool() override {}
    void GetLPDrawTextList(CTextObjList** ppList) override { *ppList = &m_Notes; }
    void ClearAllTextList() override
    {
        m_Notes.RemoveAll();
        ++m_nCleared;
    }
    void OnResetLinker() override { ++m_nResets; }
    void SetProjectTitle(CString strTitle) override { m_Titles.push_back((LPCWSTR)strTitle); }
    int GetEditLock() override { return m_bLock; }
    void SetEditLock(int bLock) override { m_bLock = bLock; }

    CTextObjList m_Notes;
    std::vector<std::wstring> m_Titles;
    int m_bLock = 0;
    int m_nCleared = 0;
    int m_nResets = 0;
};

// The main window's stand-in: a real window that records the commands it is sent.
class CMainWindow
{
public:
    CMainWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QxTestRackMain";
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, L"QxTestRackMain", L"Veltaphon", WS_POPUP, 60, 60, 640, 420, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        Commands().clear();
    }
    ~CMainWindow() { DestroyWindow(m_hWnd); }
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    static std::vector<int>& Commands()
    {
        static std::vector<int> s_commands;
        return s_commands;
    }
    HWND m_hWnd;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_COMMAND)
            Commands().push_back(LOWORD(wp));
        return DefWindowProcW(h, msg, wp, lp);
    }
};

class CTestShell : public IRackShell
{
public:
    void AddPrjFileToTree(LPCWSTR pszPath) override { m_Filed.push_back(pszPath); }
    HWND GetMainHwnd() override { return m_Main.m_hWnd; }
    // As the main window: visible, not minimised and not in its compact layout.
    BOOL CanShowProgress() override { return m_bVisible && !m_bCompact; }
    BOOL IsCompactLayout() override { return m_bCompact; }
    void ShowProgress(int nRange) override { m_Progress.push_back(-nRange); }
    void SetProgressPos(int nPos) override { m_Progress.push_back(nPos); }
    void ArmHideProgress() override { m_bHideArmed = true; }
    void ShowPluginPage() override {}
    bool GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records) override
    {
        records = m_Library[nKind];
        return true;
    }
    CViewEx* GetCurrentView() override { return nullptr; }
    void LayoutPanes(int) override {}
    void AddToLibrary(int nKind, const std::wstring& path, int nUniqueID)
    {
        PLUG_RECORD record;
        wcsncpy_s(record.path, _countof(record.path), path.c_str(), _TRUNCATE);
        record.uniqueID = nUniqueID;
        m_Library[nKind].push_back(record);
    }

    CMainWindow m_Main;
    std::vector<std::wstring> m_Filed;
    std::map<int, std::vector<PLUG_RECORD>> m_Library;
    BOOL m_bVisible = FALSE;   // shown and not minimised
    BOOL m_bCompact = FALSE;
    std::vector<int> m_Progress;  // -range when shown, then the positions
    bool m_bHideArmed = false;
};

// The texts of the project messages, answered with OK.
struct CMessageLog
{
    static std::vector<std::wstring>& Texts()
    {
        static std::vector<std::wstring> s_texts;
        return s_texts;
    }
    // The answer the recorder gives (IDOK unless a test asks for another).
    static int& Answer()
    {
        static int s_nAnswer = IDOK;
        return s_nAnswer;
    }
    static int Record(HWND, const wchar_t* pszText, const wchar_t*, UINT)
    {
        Texts().push_back(pszText);
        return Answer();
    }
    // The compiler's and the hardware editor's boxes, kept apart from the project's own.
    static std::vector<std::wstring>& EditorTexts()
    {
        static std::vector<std::wstring> s_texts;
        return s_texts;
    }
    static int RecordEditor(HWND, const wchar_t* pszText, const wchar_t*, UINT)
    {
        EditorTexts().push_back(pszText);
        return IDOK;
    }
    // The text with "%s" filled by the argument.
    static std::wstring Text(int nID, const std::wstring& arg)
    {
        CString s;
        s.Format(CLanguage::GetInstance().GetString(nID), arg.c_str());
        return (LPCWSTR)s;
    }
};

// A copy of the recording plug-in of its own (one module, one configuration per unique ID).
class CRecorderCopies
{
public:
    explicit CRecorderCopies(const TestFolder& folder) : m_folder(folder) {}
    ~CRecorderCopies()
    {
        for (auto& m : m_modules)
            FreeLibrary(m.second);
    }

    // The copy's path; the plug-in reports the unique ID and has the shape and flags given.
    std::wstring Make(int nUniqueID, int nParams, int nInputs = 2, int nOutputs = 2, int nFlags = effFlagsCanReplacing)
    {
        const std::wstring path = m_folder / (L"Rec" + std::to_wstring(nUniqueID) + L".dll");
        if (m_modules.count(nUniqueID) == 0)
        {
            CopyFileW(Wide(BinPath("QxTestRecorder.dll")).c_str(), path.c_str(), FALSE);
            m_modules[nUniqueID] = LoadLibraryW(path.c_str());
        }
        HMODULE h = m_modules[nUniqueID];
        Proc<QxTestRecorder_ResetProc>(h, "Reset")();
        Proc<QxTestRecorder_SetIdentityProc>(h, "SetIdentity")(kEffectMagic, nUniqueID);
        Proc<QxTestRecorder_SetShapeProc>(h, "SetShape")(nInputs, nOutputs, nParams, 1, nFlags);
        return path;
    }
    std::vector<QxRecorderEntry> Log(int nUniqueID)
    {
        std::vector<QxRecorderEntry> log(QX_TEST_RECORDER_LOG_CAPACITY);
        const int32_t n = Proc<QxTestRecorder_GetLogProc>(m_modules[nUniqueID], "GetLog")(log.data(), (int32_t)log.size());
        log.resize((size_t)std::min<int32_t>(n, QX_TEST_RECORDER_LOG_CAPACITY));
        return log;
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

private:
    template <class P>
    static P Proc(HMODULE h, const char* name)
    {
        return (P)(void*)GetProcAddress(h, (std::string("QxTestRecorder_") + name).c_str());
    }
    const TestFolder& m_folder;
    std::map<int, HMODULE> m_modules;
};

inline std::string Narrow(const std::wstring& w) { return std::string(CW2A(w.c_str(), CP_THREAD_ACP)); }
