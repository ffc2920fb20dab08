// The main window's rules for other programs and the card, without a window: the pack version
// order, the effect pack's merge from its uninstall key, the updater's start from a copy it made,
// where the control panel's program is, and the answer to the control panel's side question.
#include <Markup.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EffectPackMerge.h"
#include "MainFrmDeviceRules.h"
#include "PackVersion.h"
#include "UpdaterLaunch.h"

namespace {

// Turns wide text into UTF-8, which the test framework can print. The traces and some comparisons
// go through it, so a failure shows readable text.
std::string Narrow(const std::wstring& text)
{
    // The converter owns its buffer only until the statement ends, so the text is copied into the
    // returned string here.
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

// A folder of the test's own under the temporary folder, removed with its files.
struct CScratchFolder
{
    // The process id in the name keeps two runs of the tests at the same time out of each other's
    // folder.
    explicit CScratchFolder(const std::wstring& name)
    {
        wchar_t szTemp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, szTemp);
        // No separator is put in before the name: GetTempPathW gives its path with a closing
        // backslash. The stored path itself has none, so users add one before a file name.
        path = std::wstring(szTemp) + name + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(path.c_str(), NULL);
    }
    // Files go before the folder, as RemoveDirectoryW takes only an empty one. A file that is not
    // in the list keeps the folder on the disk; a listed file that was never made does no harm.
    ~CScratchFolder()
    {
        for (const std::wstring& file : files)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(path.c_str());
    }
    std::wstring Write(const std::wstring& name, const char* pszText)
    {
        const std::wstring file = path + L"\\" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete and no longer held open when its path is returned.
        std::ofstream(file.c_str(), std::ios::binary) << pszText;
        files.push_back(file);
        return file;
    }
    std::wstring path;
    std::vector<std::wstring> files;
};

// True for a folder as well as for a file.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path(szPath);
    return path.substr(0, path.rfind(L'\\'));
}

} // namespace

TEST(PackVersionTest, PacksCompareByTheirPartsAndOlderKeptNumbersWithoutDots)
{
    // A kept number has one of two forms. From the base up it counts part by part: "1.2.10" is
    // base + 1 * 1000000 + 2 * 1000 + 10. Below the base it is the version's digits without dots,
    // 1210 for the same pack. The pack is compared in the form that the kept number has.
    const int kBase = CPackVersion::PARTWISE_BASE;
    const struct
    {
        const wchar_t* pszVersion;
        int nKept;
        bool bNewer;
        // The number to keep once this pack is merged. A part above 999 would run into its
        // neighbour: "1.1000.0" would become 2000000, the number of "2.0.0". Such a version is
        // therefore kept without dots, as 110000.
        int nStored;
    } cases[] = {
        {L"1.2.10", 0, true, kBase + 1002010},                  // nothing merged yet
        {L"1.3.0", kBase + 1002010, true, kBase + 1003000},     // after 1.2.10, part by part
        {L"1.2.10", kBase + 1003000, false, kBase + 1002010},
        {L"1.2.10", kBase + 1002010, false, kBase + 1002010},   // the same pack
        {L"2", kBase + 9999, true, kBase + 2000000},            // after "0.9.999"
        {L"1.2", kBase + 1002000, false, kBase + 1002000},      // "1.2" is "1.2.0"
        {L"1.2.0.1", kBase + 1002000, true, 1201},              // a fourth part counts, but is kept without dots
        {L"1.3.0", 1210, false, kBase + 1003000},               // a kept 1210 was "1.2.10" without dots: 130 is less
        {L"1.2.10", 1210, false, kBase + 1002010},
        {L"1.2.11", 1210, true, kBase + 1002011},
        {L"5.0.0", 5000, false, kBase + 5000000},               // the compact build's 5000
        {L"50.0.1", 5000, true, kBase + 50000001},
        {L"1.1000.0", 0, true, 110000},                         // a part above 999: without dots
        {L"", 0, false, kBase},
        {L" 2.0b.7 ", kBase + 1999999, true, kBase + 2000007},  // digits lead each part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << Narrow(c.pszVersion) << "\" against " << c.nKept);
        const CPackVersion version(c.pszVersion);
        EXPECT_EQ(c.bNewer, version.IsNewerThan(c.nKept));
        // Does not depend on the kept number, so it is checked for rejected packs too.
        EXPECT_EQ(c.nStored, version.StoredNumber());
        // What is kept after a merge is never newer than the pack itself.
        EXPECT_FALSE(version.IsNewerThan(version.StoredNumber()));
    }
}

