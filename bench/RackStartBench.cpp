// The rack program's start against the engine demonstration's, both on the simulated card: the
// time from starting Veltaphon.exe until its frame is painted (the KX rack switch drawn in its
// blue), and from starting QX47Demo.exe until the simulated ASIO driver returned its first block.
// Both programs start as separate processes from here; the card simulator runs in this process.
// Rounds alternate between the two programs and the best round of each counts, so a busy moment
// of the machine does not decide the ratio.
//
// The rack writes marks of its start into a file named by QX47_START_MARKS (set for it alone);
// the timeline of the best round is printed: what the start did before its first painted frame
// and what it still did after it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CardSim.h"
#include "SimAsioConfig.h"
#include "uitest/UiTest.h"

namespace {

const DWORD kBoundMs = 120000;
const DWORD kRestBoundMs = 60000;
const int kRounds = 3;
const double kAim = 4.0;
const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kMarksVariable[] = L"QX47_START_MARKS";
// The rack's last mark: everything its start does, before and after the first paint, is done.
const char kLastMark[] = "StartDone";

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    *wcsrchr(szPath, L'\\') = 0;
    return szPath;
}

unsigned long long SystemTimeNow()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

double SecondsSince(unsigned long long ullFrom)
{
    return (SystemTimeNow() - ullFrom) / 1e7;
}

bool StartProgram(const wchar_t* pszName, PROCESS_INFORMATION& process)
{
    std::wstring commandLine = L"\"" + ProgramFolder() + L"\\" + pszName + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    return CreateProcessW(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, ProgramFolder().c_str(), &startup,
                          &process) != FALSE;
}

void EndProgram(PROCESS_INFORMATION& process, HWND hWnd)
{
    if (hWnd)
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The frame is painted once its KX rack switch shows in blue.
bool FramePainted(HWND hFrame)
{
    if (!IsWindowVisible(hFrame))
        return false;
    const uitest::PngImage image = uitest::CaptureWindow(hFrame);
    if (image.Width() < 320)
        return false;
    const COLORREF c = image.GetPixel(300, 20);
    return GetBValue(c) > 120 && GetBValue(c) > GetRValue(c) + 40;
}

struct Mark
{
    double dSeconds;   // from the program's start
    std::string name;
};

std::string ReadFileText(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Mark> ReadMarks(const std::wstring& path, unsigned long long ullStart)
{
    std::vector<Mark> marks;
    const std::string text = ReadFileText(path);
    size_t nPos = 0;
    while (nPos < text.size()) {
        size_t nEnd = text.find('\n', nPos);
        if (nEnd == std::string::npos)
            break;   // a line still being written
        const std::string line = text.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        const size_t nSpace = line.find(' ');
        if (nSpace == std::string::npos)
            continue;
        const unsigned long long ullAt = std::strtoull(line.c_str(), NULL, 10);
        marks.push_back({ullAt >= ullStart ? (ullAt - ullStart) / 1e7 : 0.0, line.substr(nSpace + 1)});
    }
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.dSeconds < b.dSeconds; });
    return marks;
}

bool HasMark(const std::vector<Mark>& marks, const char* pszName)
{
    return std::any_of(marks.begin(), marks.end(), [pszName](const Mark& m) { return m.name == pszName; });
}

struct RackRound
{
    double dPainted = -1;        // seconds to the first painted frame; negative when not within the bound
    bool bRestDone = false;      // the start's last mark came within its bound
    std::vector<Mark> marks;
};

RackRound TimeRackStart(const std::wstring& marksPath)
{
    RackRound round;
    DeleteFileW(marksPath.c_str());
    SetEnvironmentVariableW(kMarksVariable, marksPath.c_str());
    PROCESS_INFORMATION process = {};
    const unsigned long long ullStart = SystemTimeNow();
    const bool bStarted = StartProgram(L"Veltaphon.exe", process);
    SetEnvironmentVariableW(kMarksVariable, NULL);
    if (!bStarted)
        return round;
    while (round.dPainted < 0 && SecondsSince(ullStart) < kBoundMs / 1000.0 &&
           WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        const HWND hFrame = FindWindowW(kFrameClass, NULL);
        if (hFrame && FramePainted(hFrame))
            round.dPainted = SecondsSince(ullStart);
        else
            Sleep(5);
    }
    // What the start does after the first paint is part of the timeline: wait for its last mark.
    const ULONGLONG ullRestFrom = GetTickCount64();
    while (round.dPainted >= 0 && !HasMark(ReadMarks(marksPath, ullStart), kLastMark) &&
           GetTickCount64() - ullRestFrom < kRestBoundMs && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        Sleep(20);
    round.marks = ReadMarks(marksPath, ullStart);
    round.bRestDone = HasMark(round.marks, kLastMark);
    EndProgram(process, FindWindowW(kFrameClass, NULL));
    return round;
}

// Seconds until the demonstration's first block came back from the simulated driver.
double TimeDemoStart()
{
    PROCESS_INFORMATION process = {};
    const ULONGLONG ullStart = GetTickCount64();
    if (!StartProgram(L"QX47Demo.exe", process))
        return -1;
    const std::wstring mapping = L"QX47DemoCapture-" + std::to_wstring(process.dwProcessId);
    double dSeconds = -1;
    while (GetTickCount64() - ullStart < kBoundMs && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        HANDLE hMapping = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping.c_str());
        const auto* pHeader = hMapping ? static_cast<const qx47sim::SimAsioCaptureHeader*>(
                                             MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(qx47sim::SimAsioCaptureHeader)))
                                       : nullptr;
        const bool bStreamed = pHeader && pHeader->blocksSwitched > 0;
        if (pHeader)
            UnmapViewOfFile(pHeader);
        if (hMapping)
            CloseHandle(hMapping);
        if (bStreamed) {
            dSeconds = (GetTickCount64() - ullStart) / 1000.0;
            break;
        }
        Sleep(1);
    }
    EndProgram(process, NULL);
    return dSeconds;
}

