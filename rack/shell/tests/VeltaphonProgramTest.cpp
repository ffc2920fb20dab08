// Veltaphon.exe as real processes: it starts once into its frame, a second start brings the
// first forward and hands over its file, a start while the compact program runs only warns, and
// the program ends when its window closes. Where the first instance must show what it receives,
// this test plays it: it holds the single-instance mutex and a window of the rack's class.
#include <Language.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <uitest/UiTest.h>

#include "RackProcess.h"

#include <fstream>
#include <iterator>

#include <string>
#include <vector>

namespace {

using rackprocess::BinFolder;
using rackprocess::CRackProcess;
using rackprocess::kStartBoundMs;

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kCompactClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const UINT WM_OPEN_PASSED_FILE = 1027;

std::wstring TempFile(const wchar_t* pszName, bool bCreate)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring path = std::wstring(szTemp) + pszName;
    DeleteFileW(path.c_str());
    if (bCreate)
        CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    return path;
}

std::wstring WindowText(HWND hWnd)
{
    wchar_t szText[512] = L"";
    GetWindowTextW(hWnd, szText, 512);
    return szText;
}

BOOL CALLBACK AddShownWindow(HWND hWnd, LPARAM lParam)
{
    if (!IsWindowVisible(hWnd))
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    char szClass[64] = "", szTitle[128] = "";
    GetClassNameA(hWnd, szClass, 64);
    GetWindowTextA(hWnd, szTitle, 128);
    *reinterpret_cast<std::string*>(lParam) +=
        std::string(" [") + szClass + " \"" + szTitle + "\" process " + std::to_string(pid) + "]";
    return TRUE;
}

// The shown top-level windows of the session, for a failure's message: a box that a start put
// up and waits on, or another program's window that a second start found instead of ours.
std::string ShownWindows()
{
    std::string text;
    EnumWindows(AddShownWindow, reinterpret_cast<LPARAM>(&text));
    return text.empty() ? " none" : text;
}

// This test as the instance that runs already: the mutex and a window of a rack class that
// records what a second start sends it and answers the path hand-over as told.
class CPlayedInstance
{
public:
    struct Received
    {
        UINT nMessage;
        WPARAM wParam;
        std::wstring text;
    };

    explicit CPlayedInstance(const wchar_t* pszClass)
    {
        m_hMutex = CreateMutexW(NULL, TRUE, kInstanceMutex);
        m_bOwnsMutex = m_hMutex != NULL && GetLastError() != ERROR_ALREADY_EXISTS;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = pszClass;
        RegisterClassW(&wc);
        m_strClass = pszClass;
        m_hWnd = CreateWindowExW(0, pszClass, L"played", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, NULL, NULL,
                                 wc.hInstance, NULL);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CPlayedInstance()
    {
        DestroyWindow(m_hWnd);
        UnregisterClassW(m_strClass.c_str(), GetModuleHandleW(NULL));
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
    }

    HWND m_hWnd = NULL;
    bool m_bOwnsMutex = false;   // a mutex left open by an earlier start would not be ours
    LRESULT m_nAnswer = 1;
    std::vector<Received> m_received;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = reinterpret_cast<CPlayedInstance*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (pThis && nMessage == WM_SETTEXT && wParam == 255) {
            pThis->m_received.push_back({nMessage, wParam, reinterpret_cast<const wchar_t*>(lParam)});
            return pThis->m_nAnswer;
        }
        if (pThis && nMessage == WM_OPEN_PASSED_FILE) {
            pThis->m_received.push_back({nMessage, wParam, L""});
            return 0;
        }
        return DefWindowProcW(hWnd, nMessage, wParam, lParam);
    }

    HANDLE m_hMutex = NULL;
    std::wstring m_strClass;
};

std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.good();
}

