// Where "Config.ini" is read and written, and the first start that copies the program folder's
// defaults into the user's file.
#include <gtest/gtest.h>

#include <string>
#include <windows.h>
#include <shlobj.h>

#include "MixerCfgStore.h"
#include "PanelFixture.h"

namespace {

// A fresh folder under the temporary folder, removed with its contents at the end.
class CTempFolder
{
public:
    explicit CTempFolder(const wchar_t* pszName)
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_strPath = CString(temp) + pszName;
        Remove();
        ::CreateDirectoryW(m_strPath, NULL);
    }
    ~CTempFolder() { Remove(); }
    const CString& Path() const { return m_strPath; }

private:
    void Remove()
    {
        std::wstring from(static_cast<LPCTSTR>(m_strPath));
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&op);
    }
    CString m_strPath;
};

void Touch(const CString& path) { ::WritePrivateProfileStringW(L"Mixer", L"count", L"0", path); }

bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(PanelConfigPathsTest, TheUsersFileIsReadWhenItExistsAndAlwaysWrittenWhenThereIsAFolder)
{
    CTempFolder app(L"StrovaneConfigApp");
    CTempFolder local(L"StrovaneConfigLocal");
    const CString userFolder = local.Path() + L"\\Mirvok QX47\\Strovane";
    const CString userIni = userFolder + L"\\Config.ini";
    const CString appIni = app.Path() + L"\\Config.ini";
    struct Case
    {
        const char* name;
        bool bLocal;
        bool bUserFile;
        CString dataDir, userConfig, config;
    };
    const Case cases[] = {
        {"app data, user file", true, true, userFolder, userIni, userIni},
        {"app data, no user file", true, false, userFolder, userIni, appIni},
        {"no app data, a user file elsewhere", false, true, L"", appIni, appIni},
        {"no app data, no user file", false, false, L"", appIni, appIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(userIni);
        if (c.bUserFile) {
            ::SHCreateDirectoryExW(NULL, userFolder, NULL);
            Touch(userIni);
        }
        const CDriverPanelApp::SConfigPaths paths =
            CDriverPanelApp::ResolveConfigPaths(app.Path(), c.bLocal ? local.Path() : CString());
        EXPECT_STREQ(c.dataDir, paths.strDataDir);
        EXPECT_STREQ(c.userConfig, paths.strUserConfigIni);
        EXPECT_STREQ(c.config, paths.strConfigIni);
        if (c.bLocal) {
            EXPECT_TRUE(Exists(userFolder)) << "the folders are made when missing";
        }
    }
}

TEST(PanelConfigPathsTest, HideIsFoundAnywhereOnTheCommandLine)
{
    struct Case
    {
        const wchar_t* line;
        bool bHidden;
    };
    const Case cases[] = {{L"Strovane.exe -hide", true}, {L"\"C:\\P F\\Strovane.exe\" -x -hide -y", true},
                          {L"Strovane.exe-hide", true}, {L"Strovane.exe", false}, {L"Strovane.exe -h", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line);
        EXPECT_EQ(c.bHidden, CDriverPanelApp::WantsHidden(c.line));
    }
}

using PanelConfigTest = PanelFixture;

TEST_F(PanelConfigTest, TheFirstStartCopiesTheDefaultSectionsAndLaterWritesGoToTheUsersFile)
{
    theApp.FindConfigPaths();
    const CString userIni = theApp.m_strUserConfigIni;
    ASSERT_FALSE(theApp.m_strDataDir.IsEmpty());
    ::DeleteFileW(userIni);
    theApp.FindConfigPaths();
    const CString defaults = theApp.m_strAppDir + L"\\Config.ini";
    ASSERT_STREQ(defaults, theApp.m_strConfigIni);
    ASSERT_TRUE(Exists(defaults));

    ASSERT_NE(nullptr, StartPanel());
    EXPECT_STREQ(userIni, theApp.m_strConfigIni);
    struct Key
    {
        const wchar_t* section;
        const wchar_t* name;
    };
    const Key keys[] = {{L"Mixer", L"count"}, {L"Shortcut", L"nCount"}, {L"GlobalHotKey", L"EnableHotKey"},
                        {L"GlobalHotKey", L"nCount"}};
    for (const Key& key : keys) {
        SCOPED_TRACE(testing::Message() << key.section << "/" << key.name);
        wchar_t fromDefaults[64] = {}, fromUser[64] = {};
        ::GetPrivateProfileStringW(key.section, key.name, L"missing", fromDefaults, 64, defaults);
        ::GetPrivateProfileStringW(key.section, key.name, L"missing", fromUser, 64, userIni);
        EXPECT_STRNE(L"missing", fromDefaults);
        EXPECT_STREQ(fromDefaults, fromUser);
    }
    // A later write of the store lands in the user's file.
    ::WritePrivateProfileStringW(L"Mixer", L"count", L"5", userIni);
    theApp.m_pMixerCfgStore->Save();
    EXPECT_EQ(0u, ::GetPrivateProfileIntW(L"Mixer", L"count", 9, userIni));
    EXPECT_STREQ(userIni, theApp.m_pMixerCfgStore->GetPath());
    StopPanel();

    theApp.FindConfigPaths();
    EXPECT_STREQ(userIni, theApp.m_strConfigIni) << "a later start reads the user's file";
}