// This form cannot order packs by their parts: "1.3.0" gives 130, less than the 1210 of "1.2.10".
// It serves only for comparing with numbers that were kept this way.
TEST(PackVersionTest, TheOlderNumberIsTheTextWithoutDots)
{
    const struct
    {
        const wchar_t* pszVersion;
        // Reading ends at the first character that is no digit once the dots are gone: "1.2a.3"
        // becomes "12a3" and gives 12, and "x1" gives 0. A number too large for an int stops at
        // INT_MAX.
        int nNumber;
    } cases[] = {{L"1.2.10", 1210}, {L"1.3.0", 130}, {L"12", 12}, {L"1.2a.3", 12}, {L"x1", 0}, {L"99999999999", INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nNumber, CPackVersion(c.pszVersion).DotlessNumber()) << Narrow(c.pszVersion);
}

TEST(PackFolderTest, TheFolderIsTheUninstallProgramsQuotedOrNot)
{
    const struct
    {
        const wchar_t* pszUninstall;
        // What precedes the last backslash of the program's path, without that backslash. With a
        // leading quote the path ends at the next quote, or at the end of the text if there is
        // none. So the backslash in the argument C:\log must not count, and "uninst.exe" alone has
        // no folder.
        const wchar_t* pszFolder;
    } cases[] = {
        {L"C:\\Packs\\Effects\\uninst.exe", L"C:\\Packs\\Effects"},
        {L"\"C:\\Program Files\\Effects\\uninst.exe\" /S", L"C:\\Program Files\\Effects"},
        {L"\"C:\\Program Files\\Effects\\uninst.exe", L"C:\\Program Files\\Effects"},
        {L"  C:\\uninst.exe  ", L"C:"},
        {L"uninst.exe", L""},
        {L"\"uninst.exe\" C:\\log", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszFolder), CEffectPackMerge::FolderOf(c.pszUninstall)) << Narrow(c.pszUninstall);
}

// The pack's uninstall key of this machine, removed before and after.
class EffectPackMergeTest : public ::testing::Test
{
protected:
    // The framework builds a new fixture for each test, so each one begins with an empty pack
    // folder, which goes after TearDown.
    EffectPackMergeTest() : m_pack(L"EffectPackMergeTest") {}
    // The result is not looked at, since the key is normally absent. Changing this part of the
    // registry usually takes an elevated process; without that, the creation in Install fails.
    void SetUp() override { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey); }

    // The two values as text of their type: a string with its terminator, a multi-string with
    // both, binary data with none.
    void Install(const wchar_t* pszVersion, const std::wstring& uninstall, DWORD dwVersionType = REG_SZ,
                 DWORD dwUninstallType = REG_SZ)
    {
        HKEY hKey = NULL;
        // A failed ASSERT leaves only Install: the calling test goes on. An existing key is opened
        // with its values kept, so a case that needs a value absent has to delete the key first.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, 0, NULL, 0,
                                                   KEY_ALL_ACCESS, NULL, &hKey, NULL));
        const struct
        {
            const wchar_t* pszName;
            // Made from pszVersion for the first entry, so Install must not be given a null
            // version.
            std::wstring text;
            DWORD dwType;
        } values[] = {{L"DisplayVersion", pszVersion, dwVersionType}, {L"UninstallString", uninstall, dwUninstallType}};
        for (const auto& value : values) {
            // An empty text leaves the value out altogether; this is how the cases without a
            // version or without an uninstaller are made.
            if (value.text.empty())
                continue;
            const size_t nTerminators = value.dwType == REG_BINARY ? 0 : value.dwType == REG_MULTI_SZ ? 2 : 1;
            // The zeros are added as characters so that data.size() counts them: "1.2.10" as a
            // multi-string is 6 + 2 characters, 16 bytes. Binary data gets none, so its reader has
            // only the size to tell where the text ends.
            const std::wstring data = value.text + std::wstring(nTerminators, L'\0');
            ::RegSetValueExW(hKey, value.pszName, 0, value.dwType, reinterpret_cast<const BYTE*>(data.data()),
                             DWORD(data.size() * sizeof(wchar_t)));
        }
        ::RegCloseKey(hKey);
    }

    // Runs the merge; the sections the list offered to the merge, or "-" when it was not called.
    std::string Merge(int& nKept)
    {
        // The callback clears this first, so "-" means it never ran, while an empty text would
        // mean it ran and found none of the sections.
        std::string sections = "-";
        CEffectPackMerge merge;
        m_result = merge.Run(nKept, [&](CMarkup& list, const CString& strFolder) {
            EXPECT_EQ(CString(m_pack.path.c_str()), strFolder);
            sections.clear();
            // No list written by these tests has "Other": it shows that a section which is absent
            // is not reported.
            for (const wchar_t* pszSection : {L"VSTPlugin", L"VSTEffect", L"Other"}) {
                // The search for a child runs forward from the last one found. Without the reset,
                // the order of the sections in the list would decide which are found.
                list.ResetPos();
                if (list.FindChildElem(pszSection))
                    sections += Narrow(pszSection) + ";";
            }
        });
        // Read whatever the result was: a pack that is up to date still reports its folder, and
        // only a missing pack or folder leaves it empty.
        m_folder = merge.GetFolder();
        return sections;
    }

    CScratchFolder m_pack;
    CEffectPackMerge::Result m_result = CEffectPackMerge::NO_PACK;
    CString m_folder;
};