// The user's settings file of the program, put back as it was when the test ends.
class CUserSettingsFile
{
public:
    CUserSettingsFile()
    {
        wchar_t szFolder[MAX_PATH] = L"";
        SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szFolder);
        m_path = std::wstring(szFolder) + L"\\Mirvok QX47\\Veltaphon\\Veltaphon.ini";
        m_bExisted = GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (m_bExisted)
            m_saved = ReadFileBytes(m_path);
    }
    ~CUserSettingsFile()
    {
        if (m_bExisted)
            WriteFileBytes(m_path, m_saved);
        else
            DeleteFileW(m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    bool m_bExisted = false;
    std::string m_saved;
};

// Whether the frame shows its painted face: most points of a grid over it are not black (the
// screen's colour before the frame draws).
bool FramePainted(HWND hFrame)
{
    const uitest::PngImage image = uitest::CaptureWindow(hFrame);
    int nPainted = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            nPainted += image.GetPixel(image.Width() * i / 5, image.Height() * j / 5) != RGB(0, 0, 0);
    return nPainted >= 12;
}

// The frame's picture with its window text written under it: the skin draws the frame without the
// system's caption, so the text shows where the system lists the window (task bar, task switch).
uitest::PngImage FrameWithItsCaption(HWND hFrame, const std::wstring& caption)
{
    const uitest::PngImage frame = uitest::CaptureWindow(hFrame);
    const int nBand = 40;
    uitest::PngImage picture(frame.Width(), frame.Height() + nBand);
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            picture.SetPixel(x, y, frame.GetPixel(x, y));
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = frame.Width();
    bmi.bmiHeader.biHeight = -nBand;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hDC = CreateCompatibleDC(NULL);
    HBITMAP hBitmap = CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HFONT hFont = CreateFontW(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"Microsoft YaHei");
    if (hBitmap != NULL && pBits != NULL) {
        HGDIOBJ hOldBitmap = SelectObject(hDC, hBitmap);
        HGDIOBJ hOldFont = SelectObject(hDC, hFont);
        RECT rc = {0, 0, frame.Width(), nBand};
        FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, RGB(0, 0, 0));
        rc.left = 8;
        const std::wstring line = L"\u7A97\u53E3\u6807\u9898\uFF1A" + caption;   // "window title: "
        DrawTextW(hDC, line.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        GdiFlush();
        const DWORD* pPixels = static_cast<const DWORD*>(pBits);
        for (int y = 0; y < nBand; ++y)
            for (int x = 0; x < frame.Width(); ++x) {
                const DWORD c = pPixels[y * frame.Width() + x];
                picture.SetPixel(x, frame.Height() + y, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            }
        SelectObject(hDC, hOldFont);
        SelectObject(hDC, hOldBitmap);
    }
    DeleteObject(hFont);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
    return picture;
}

// Starts the program, waits for its frame and closes it as the user does; the frame's picture,
// once painted, goes to the named screenshot.
void RunAndClose(const wchar_t* pszScreenshot)
{
    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame shown", L"Veltaphon-program-start");
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hFrame) && FramePainted(hFrame); }, kStartBoundMs));
    uitest::SaveScreenshot(hFrame, pszScreenshot);
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(rack.WaitForEnd());
    EXPECT_EQ(0u, rack.ExitCode());
}

// The text with the line that starts with `key` replaced by `line` (with an empty key, `line`
// goes in after the first section header).
std::string WithLine(std::string text, const std::string& key, const std::string& line)
{
    if (key.empty())
        return text.insert(text.find('\n') + 1, line + "\r\n");
    const size_t nAt = text.find("\n" + key) + 1;
    if (nAt == 0)
        return text;
    return text.replace(nAt, text.find("\r\n", nAt) - nAt, line);
}

} // namespace

// A user's settings file with one bad value is read key by key, and a start and a normal exit
// leave it byte for byte as it was: the program never writes its defaults over what the user has.
TEST(VeltaphonProgramTest, AStartAndExitLeaveASettingsFileWithOneBadValueAsItWas)
{
    CUserSettingsFile user;
    // The program's own file, as a first start and exit write it, is the user's file of this test.
    DeleteFileW(user.Path().c_str());
    RunAndClose(L"Veltaphon-settings-first");
    const std::string sound = ReadFileBytes(user.Path());
    ASSERT_NE(std::string::npos, sound.find("ShowResCount=")) << "the exit wrote the settings";

    const struct
    {
        const char* what;
        std::string key;
        std::string line;
    } cases[] = {
        {"a switch of 2", "ShowResCount=", "ShowResCount=2"},
        {"a DSP type out of range", "DefualtDspType=", "DefualtDspType=9"},
        {"a line without its '='", "PathType=", "PathType 0"},
        {"a garbage line", "", "@@ not a setting ##"},
        {"a very long line", "", "Garbage=" + std::string(20000, 'x')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string damaged = WithLine(sound, c.key, c.line);
        ASSERT_NE(sound, damaged);
        ASSERT_TRUE(WriteFileBytes(user.Path(), damaged));
        RunAndClose(L"Veltaphon-settings-bad-value");
        EXPECT_TRUE(damaged == ReadFileBytes(user.Path())) << "the file changed";
    }
}

TEST(VeltaphonProgramTest, StartsOnceIntoItsFrameHandsASecondStartsFileOverAndEndsWithItsWindow)
{
    CRackProcess first(L"");
    ASSERT_TRUE(first.Started());
    const HWND hFrame = first.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << first.StepFailed("the frame shown", L"Veltaphon-program-start");
    EXPECT_EQ(hFrame, FindWindowW(kFrameClass, NULL));
    uitest::SaveScreenshot(hFrame, L"Veltaphon-first-start");

    // The frame takes the handed-over path and opens it; the empty file is no project the VST
    // view can read, and a box the first instance puts up for that keeps the second start
    // waiting until it is answered.
    const std::wstring file = TempFile(L"handed over.spj", true);
    CRackProcess second(L"\"" + file + L"\"");
    HWND hBox = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        hBox = first.FindWindowOtherThan(hFrame);
        return hBox != NULL || second.HasEnded();
    }, kStartBoundMs));
    if (hBox) {
        uitest::SaveScreenshot(hBox, L"Veltaphon-handed-over");
        PostMessageW(hBox, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_NE(file, WindowText(hFrame));   // taken as a hand-over, not as the window's text
    EXPECT_FALSE(first.HasEnded());

    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.WaitForEnd());
    EXPECT_EQ(0u, first.ExitCode());
    DeleteFileW(file.c_str());
}

