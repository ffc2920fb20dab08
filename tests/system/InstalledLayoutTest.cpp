// The program folder as the suite is installed: the folders the rack's library panes scan are
// there, the KX plug-in lies in "KXPlugin", and the rack program's first start lists it in its KX
// plug-in pane (the pane keeps what it lists in the user's list file), under a caption the system's
// caption font draws.
#include <gtest/gtest.h>
#include <uitest/UiTest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const DWORD kStartBoundMs = 60000;

std::wstring BinFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring UserListFile()
{
    wchar_t szAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szAppData)))
        return L"";
    return std::wstring(szAppData) + L"\\Mirvok QX47\\Veltaphon\\PlgEffList.xml";
}

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The user's list file moved aside for a first start, and put back afterwards.
class CFirstStart
{
public:
    CFirstStart() : m_strList(UserListFile()), m_strAside(m_strList + L".aside")
    {
        DeleteFileW(m_strAside.c_str());
        m_bMoved = MoveFileW(m_strList.c_str(), m_strAside.c_str()) != FALSE;
    }
    ~CFirstStart()
    {
        if (m_bMoved)
            MoveFileExW(m_strAside.c_str(), m_strList.c_str(), MOVEFILE_REPLACE_EXISTING);
        else
            DeleteFileW(m_strList.c_str());
    }
    const std::wstring& List() const { return m_strList; }

private:
    std::wstring m_strList, m_strAside;
    bool m_bMoved = false;
};

// The section "KXPlugin" of a list file's text (empty without one).
std::string KxSection(const std::string& list)
{
    const size_t begin = list.find("<KXPlugin");
    const size_t end = list.find("</KXPlugin>");
    return begin == std::string::npos || end == std::string::npos || end < begin ? std::string()
                                                                                : list.substr(begin, end - begin);
}

}  // namespace

TEST(InstalledLayoutTest, ThePanesFoldersAreThereAndTheKxPluginInItsFolder)
{
    for (const char* pszFolder : {"KXPlugin", "VSTPlugin", "KXEffect", "VSTEffect"}) {
        SCOPED_TRACE(pszFolder);
        EXPECT_TRUE(IsFolder(BinFolder() + L"\\" + std::wstring(pszFolder, pszFolder + strlen(pszFolder))));
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((BinFolder() + L"\\KXPlugin\\Dampfel.hdp").c_str()));
}

TEST(InstalledLayoutTest, TheRacksFirstStartListsTheKxPluginInItsPane)
{
    CFirstStart first;
    ASSERT_FALSE(first.List().empty());

    std::wstring command = L"\"" + BinFolder() + L"\\Veltaphon.exe\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &pi));
    HWND hFrame = NULL;
    EXPECT_TRUE(uitest::WaitFor([&] { return (hFrame = FindWindowW(kFrameClass, NULL)) != NULL; }, kStartBoundMs));

    // The pane saves what its creation scan found in "KXPlugin" as soon as it is made.
    std::string section;
    EXPECT_TRUE(uitest::WaitFor([&] {
        section = KxSection(ReadAll(first.List()));
        return section.find("Dampfel.hdp") != std::string::npos;
    }, kStartBoundMs)) << "the KX plug-in pane's list: " << section;
    EXPECT_NE(std::string::npos, section.find("KXPlugin\\Dampfel.hdp")) << section;
    if (hFrame)
    {
        EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-installed-first-start"));
        wchar_t szCaption[256] = {};
        GetWindowTextW(hFrame, szCaption, 256);
        EXPECT_NE(L'\0', szCaption[0]) << "the main window has a caption";
        EXPECT_EQ(L"", uitest::MissingCaptionGlyphs(szCaption)) << "letters of the caption its font cannot draw";
    }

    if (hFrame)
        PostMessageW(hFrame, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, kStartBoundMs) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