TEST_F(EffectPackMergeTest, OnlyANewerPackIsMergedAndItsVersionKept)
{
    const int kBase = CPackVersion::PARTWISE_BASE;
    m_pack.Write(L"PluginEffectList.xml", "<List><VSTPlugin/><VSTEffect/></List>");
    // Only the text matters here: no uninst.exe is ever put into the folder.
    const std::wstring uninstall = L"\"" + m_pack.path + L"\\uninst.exe\" /S";
    const struct
    {
        const char* pszWhat;
        const wchar_t* pszVersion;   // null: no key
        int nKeptBefore;
        CEffectPackMerge::Result result;
        // Changes only on a merge, or to 0 when there is no pack. In the last case "1.3.0" is
        // compared as 130 with 5000, so the pack is held back and 5000 stays.
        int nKeptAfter;
    } cases[] = {
        {"no pack: the kept version falls back to 0", NULL, kBase + 1002010, CEffectPackMerge::NO_PACK, 0},
        {"first merge", L"1.2.10", 0, CEffectPackMerge::MERGED, kBase + 1002010},
        {"the same pack again", L"1.2.10", kBase + 1002010, CEffectPackMerge::UP_TO_DATE, kBase + 1002010},
        {"a newer pack", L"1.3.0", kBase + 1002010, CEffectPackMerge::MERGED, kBase + 1003000},
        {"an older pack", L"1.2.10", kBase + 1003000, CEffectPackMerge::UP_TO_DATE, kBase + 1003000},
        {"the compact build's 5000 holds a small pack back", L"1.3.0", 5000, CEffectPackMerge::UP_TO_DATE, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        if (c.pszVersion)
            Install(c.pszVersion, uninstall);
        else
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey);
        // Goes in as the version kept so far and comes back as the one to keep.
        int nKept = c.nKeptBefore;
        const std::string sections = Merge(nKept);
        EXPECT_EQ(c.result, m_result);
        EXPECT_EQ(c.nKeptAfter, nKept);
        EXPECT_EQ(c.result == CEffectPackMerge::MERGED ? "VSTPlugin;VSTEffect;" : "-", sections);
        EXPECT_EQ(CString(c.pszVersion ? m_pack.path.c_str() : L""), m_folder);
    }
}

