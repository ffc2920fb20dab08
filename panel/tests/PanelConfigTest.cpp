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
    // Whatever an aborted run left under this name is removed before the folder is made, since
    // CreateDirectoryW fails on an existing folder and the old files would stay in it.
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
        // SHFileOperationW reads pFrom as a list of paths closed by an empty one, so the text
        // needs two terminators. This adds one and c_str() supplies the other.
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // Keeps the shell from showing confirmation, progress or error windows, which would hold
        // up a test run. The result is not looked at, so a folder that does not exist yet is no
        // failure.
        op.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&op);
    }
    CString m_strPath;
};

// Writing a profile value creates the file but not its folder, so the folder has to exist before
// the call.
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
    // The last three columns are the expected data folder, user file and file to read. In the
    // second row the user file is still the one to write, though reading falls back to the program
    // folder. In the third row a user file exists, but without an application data folder it is
    // not looked for.
    const Case cases[] = {
        {"app data, user file", true, true, userFolder, userIni, userIni},
        {"app data, no user file", true, false, userFolder, userIni, appIni},
        {"no app data, a user file elsewhere", false, true, L"", appIni, appIni},
        {"no app data, no user file", false, false, L"", appIni, appIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(userIni);
        // The rows share the same two folders, so the user file is deleted before each. Left over
        // from the first row, it would make the second resolve to userIni instead of appIni.
        if (c.bUserFile) {
            ::SHCreateDirectoryExW(NULL, userFolder, NULL);
            Touch(userIni);
        }
        // An empty path stands for a machine that gives no local application data folder.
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
    // The switch is matched as plain text, not as a separate argument: "Strovane.exe-hide" counts
    // without a space before it, while the shorter "-h" does not.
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
    // Stops the test before the deletion below. With no data folder the user path is the program
    // folder's own "Config.ini", and the defaults themselves would be deleted.
    ASSERT_FALSE(theApp.m_strDataDir.IsEmpty());
    ::DeleteFileW(userIni);
    // The first call only served to learn the user path. With the file gone, this second call has
    // to choose the program folder's file, which is the state of a first start.
    theApp.FindConfigPaths();
    const CString defaults = theApp.m_strAppDir + L"\\Config.ini";
    ASSERT_STREQ(defaults, theApp.m_strConfigIni);
    ASSERT_TRUE(Exists(defaults));

    ASSERT_NE(nullptr, StartPanel());
    // Start-up read the defaults and then switched the path, so from here on the user's file is
    // both read and written.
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
        // The fallback text "missing" tells an absent key from an empty one. The defaults are
        // checked first, because two absent keys would otherwise compare equal.
        wchar_t fromDefaults[64] = {}, fromUser[64] = {};
        ::GetPrivateProfileStringW(key.section, key.name, L"missing", fromDefaults, 64, defaults);
        ::GetPrivateProfileStringW(key.section, key.name, L"missing", fromUser, 64, userIni);
        EXPECT_STRNE(L"missing", fromDefaults);
        EXPECT_STREQ(fromDefaults, fromUser);
    }
    // A later write of the store lands in the user's file.
    ::WritePrivateProfileStringW(L"Mixer", L"count", L"5", userIni);
    // The 5 put into the file above is not what the store holds, so a save to this file turns it
    // back to 0. The fallback 9 in the next check would show that the key had vanished instead.
    theApp.m_pMixerCfgStore->Save();
    EXPECT_EQ(0u, ::GetPrivateProfileIntW(L"Mixer", L"count", 9, userIni));
    EXPECT_STREQ(userIni, theApp.m_pMixerCfgStore->GetPath());
    StopPanel();

    theApp.FindConfigPaths();
    EXPECT_STREQ(userIni, theApp.m_strConfigIni) << "a later start reads the user's file";
}

// The first start writes the hot keys into the user's file as every later save does: the loaded
// records, their count capped at five and the switch of the global keys, not the program folder's
// sections as they happen to stand.
TEST_F(PanelConfigTest, TheFirstStartWritesTheLoadedHotKeysAsASaveWould)
{
    CTempFolder defaultsFolder(L"StrovaneConfigDefaults");
    const CString defaults = defaultsFolder.Path() + L"\\Config.ini";
    // The last number of each record is its command, by which the checks below recognise it. The
    // stale record goes under key 7, beyond the cap of five but below the stored count of 9.
    SHotKeyRecord reset = {0x0F, 0, 'D', 1118}, stale = {0x0F, 0, 'X', 1300}, volume = {0x0F, 0, VK_UP, 1600};
    ::WritePrivateProfileStringW(L"Mixer", L"count", L"0", defaults);
    ::WritePrivateProfileStringW(L"Shortcut", L"nCount", L"9", defaults);
    ::WritePrivateProfileStructW(L"Shortcut", L"0", &reset, sizeof(reset), defaults);
    ::WritePrivateProfileStructW(L"Shortcut", L"7", &stale, sizeof(stale), defaults);
    ::WritePrivateProfileStringW(L"GlobalHotKey", L"nCount", L"1", defaults);
    ::WritePrivateProfileStructW(L"GlobalHotKey", L"0", &volume, sizeof(volume), defaults);

    // FreshUserConfig resolves the paths anew and so sets m_strConfigIni; the test's own defaults
    // can only be put in its place afterwards.
    const CString userIni = FreshUserConfig();
    theApp.m_strConfigIni = defaults;
    ASSERT_NE(nullptr, StartPanel());
    StopPanel();

    // The stored 9 is cut to 5, so keys 0 to 4 are the ones loaded. Key 0 reaches the user's file
    // and key 7 does not.
    EXPECT_EQ(5u, ::GetPrivateProfileIntW(L"Shortcut", L"nCount", 0, userIni)) << "the loaded count, capped";
    SHotKeyRecord record = {};
    EXPECT_TRUE(::GetPrivateProfileStructW(L"Shortcut", L"0", &record, sizeof(record), userIni));
    EXPECT_EQ(1118, record.wCmd);
    EXPECT_FALSE(::GetPrivateProfileStructW(L"Shortcut", L"7", &record, sizeof(record), userIni))
        << "a key past the count is never read, so never written";
    // The defaults written above have no EnableHotKey, so a plain copy of the section would leave
    // the fallback 9 here. The 1 comes from the panel's own state.
    EXPECT_EQ(1u, ::GetPrivateProfileIntW(L"GlobalHotKey", L"EnableHotKey", 9, userIni));
    EXPECT_EQ(1u, ::GetPrivateProfileIntW(L"GlobalHotKey", L"nCount", 0, userIni));
    EXPECT_TRUE(::GetPrivateProfileStructW(L"GlobalHotKey", L"0", &record, sizeof(record), userIni));
    EXPECT_EQ(1600, record.wCmd);
    ::DeleteFileW(userIni);
}
