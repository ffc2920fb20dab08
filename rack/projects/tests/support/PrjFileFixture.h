#pragma once
// The fixture of the project-file tests: both engines (the KX one on the hardware editor's DSP
// manager with the DSP 501 compiler), a view and a project object per kind, the shell with its
// plug-in library, the message log in place of the skinned box, and a temporary folder for
// project files and plug-in copies.
#include "PrjFileRig.h"

// A project object whose rack import records what it was handed and whose file dialog answers
// with the paths a test queued (an empty one: cancelled).
class CTestPrjFile : public CEffPrjFile
{
public:
    using CEffPrjFile::CEffPrjFile;
    std::vector<int> m_RackVersions;
    std::vector<std::wstring> m_Choices;
    std::vector<std::wstring> m_DefaultNames;  // of the save dialogs shown

protected:
    void ReadRackFile(const std::string&) override { m_RackVersions.push_back(m_nVersion); }
    BOOL ChooseFile(BOOL bOpen, const CString& strDefaultName, CString& strPath) override
    {
        if (!bOpen)
            m_DefaultNames.push_back((LPCWSTR)strDefaultName);
        if (m_Choices.empty())
            return FALSE;
        strPath = m_Choices.front().c_str();
        m_Choices.erase(m_Choices.begin());
        return !strPath.IsEmpty();
    }
};

class PrjFileFixture : public ::testing::Test
{
protected:
    PrjFileFixture() : m_Folder(L"prjfile"), m_Copies(m_Folder), m_Vst(nullptr, 0) {}

    void SetUp() override
    {
        m_pfnOldBox = CEffPrjFile::s_pfnMsgBox.Set(&CMessageLog::Record);
        CMessageLog::Texts().clear();
        CMessageLog::EditorTexts().clear();
        CMessageLog::Answer() = IDOK;
        m_pfnOldEditorBox = CHardMessageBox::s_pfnShow.Set(&CMessageLog::RecordEditor);
        g_DspManager.m_pfnMessageBox = &CMessageLog::RecordEditor;
        m_pKx = new SonaferDealEntry(nullptr, 1);
        m_pKx->SetLinkDataCount(&g_DspManager);
        g_DspManager.Init(m_pKx->m_pPlugInList, nullptr);
        g_DspManager.ResetLinker((_DspType)1);
        // A card's budget, as the device manager sets it: loaded effects fit and join the program.
        g_DspManager.m_TotalCount = LinkDataCount();
        g_DspManager.m_TotalCount.m_nISRAM = 1024;
        g_DspManager.m_TotalCount.m_nItramSize = 8192;
        g_DspManager.m_TotalCount.m_nXtramSize = 65536;
        m_pVstFile.reset(new CTestPrjFile(m_Vst.m_pPlugInList, &m_Vst, &m_VstView, 0, &m_Shell));
        m_pKxFile.reset(new CTestPrjFile(m_pKx->m_pPlugInList, m_pKx, &m_KxView, 1, &m_Shell));
    }

    void TearDown() override
    {
        m_pVstFile.reset();
        m_pKxFile.reset();
        m_Vst.UnloadAsioDriver();
        m_Vst.m_pPlugInList->RemoveAll();
        delete m_pKx;  // the effects unload while the compiler adapter still answers them
        g_DspManager.Init(nullptr, nullptr);
        g_DspManager.m_pfnMessageBox = nullptr;
        CHardMessageBox::s_pfnShow.Set(m_pfnOldEditorBox);
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldBox);
    }

    enum { kRecorderUid = 4001 };

    CPlugInList& VstGraph() { return *m_Vst.m_pPlugInList; }
    CPlugInList& KxGraph() { return *m_pKx->m_pPlugInList; }

    // A recorder copy under the unique ID, listed in the VST library.
    std::wstring VstPlugin(int nUniqueID, int nParams, int nInputs = 2, int nOutputs = 2)
    {
        const std::wstring path = m_Copies.Make(nUniqueID, nParams, nInputs, nOutputs);
        m_Shell.AddToLibrary(0, path, nUniqueID);
        return path;
    }
    CSmpEffect* LoadVst(int nUniqueID, int nParams)
    {
        return m_Vst.LoadPlugin(Narrow(VstPlugin(nUniqueID, nParams)).c_str());
    }

    // A saved VST project of one recorder at the position given, opened as the current project.
    std::wstring OpenProject(const wchar_t* pszName, int x)
    {
        VstGraph().RemoveAll();
        CSmpEffect* e = LoadVst(kRecorderUid, 1);
        e->m_x = x;
        // Whatever was open before is gone unasked: this is the test's set-up, not a user's open.
        m_pVstFile->m_strPath.Empty();
        m_pVstFile->m_bModified = 0;
        m_pVstFile->CollectPlugRecords();
        m_pVstFile->CopyTextObjList();
        const std::wstring path = m_Folder / pszName;
        EXPECT_TRUE(m_pVstFile->SavePrjFile(path.c_str()));
        EXPECT_TRUE(m_pVstFile->OpenPrjFileByPath(path.c_str()));
        CMessageLog::Texts().clear();
        return path;
    }
    int FirstX() { return VstGraph().GetCount() > 0 ? VstGraph().GetAt(0)->m_x : -1; }

    // A project file of the bytes given, in the test folder.
    std::wstring WriteFile(const std::string& bytes, const wchar_t* pszName = L"test.spj")
    {
        const std::wstring path = m_Folder / pszName;
        EXPECT_TRUE(TestFolder::WriteBytes(path, bytes));
        return path;
    }

    TestFolder m_Folder;
    CRecorderCopies m_Copies;
    SonaferDealEntry m_Vst;
    SonaferDealEntry* m_pKx = nullptr;
    CTestView m_VstView;
    CTestView m_KxView;
    CTestShell m_Shell;
    std::unique_ptr<CTestPrjFile> m_pVstFile;
    std::unique_ptr<CTestPrjFile> m_pKxFile;
    CEffPrjFile::PFN_MSGBOX m_pfnOldBox = nullptr;
    CHardMessageBox::PFN_SHOW m_pfnOldEditorBox = nullptr;
};