// The version and the uninstaller are read as text whatever type an installer gave them.
TEST_F(EffectPackMergeTest, ValuesOfAnyTypeAreReadAsText)
{
    m_pack.Write(L"PluginEffectList.xml", "<List><VSTPlugin/><VSTEffect/></List>");
    const std::wstring uninstall = L"\"" + m_pack.path + L"\\uninst.exe\" /S";
    const struct
    {
        const char* pszWhat;
        DWORD dwVersionType, dwUninstallType;
    } cases[] = {
        {"the version as a multi-string", REG_MULTI_SZ, REG_SZ},
        {"the uninstaller as binary data", REG_SZ, REG_BINARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey);
        Install(L"1.2.10", uninstall, c.dwVersionType, c.dwUninstallType);
        int nKept = 0;
        // Merge has to run before the next three checks, as it sets m_result, m_folder and nKept.
        EXPECT_EQ("VSTPlugin;VSTEffect;", Merge(nKept));
        EXPECT_EQ(CEffectPackMerge::MERGED, m_result);
        EXPECT_EQ(CPackVersion(L"1.2.10").StoredNumber(), nKept);
        EXPECT_EQ(CString(m_pack.path.c_str()), m_folder);
    }
}

TEST_F(EffectPackMergeTest, AnIncompletePackMergesNothingAndAMissingListIsTriedAgain)
{
    const std::wstring uninstall = m_pack.path + L"\\uninst.exe";
    const struct
    {
        const char* pszWhat;
        const wchar_t* pszVersion;
        std::wstring uninstall;
        CEffectPackMerge::Result result;
    } cases[] = {
        {"no version", L"", uninstall, CEffectPackMerge::NO_VERSION},
        {"no uninstall string", L"2.0", L"", CEffectPackMerge::NO_FOLDER},
        {"an uninstall string without a folder", L"2.0", L"uninst.exe", CEffectPackMerge::NO_FOLDER},
        {"no list in the folder", L"2.0", uninstall, CEffectPackMerge::LIST_NOT_LOADED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey);
        Install(c.pszVersion, c.uninstall);
        // Any value but 0 shows that a failure leaves the kept version alone, unlike a missing
        // pack. It must also be older than the pack: "2.0" compares as 20 against 7, so the last
        // case gets as far as loading the list instead of ending as up to date.
        int nKept = 7;
        EXPECT_EQ("-", Merge(nKept));
        EXPECT_EQ(c.result, m_result);
        EXPECT_EQ(7, nKept);
    }
}

// The updater stand-in records "<its path>|<its arguments>" in the file QX47_UPGRADE_RECORD
// names. The temporary folder is the test's own (the process's TMP), looked up once.
TEST(UpdaterLaunchTest, StartsOnlyACopyItMadeInTheTemporaryFolder)
{
    CScratchFolder temp(L"UpdaterLaunchTemp");
    CScratchFolder source(L"UpdaterLaunchSource");
    // The process's own temporary folder while the test runs.
    struct SKeptVariable
    {
        // Has to be built before the variable is changed, as it notes the value of that moment.
        // Both objects are declared after the scratch folders and so end first: the variables are
        // put back before the folders go.
        explicit SKeptVariable(const wchar_t* pszName) : name(pszName)
        {
            wchar_t szValue[MAX_PATH] = L"";
            ::GetEnvironmentVariableW(pszName, szValue, MAX_PATH);
            value = szValue;
        }
        ~SKeptVariable() { ::SetEnvironmentVariableW(name.c_str(), value.c_str()); }
        std::wstring name, value;
    } keptTmp(L"TMP"), keptTemp(L"TEMP");
    ::SetEnvironmentVariableW(L"TMP", (temp.path + L"\\").c_str());
    ::SetEnvironmentVariableW(L"TEMP", (temp.path + L"\\").c_str());
    // If something in this process had looked the folder up earlier, the test would stop here,
    // before anything is copied to or deleted from the real temporary folder.
    ASSERT_EQ(CString((temp.path + L"\\").c_str()), CUpdaterLaunch::GetTempFolder());
    const std::wstring record = temp.path + L"\\record.txt";
    const std::wstring copy = temp.path + L"\\upgrade.exe", addresses = temp.path + L"\\upgrade.dat";
    // These are made by the code under test and the program it starts, not by Write, so they are
    // listed by hand for the clean-up, before they exist.
    temp.files.insert(temp.files.end(), {record, copy, addresses});
    ::SetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", record.c_str());
    // The record is wide text, so its bytes are taken in pairs. A file that does not exist yet
    // gives an empty text, which lets the wait below ask again and again.
    auto recorded = [&] {
        std::ifstream in(record.c_str(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    };

    // Nothing to copy: missing, and an old copy of someone's in the temporary folder is gone.
    temp.Write(L"upgrade.exe", "old");
    // The source folder is still empty at this point.
    EXPECT_EQ(CUpdaterLaunch::MISSING, CUpdaterLaunch::Run(source.path.c_str(), L"-QX47"));
    EXPECT_FALSE(Exists(copy));

    ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"\\StrovaneUpgradeStandIn.exe").c_str(),
                            (source.path + L"\\upgrade.exe").c_str(), FALSE));
    // Copied rather than written, so it is added to the clean-up list by hand.
    source.files.push_back(source.path + L"\\upgrade.exe");
    source.Write(L"upgrade.dat", "addresses");

    // A file there that cannot be replaced is not started.
    ASSERT_TRUE(::CopyFileW((source.path + L"\\upgrade.exe").c_str(), copy.c_str(), FALSE));
    // Sharing for reading only: while this handle is open the copy can be neither overwritten nor
    // deleted. The file held is a program that could run, so the refusal is not due to its
    // content.
    HANDLE hHeld = ::CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    EXPECT_EQ(CUpdaterLaunch::NOT_COPIED, CUpdaterLaunch::Run(source.path.c_str(), L"-QX47"));
    ::CloseHandle(hHeld);

    EXPECT_EQ(CUpdaterLaunch::STARTED, CUpdaterLaunch::Run(source.path.c_str(), L"-QX47"));
    // The line break ends the record, so a half-written one is not compared.
    ASSERT_TRUE(uitest::WaitFor([&] { return recorded().find(L'\n') != std::wstring::npos; }, 30000));
    EXPECT_EQ(copy + L"|-QX47\n", recorded()) << "one start, of the new copy, with its argument";
    // The data file beside the updater is copied along with it.
    EXPECT_TRUE(Exists(addresses));
}