// What each mark of the rack's start says is done.
struct MarkLabel
{
    const char* pszMark;
    const char* pszLabel;
};
const MarkLabel kLabels[] = {
    {"SettingsStart", "libraries loaded up to the engine's, settings file next"},
    {"Settings", "settings read"},
    {"CrashReporter", "all libraries loaded, program entered"},
    {"Folders", "user folders"},
    {"OLE", "common controls and OLE"},
    {"Mutex", "single-instance mutex"},
    {"Class", "frame class registered"},
    {"Hooks", "scroll-bar hooks"},
    {"ResourceManager", "skin library named"},
    {"Font", "default font"},
    {"DeviceManager", "device manager (reader and sending threads)"},
    {"Frame", "frame object"},
    {"Engine0", "VST engine"},
    {"Engine1", "KX engine"},
    {"FrameInit", "window created, frame initialising"},
    {"SkinControls", "skin loaded, skinned controls built"},
    {"PluginListRead", "a plug-in pane read the list file"},
    {"PluginFolderScanned", "a plug-in pane scanned its folder (plug-in checks)"},
    {"ViewsAndPanes", "views and library panes"},
    {"PackMerge", "shortcuts, tool tips, effect-pack merge"},
    {"StartSide", "start side"},
    {"CardConnecting", "card detection and connection begin"},
    {"CardOpened", "card opened"},
    {"CardHandshake", "card handshake"},
    {"AsioStarted", "ASIO driver loaded and started"},
    {"CardConnection", "card connection done"},
    {"StartProject", "start project"},
    {"FrameInitDone", "toolbar, tray, frame initialised"},
    {"Window", "frame window made"},
    {"Placement:position", "window placed"},
    {"Placement:centre", "window placed"},
    {"Placement:compact", "window placed"},
    {"Show", "window shown"},
    {"FirstPaint", "frame painted (the program's mark)"},
    {kLastMark, "start done"},
};

const char* LabelOf(const std::string& name)
{
    for (const MarkLabel& label : kLabels) {
        if (name == label.pszMark)
            return label.pszLabel;
    }
    return "";
}

void PrintTimeline(const RackRound& round)
{
    printf("Timeline of the fastest rack start (seconds from its process start):\n");
    printf("  %7s %7s  %-20s %s\n", "at", "step", "mark", "done");
    double dPrevious = 0;
    bool bPaintShown = false;
    for (const Mark& mark : round.marks) {
        if (!bPaintShown && mark.dSeconds > round.dPainted) {
            printf("  %7.3f %7s  %-20s %s\n", round.dPainted, "", "(benchmark)", "first painted frame seen");
            bPaintShown = true;
        }
        printf("  %7.3f %7.3f  %-20s %s\n", mark.dSeconds, mark.dSeconds - dPrevious, mark.name.c_str(),
               LabelOf(mark.name));
        dPrevious = mark.dSeconds;
    }
    if (!bPaintShown)
        printf("  %7.3f %7s  %-20s %s\n", round.dPainted, "", "(benchmark)", "first painted frame seen");
    if (!round.bRestDone)
        printf("  the start's last mark \"%s\" did not come within %lu s of the first paint\n", kLastMark,
               kRestBoundMs / 1000);
}

std::wstring MarksPath()
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    return std::wstring(szTemp) + L"RackStartBench-marks-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
}

} // namespace

int wmain()
{
    if (FindWindowW(kFrameClass, NULL)) {
        printf("RackStartBench: cannot measure: a rack program runs already; end it first\n");
        return 1;
    }
    CCardSim sim;
    if (sim.AddCard() < 0) {
        printf("RackStartBench: cannot measure: the card simulator cannot announce a card\n");
        return 1;
    }
    const std::wstring marksPath = MarksPath();
    RackRound best;
    double dDemo = -1;
    for (int r = 0; r < kRounds; ++r) {
        const RackRound rack = TimeRackStart(marksPath);
        const double dDemoRound = TimeDemoStart();
        if (rack.dPainted < 0 || dDemoRound < 0) {
            DeleteFileW(marksPath.c_str());
            printf("RackStartBench: cannot measure: %s did not get there within %lu s (no display?)\n",
                   rack.dPainted < 0 ? "Veltaphon's frame was not painted" : "QX47Demo's first block",
                   kBoundMs / 1000);
            return 1;
        }
        printf("round %d: Veltaphon first painted frame %.2f s, QX47Demo first streamed block %.2f s\n", r + 1,
               rack.dPainted, dDemoRound);
        if (best.dPainted < 0 || rack.dPainted < best.dPainted)
            best = rack;
        if (dDemo < 0 || dDemoRound < dDemo)
            dDemo = dDemoRound;
    }
    DeleteFileW(marksPath.c_str());
    PrintTimeline(best);
    printf("Veltaphon start to first painted frame: %.2f s (best of %d)\n", best.dPainted, kRounds);
    printf("QX47Demo start to first streamed block: %.2f s (best of %d)\n", dDemo, kRounds);
    printf("Ratio rack / demonstration: %.2f (aim: at most %.1f)\n", best.dPainted / dDemo, kAim);
    return 0;
}
