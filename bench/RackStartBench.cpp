// The rack program's start against the engine demonstration's, both on the simulated card: the
// time from starting Veltaphon.exe until its frame is painted (the KX rack switch drawn in its
// blue), and from starting QX47Demo.exe until the simulated ASIO driver returned its first block.
// Both programs start as separate processes from here; the card simulator runs in this process.
#include <windows.h>

#include <cstdio>
#include <string>

#include "CardSim.h"
#include "SimAsioConfig.h"
#include "uitest/UiTest.h"

namespace {

const DWORD kBoundMs = 120000;
const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    *wcsrchr(szPath, L'\\') = 0;
    return szPath;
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

double Seconds(ULONGLONG ullFrom)
{
    return (GetTickCount64() - ullFrom) / 1000.0;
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

// Seconds until the rack's frame is painted; negative when it is not within the bound.
double TimeRackStart()
{
    PROCESS_INFORMATION process = {};
    const ULONGLONG ullStart = GetTickCount64();
    if (!StartProgram(L"Veltaphon.exe", process))
        return -1;
    double dSeconds = -1;
    while (dSeconds < 0 && GetTickCount64() - ullStart < kBoundMs) {
        const HWND hFrame = FindWindowW(kFrameClass, NULL);
        if (hFrame && FramePainted(hFrame))
            dSeconds = Seconds(ullStart);
        else
            Sleep(5);
    }
    EndProgram(process, FindWindowW(kFrameClass, NULL));
    return dSeconds;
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
            dSeconds = Seconds(ullStart);
            break;
        }
        Sleep(1);
    }
    EndProgram(process, NULL);
    return dSeconds;
}

} // namespace

int wmain()
{
    if (FindWindowW(kFrameClass, NULL)) {
        printf("RackStartBench: a rack program runs already; end it first\n");
        return 1;
    }
    CCardSim sim;
    if (sim.AddCard() < 0) {
        printf("RackStartBench: the card simulator cannot announce a card\n");
        return 1;
    }
    const double dRack = TimeRackStart();
    const double dDemo = TimeDemoStart();
    if (dRack < 0 || dDemo < 0) {
        printf("RackStartBench: %s did not get there within %lu s\n", dRack < 0 ? "Veltaphon" : "QX47Demo",
               kBoundMs / 1000);
        return 1;
    }
    printf("Veltaphon start to first painted frame: %.2f s\n", dRack);
    printf("QX47Demo start to first streamed block: %.2f s\n", dDemo);
    printf("Ratio rack / demonstration: %.2f\n", dRack / dDemo);
    return 0;
}