TEST(MainFrmDeviceRulesTest, TheControlPanelIsTakenFromTheInstallFolderElseTheProgramFolder)
{
    CScratchFolder install(L"PanelInstall"), program(L"PanelProgram"), empty(L"PanelEmpty");
    // The content does not matter, as the programs are only looked for and never started here.
    const std::wstring installed = install.Write(L"Strovane.exe", "x"), own = program.Write(L"Strovane.exe", "x");
    const struct
    {
        const char* pszWhat;
        std::wstring install, program, expected;
    } cases[] = {
        {"both: the driver's", install.path, program.path, installed},
        {"not in the install folder", empty.path, program.path, own},
        {"install folder not known", L"", program.path, own},
        {"nowhere", empty.path, empty.path, L""},
    };
    // A folder of that name is no program.
    const std::wstring folder = empty.path + L"\\Strovane.exe";
    ::CreateDirectoryW(folder.c_str(), NULL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Narrow(c.expected), Narrow(CMainFrmDeviceRules::DriverPanelProgram(c.install.c_str(), c.program.c_str()).GetString()));
    }
    ::RemoveDirectoryW(folder.c_str());
}

TEST(MainFrmDeviceRulesTest, TheSideQuestionIsAnsweredByCardAndCurrentView)
{
    typedef CMainFrmDeviceRules R;
    const struct
    {
        WPARAM wParam;
        bool bCard;
        R::CurrentView view;
        // 1 for the VST view, 0 for the KX view, -1 without a card or a view. The question is
        // looked at first: anything but 1 gets 0, even with no card. The card comes next, so a
        // view without a card still gives -1.
        LRESULT answer;
    } cases[] = {
        {1, true, R::VIEW_VST, 1},   {1, true, R::VIEW_KX, 0},   {1, true, R::VIEW_NONE, -1},
        {1, false, R::VIEW_VST, -1}, {1, false, R::VIEW_KX, -1}, {0, true, R::VIEW_VST, 0},
        {2, true, R::VIEW_KX, 0},    {0, false, R::VIEW_NONE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, R::RackModeAnswer(c.wParam, c.bCard, c.view))
            << "wParam " << c.wParam << ", card " << c.bCard << ", view " << c.view;
}
