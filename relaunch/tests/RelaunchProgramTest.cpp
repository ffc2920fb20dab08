// Runs the built Relaunch.exe against helper programs: a window it closes, idle processes it may
// end, and a recorder registered as the control panel that writes down how it was started.
#include "CardWriteMark.h"
#include "PanelLauncher.h"
#include "ProgramCloser.h"
#include "TestJob.h"
#include "UninstallKey.h"
#include "testsupport/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

const DWORD kRunTimeoutMs = 10000;
const int kWindowQuitCode = 7;

std::wstring BinFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\'));
}

std::wstring Quoted(const std::wstring& s)
{
    return L"\"" + s + L"\"";
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got != 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    return bytes;
}

std::wstring ReadUtf16(const std::wstring& path)
{
    const std::string bytes = ReadBytes(path);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What one run of the shim led to.
struct RunResult
{
    DWORD exitCode = 1;
    DWORD started = 0;       // processes the shim started
    std::wstring recorded;   // what the registered recorder wrote, empty when it did not run
};

class RelaunchProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        m_bin = BinFolder();
        m_tag = std::to_wstring(GetCurrentProcessId());
        m_folder = TempFolder() + L"qx47 relaunch " + m_tag;
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_panel = m_folder + L"\\Panel Start.exe";
        ASSERT_TRUE(CopyFileW((m_bin + L"\\RelaunchTestRecorder.exe").c_str(), m_panel.c_str(), FALSE));
        ASSERT_TRUE(m_key32.SetPath(m_panel));
    }

    void TearDown() override
    {
        m_job.reset();
        m_key64.reset();
        RemoveFolder();
    }

    static std::wstring TempFolder()
    {
        wchar_t path[MAX_PATH];
        GetTempPathW(MAX_PATH, path);
        return path;
    }

    void RemoveFolder()
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((m_folder + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = m_folder + L"\\" + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW(path.c_str());
                else if (found.cFileName[0] != L'.')
                    RemoveDirectoryW(path.c_str());
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(m_folder.c_str());
    }

    std::wstring Copy(const wchar_t* binFile, const std::wstring& name)
    {
        const std::wstring to = m_folder + L"\\" + name;
        EXPECT_TRUE(CopyFileW((m_bin + L"\\" + binFile).c_str(), to.c_str(), FALSE));
        return to;
    }

    // A path of exactly `length` characters that names the registered recorder through "." and
    // "x\.." steps, so only its length tells it apart from the plain path.
    std::wstring PaddedPanelPath(size_t length) const
    {
        std::wstring pad;
        const size_t plain = m_panel.size();
        if ((length - plain) % 2 == 1)
            pad = L"x\\..\\";
        while (plain + pad.size() < length)
            pad += L".\\";
        return m_folder + L"\\" + pad + L"Panel Start.exe";
    }

    // Runs the shim (program defaults to the built one) in a job of its own and waits for it and
    // for whatever it started.
    RunResult Run(const std::wstring& arguments, int showCommand = -1, const std::wstring& program = {},
                  const std::wstring& folder = {})
    {
        DeleteFileW((m_panel + L".txt").c_str());
        CTestJob job;
        RunResult result;
        HANDLE h = job.Start(program.empty() ? m_bin + L"\\Relaunch.exe" : program, arguments, showCommand, folder);
        EXPECT_NE(h, nullptr) << "error " << GetLastError();
        if (h == nullptr)
            return result;
        EXPECT_EQ(WaitForSingleObject(h, kRunTimeoutMs), WAIT_OBJECT_0);
        GetExitCodeProcess(h, &result.exitCode);
        EXPECT_TRUE(job.WaitAllEnded(kRunTimeoutMs));
        result.started = job.TotalProcesses() - 1;
        if (Exists(m_panel + L".txt"))
            result.recorded = ReadUtf16(m_panel + L".txt");
        return result;
    }

    std::wstring ExpectedRecord(const std::wstring& path, const std::wstring& tail, const wchar_t* show) const
    {
        return Quoted(path) + (tail.empty() ? L"" : L" " + tail) + L"\nshow=" + show;
    }

    CTestJob& Helpers()
    {
        if (!m_job)
            m_job.emplace();
        return *m_job;
    }

    // Starts the window helper and waits until its window can be found.
    HANDLE StartWindow(const std::wstring& className, const std::wstring& record)
    {
        HANDLE h = Helpers().Start(m_bin + L"\\RelaunchTestWindow.exe",
                                   L"window " + Quoted(className) + L" " + Quoted(record));
        EXPECT_TRUE(h != nullptr && WaitFor([&] { return FindWindowW(className.c_str(), nullptr) != nullptr; }));
        return h;
    }

    std::vector<HANDLE> StartIdle(const std::wstring& program, int count)
    {
        std::vector<HANDLE> handles;
        for (int i = 0; i < count; ++i)
            handles.push_back(Helpers().Start(program, L"idle"));
        return handles;
    }

    std::wstring m_bin, m_tag, m_folder, m_panel;
    CUninstallKey m_key32{KEY_WOW64_32KEY};
    std::optional<CUninstallKey> m_key64;
    std::optional<CTestJob> m_job;
};