TEST(VeltaphonProgramTest, ASecondStartHandsOverAnExistingFileAndOpensItOnlyWhenTaken)
{
    const std::wstring file = TempFile(L"second start.hpj", true);
    const std::wstring quoted = L"\"" + file.substr(0, 4) + L"\"" + file.substr(4) + L"\"";   // quotes inside too
    const std::wstring missing = TempFile(L"no such project.hpj", false);
    const struct
    {
        const char* pszWhat;
        std::wstring arguments;
        LRESULT nAnswer;
        bool bHandsOver;
        bool bOpens;
    } cases[] = {
        {"an existing file, taken", L"\"" + file + L"\"", 1, true, true},
        {"quotes inside the text are removed too", quoted, 1, true, true},
        {"an existing file, refused", L"\"" + file + L"\"", 0, true, false},
        {"a missing file is not handed over", L"\"" + missing + L"\"", 1, false, false},
        {"no file", L"", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPlayedInstance running(kFrameClass);
        running.m_nAnswer = c.nAnswer;
        CRackProcess second(c.arguments);
        ASSERT_TRUE(second.WaitForEnd()) << "process " << second.ProcessId() << ", the mutex "
                                         << (running.m_bOwnsMutex ? "ours" : "not ours")
                                         << "; shown windows:" << ShownWindows();
        EXPECT_TRUE(IsWindowVisible(running.m_hWnd));   // brought forward
        EXPECT_EQ(size_t(c.bHandsOver) + size_t(c.bOpens), running.m_received.size());
        if (c.bHandsOver && !running.m_received.empty()) {
            EXPECT_EQ(UINT(WM_SETTEXT), running.m_received[0].nMessage);
            EXPECT_EQ(file, running.m_received[0].text);
        }
        if (c.bOpens && running.m_received.size() > 1) {
            EXPECT_EQ(WM_OPEN_PASSED_FILE, running.m_received[1].nMessage);
        }
        EXPECT_TRUE(second.FindWindowOfClass(kFrameClass) == NULL);
    }
    DeleteFileW(file.c_str());
}

TEST(VeltaphonProgramTest, AStartWhileTheCompactProgramRunsOnlyWarns)
{
    CPlayedInstance compact(kCompactClass);
    const std::wstring file = TempFile(L"while compact.spj", true);
    CRackProcess rack(L"\"" + file + L"\"");
    HWND hBox = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hBox = rack.FindWindowOfClass(L"#32770")) != NULL; }, kStartBoundMs));
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(1)), WindowText(hBox));
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(558)), WindowText(GetDlgItem(hBox, 0xFFFF)));
    EXPECT_TRUE(GetWindow(hBox, GW_OWNER) == NULL);
    uitest::SaveScreenshot(hBox, L"Veltaphon-compact-runs");
    PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(rack.WaitForEnd());
    EXPECT_TRUE(compact.m_received.empty());
    EXPECT_TRUE(FindWindowW(kFrameClass, NULL) == NULL);
    DeleteFileW(file.c_str());
}

// The frame's caption names the program, followed by the project's title (the program's name is a
// text of the shipped language file, which a caption of " - 新建工程" lacked).
TEST(VeltaphonProgramTest, TheCaptionNamesTheProgramBeforeTheProject)
{
    const std::wstring name = CLanguage::GetInstance().GetString(374);
    ASSERT_NE(std::wstring::npos, name.find(L"Veltaphon")) << "the language file names the program";
    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame shown", L"Veltaphon-program-start");
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hFrame) && FramePainted(hFrame); }, kStartBoundMs));
    // The project is a new one, or the last one the prefix's user had open.
    EXPECT_TRUE(uitest::WaitFor([&] {
        const std::wstring caption = WindowText(hFrame);
        return caption.rfind(name + L" - ", 0) == 0 && caption.size() > name.size() + 3;
    }, kStartBoundMs))
        << "the caption reads \"" << WindowText(hFrame) << "\"";
    EXPECT_TRUE(uitest::SavePicture(FrameWithItsCaption(hFrame, WindowText(hFrame)), L"Veltaphon-caption"));
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(rack.WaitForEnd());
}