TEST_F(RelaunchProgram, StartsTheRegisteredPanelWithItsOwnTailAndShowCommand)
{
    const std::wstring padded = PaddedPanelPath(MAX_PATH - 1);
    const struct
    {
        const char* what;
        std::wstring value;
        std::wstring tail;
        int show;
        const wchar_t* shown;
    } cases[] = {
        {"no arguments", m_panel, L"", -1, L"none"},
        {"arguments as written, show command passed on", m_panel, L"a \"b c\"  -x", SW_SHOWMINNOACTIVE, L"7"},
        {"-exit as the last argument counts as absent", m_panel, L"-exit", -1, L"none"},
        {"-name without -exit is passed on", m_panel, L"-name Panel.exe", SW_HIDE, L"0"},
        {"quotes and metacharacters stay arguments", m_panel, L"\"x\" & calc | y %PATH% \"", -1, L"none"},
        {"a value of MAX_PATH - 1 characters", padded, L"-x", -1, L"none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_key32.SetPath(c.value));
        const RunResult r = Run(c.tail, c.show);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_EQ(r.started, 1u);
        EXPECT_EQ(r.recorded, ExpectedRecord(c.value, c.tail, c.shown));
    }
}

TEST_F(RelaunchProgram, StartsNothingWithoutAUsableRegisteredProgram)
{
    const std::wstring dataFile = Copy(L"RelaunchTestRecorder.exe", L"Panel Start.dat");
    const DWORD number = 5;
    const struct
    {
        const char* what;
        std::function<bool()> arrange;
    } cases[] = {
        {"key without the value", [&] { return m_key32.CreateEmpty(); }},
        {"missing file", [&] { return m_key32.SetPath(m_folder + L"\\Gone.exe"); }},
        {"a value of MAX_PATH characters", [&] { return m_key32.SetPath(PaddedPanelPath(MAX_PATH)); }},
        {"a value far too long", [&] { return m_key32.SetPath(PaddedPanelPath(1000)); }},
        {"relative path found from the current folder", [&] { return m_key32.SetPath(L"Panel Start.exe"); }},
        {"a program under a document's name", [&] { return m_key32.SetPath(dataFile); }},
        {"a folder", [&] {
             const std::wstring folder = m_folder + L"\\Folder.exe";
             return CreateDirectoryW(folder.c_str(), nullptr) && m_key32.SetPath(folder);
         }},
        {"no text", [&] { return m_key32.SetValue(REG_DWORD, &number, sizeof number); }},
        {"text without an end inside the buffer", [&] {
             const std::wstring full = PaddedPanelPath(MAX_PATH);
             return m_key32.SetValue(REG_SZ, full.data(), static_cast<DWORD>(full.size() * sizeof(wchar_t)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.arrange());
        const RunResult r = Run(L"-name x.exe", -1, {}, m_folder);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_EQ(r.started, 0u);
        EXPECT_EQ(r.recorded, L"");
    }
}

// Windows itself may refuse to start a program by a path that long, so the limit is checked where
// the value is read.
TEST_F(RelaunchProgram, ReadsRegisteredPathsUpToMaxPathMinusOneCharacters)
{
    const struct
    {
        size_t length;
        bool terminated;
        bool read;
    } cases[] = {
        {MAX_PATH - 1, true, true},
        {MAX_PATH - 1, false, true},
        {MAX_PATH, true, false},
        {MAX_PATH, false, false},
        {1000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.terminated ? " with" : " without") << " an end");
        const std::wstring value = PaddedPanelPath(c.length);
        ASSERT_EQ(value.size(), c.length);
        ASSERT_TRUE(m_key32.SetValue(REG_SZ, value.c_str(),
                                     static_cast<DWORD>((value.size() + (c.terminated ? 1 : 0)) * sizeof(wchar_t))));
        std::wstring path;
        EXPECT_EQ(CPanelLauncher::ReadRegisteredPath(path), c.read);
        if (c.read) {
            EXPECT_EQ(path, value);
        }
    }
}

TEST_F(RelaunchProgram, ReadsOnlyThe32BitRegistryView)
{
    m_key64.emplace(KEY_WOW64_64KEY);
    ASSERT_TRUE(m_key64->SetPath(m_panel));
    ASSERT_TRUE(m_key32.SetPath(m_folder + L"\\Gone.exe"));
    EXPECT_EQ(Run(L"").started, 0u);
}

TEST_F(RelaunchProgram, MissingKeyStartsNothing)
{
    if (m_key32.Existed())
        GTEST_SKIP() << "the uninstall key belongs to an installation on this machine";
    ASSERT_TRUE(m_key32.Remove());
    const RunResult r = Run(L"");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.started, 0u);
}

// Installed under the panel's own file name and registered as the panel, the shim would
// otherwise start itself over and over.
TEST_F(RelaunchProgram, NeverStartsItself)
{
    const std::wstring shim = Copy(L"Relaunch.exe", L"Strovane.exe");
    ASSERT_TRUE(m_key32.SetPath(shim));
    const RunResult r = Run(L"-x", -1, shim);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.started, 0u);
}

TEST_F(RelaunchProgram, ExitClosesTheWindowAndStartsNothing)
{
    const std::wstring className = L"QX47RelaunchTest" + m_tag;
    const std::wstring record = m_folder + L"\\window.txt";
    HANDLE window = StartWindow(className, record);
    ASSERT_NE(window, nullptr);

    const RunResult r = Run(L"-exit Other" + m_tag + L" -EXIT " + className);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.started, 0u);
    ASSERT_EQ(WaitForSingleObject(window, kRunTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(window, &code);
    EXPECT_EQ(code, static_cast<DWORD>(kWindowQuitCode));
    EXPECT_EQ(ReadBytes(record), "close\nquit\n");
}

TEST_F(RelaunchProgram, ExitWithNameEndsExactlyOneOtherProcessOfThatName)
{
    const std::wstring className = L"QX47RelaunchTest" + m_tag;
    const std::wstring record = m_folder + L"\\window.txt";
    const std::wstring linger = L"qx47linger" + m_tag + L".exe";
    const std::wstring lingerPath = Copy(L"RelaunchTestWindow.exe", linger);
    HANDLE window = StartWindow(className, record);
    const std::vector<HANDLE> idle = StartIdle(lingerPath, 3);

    const RunResult r = Run(L"-exit " + className + L" -Name " + linger);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.started, 0u);
    EXPECT_EQ(WaitForSingleObject(window, kRunTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(ReadBytes(record), "close\nquit\n");

    const size_t ended = WaitForMultipleObjects(static_cast<DWORD>(idle.size()), idle.data(), FALSE, kRunTimeoutMs)
                         - WAIT_OBJECT_0;
    ASSERT_LT(ended, idle.size());
    DWORD code = 1;
    GetExitCodeProcess(idle[ended], &code);
    EXPECT_EQ(code, 0u);
    for (size_t i = 0; i < idle.size(); ++i) {
        if (i == ended)
            continue;
        EXPECT_EQ(WaitForSingleObject(idle[i], 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "process " << i;
    }
}

// Class and file names that the system's code page cannot hold (the users' Chinese Windows has no
// Korean letters in code page 936) are matched as given: the window of the named class is
// closed, and of lingering processes whose names differ only in such letters, the named one is
// ended. Through the code page they would all read alike ("?"): the named window would not be
// found, and the first of the look-alikes would be ended in place of the named process.
TEST_F(RelaunchProgram, NamesTheCodePageCannotHoldAreMatchedAsGiven)
{
    const struct
    {
        const char* what;
        std::wstring className;
        std::wstring tag;   // of the file names
    } cases[] = {{"class", L"QX47Relaunch\uD55C" + m_tag, m_tag + L"c"}, {"file name", L"QX47RelaunchPlain" + m_tag, m_tag + L"f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring record = m_folder + L"\\" + c.tag + L".txt";
        HANDLE window = StartWindow(c.className, record);
        ASSERT_NE(window, nullptr);
        // The named process between two whose names differ from its name in one Korean letter, so
        // it is not the first of them in the process list whichever order the list has.
        auto start = [&](const wchar_t* letter) {
            return StartIdle(Copy(L"RelaunchTestWindow.exe", L"qx47" + std::wstring(letter) + c.tag + L".exe"), 1)[0];
        };
        const HANDLE before = start(L"\uAE00");
        const HANDLE named = start(L"\uD55C");
        const HANDLE after = start(L"\uB9D0");

        const RunResult r = Run(L"-exit " + c.className + L" -name qx47\uD55C" + c.tag + L".exe");
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_EQ(WaitForSingleObject(window, kRunTimeoutMs), WAIT_OBJECT_0) << "the window was not closed";
        EXPECT_EQ(ReadBytes(record), "close\nquit\n");
        EXPECT_EQ(WaitForSingleObject(named, kRunTimeoutMs), WAIT_OBJECT_0) << "the named process was not ended";
        EXPECT_EQ(WaitForSingleObject(before, 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "a look-alike was ended";
        EXPECT_EQ(WaitForSingleObject(after, 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "a look-alike was ended";
    }
}

// A card being written (another thread holds its firmware write mark, as the writing program's
// worker does from before the first block to the last restart's check) keeps the shim from closing
// the window and from ending the lingering process; once the mark goes, both follow.
TEST_F(RelaunchProgram, ExitWaitsWhileACardIsBeingWritten)
{
    const std::wstring className = L"QX47RelaunchTest" + m_tag;
    const std::wstring record = m_folder + L"\\window.txt";
    const std::wstring linger = L"qx47linger" + m_tag + L".exe";
    HANDLE window = StartWindow(className, record);
    ASSERT_NE(window, nullptr);
    const std::vector<HANDLE> idle = StartIdle(Copy(L"RelaunchTestWindow.exe", linger), 1);

    std::atomic<int> marked{-1};
    std::atomic<bool> release{false};
    std::thread writer([&] {
        CCardWriteMark mark;
        marked = mark.Set((L"\\\\?\\hid#vid_qx47test&pid_" + m_tag).c_str(), 0) ? 1 : 0;
        WaitFor([&] { return release.load(); }, 120000);
        mark.Release();
    });
    // A failed assertion below still lets the writer go before the test ends.
    struct WriterEnd {
        std::atomic<bool>& release;
        std::thread& writer;
        ~WriterEnd() { release = true; if (writer.joinable()) writer.join(); }
    } writerEnd{release, writer};
    ASSERT_TRUE(WaitFor([&] { return marked >= 0; }));
    ASSERT_EQ(marked, 1);
    EXPECT_TRUE(CCardWriteMark::IsAnyCardMarked());

    HANDLE shim = Helpers().Start(m_bin + L"\\Relaunch.exe", L"-exit " + className + L" -name " + linger);
    ASSERT_NE(shim, nullptr);
    // Far longer than the shim's own 800 ms of steps: it is still waiting, nothing was sent.
    EXPECT_EQ(WaitForSingleObject(shim, 3000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ReadBytes(record), "");
    EXPECT_EQ(WaitForSingleObject(idle[0], 0), static_cast<DWORD>(WAIT_TIMEOUT));

    release = true;
    writer.join();
    EXPECT_FALSE(CCardWriteMark::IsAnyCardMarked());
    EXPECT_EQ(WaitForSingleObject(shim, kRunTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(window, kRunTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(ReadBytes(record), "close\nquit\n");
    EXPECT_EQ(WaitForSingleObject(idle[0], kRunTimeoutMs), WAIT_OBJECT_0);
}

// However long a write chains its images, the closer waits for it while it moves on (the writer
// notes each step on its mark), and gives one up that stopped moving once the stall bound has
// passed. The closer runs in the test with a stall bound of 1.5 s in place of its three minutes;
// the moving writer goes on for four times as long.
TEST_F(RelaunchProgram, ExitWaitsForAWriteWhileItMovesOnAndNoLongerOnceItStopped)
{
    const DWORD kStallMs = 1500;
    const struct {
        const char* name;
        DWORD noteEveryMs;   // 0: never
    } cases[] = {{"moving", 300}, {"stopped", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring className = L"QX47RelaunchStall" + m_tag + std::wstring(c.name, c.name + strlen(c.name));
        const std::wstring record = m_folder + L"\\" + className + L".txt";
        HANDLE window = StartWindow(className, record);
        ASSERT_NE(window, nullptr);
        std::atomic<bool> marked{false}, release{false};
        std::thread writer([&] {
            CCardWriteMark mark;
            marked = mark.Set((L"\\\\?\\hid#vid_qx47stall&pid_" + m_tag).c_str(), 0);
            const ULONGLONG end = GetTickCount64() + 60000;
            while (!release && GetTickCount64() < end) {
                Sleep(c.noteEveryMs ? c.noteEveryMs : 50);
                if (c.noteEveryMs)
                    mark.NoteProgress();
            }
            mark.Release();
        });
        ASSERT_TRUE(WaitFor([&] { return marked.load(); }));
        const ULONGLONG start = GetTickCount64();
        std::atomic<bool> closed{false};
        std::thread closer([&] {
            CProgramCloser(kStallMs).Close(className, false, L"");
            closed = true;
        });
        if (c.noteEveryMs) {
            // Moving for 6 s: nothing is sent to the program meanwhile.
            EXPECT_FALSE(WaitFor([&] { return closed.load(); }, 4 * kStallMs));
            EXPECT_EQ(ReadBytes(record), "") << "closed while the write moved on";
            release = true;
            EXPECT_TRUE(WaitFor([&] { return closed.load(); }, kRunTimeoutMs));
        } else {
            // Stopped: given up after the stall bound, with the card still marked.
            EXPECT_TRUE(WaitFor([&] { return closed.load(); }, kRunTimeoutMs));
            EXPECT_GE(GetTickCount64() - start, kStallMs - 100);
            EXPECT_TRUE(CCardWriteMark::IsAnyCardMarked());
            release = true;
        }
        closer.join();
        writer.join();
        EXPECT_EQ(WaitForSingleObject(window, kRunTimeoutMs), WAIT_OBJECT_0);
        EXPECT_EQ(ReadBytes(record), "close\nquit\n");
    }
}

TEST_F(RelaunchProgram, ExitWithoutSuchAWindowClosesEndsAndStartsNothing)
{
    const std::wstring linger = L"qx47linger" + m_tag + L".exe";
    const std::vector<HANDLE> idle = StartIdle(Copy(L"RelaunchTestWindow.exe", linger), 2);

    const RunResult r = Run(L"-exit NoSuchClass" + m_tag + L" -name " + linger);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.started, 0u);
    EXPECT_EQ(r.recorded, L"");
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(idle.size()), idle.data(), FALSE, 1000),
              static_cast<DWORD>(WAIT_TIMEOUT));
}

} // namespace
