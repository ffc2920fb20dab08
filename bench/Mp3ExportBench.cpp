// The compact program's MP3 export with the real "lame_enc.dll": a 60-second recording against a
// 15-second one, converted one after the other in one run, and the 60-second one encoded again by
// the build machine's own "lame" command with the export's settings. Prints the time ratio
// (linear: about 4), each export's speed as a multiple of real time, and last the export's time
// against the native encoder's.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Mp3Export.h"
#include "testsupport/UnixProcess.h"

namespace {

std::wstring Folder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

// A recorder-style WAV file (46-byte header) of a stereo sine with some noise.
bool WriteRecording(const std::wstring& path, int seconds)
{
    const uint32_t frames = 44100u * seconds, bytes = frames * 4;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    const uint32_t riff = bytes + 38, fmtSize = 18, rate = 44100, perSec = 176400;
    const uint16_t tag = 1, channels = 2, align = 4, bits = 16, extra = 0;
    fwrite("RIFF", 1, 4, f);
    fwrite(&riff, 4, 1, f);
    fwrite("WAVEfmt ", 1, 8, f);
    fwrite(&fmtSize, 4, 1, f);
    fwrite(&tag, 2, 1, f);
    fwrite(&channels, 2, 1, f);
    fwrite(&rate, 4, 1, f);
    fwrite(&perSec, 4, 1, f);
    fwrite(&align, 2, 1, f);
    fwrite(&bits, 2, 1, f);
    fwrite(&extra, 2, 1, f);
    fwrite("data", 1, 4, f);
    fwrite(&bytes, 4, 1, f);
    std::vector<short> block(2 * 44100);
    uint32_t noise = 1;
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < 44100; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = (s * 44100.0 + i) / 44100;
            block[2 * i] = static_cast<short>(9000 * std::sin(2 * 3.14159265 * 440 * t) + (noise >> 22) - 512);
            block[2 * i + 1] = static_cast<short>(4000 * std::sin(2 * 3.14159265 * 660 * t) - (noise >> 22) + 512);
        }
        fwrite(block.data(), 2, block.size(), f);
    }
    return fclose(f) == 0;
}

// The seconds one export took, or -1 when it did not write its MP3 file completely.
double ExportSeconds(const std::wstring& wav, const std::wstring& mp3)
{
    LARGE_INTEGER freq, start, end = {};
    QueryPerformanceFrequency(&freq);
    // The export tells its result only in the message it posts as its last act.
    const HWND hResult = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CMp3Export exporter;
    exporter.SetFinishPause(0);
    QueryPerformanceCounter(&start);
    bool complete = false;
    if (hResult && exporter.Begin(hResult, wav.c_str(), mp3.c_str(), CMp3Export::LibraryPath(Folder().c_str()))) {
        exporter.Wait(INFINITE);
        QueryPerformanceCounter(&end);
        MSG msg;
        complete = PeekMessageW(&msg, hResult, WM_MP3_DONE, WM_MP3_DONE, PM_REMOVE) && msg.wParam == 1;
    }
    if (hResult)
        DestroyWindow(hResult);
    return complete ? static_cast<double>(end.QuadPart - start.QuadPart) / freq.QuadPart : -1;
}

// The seconds the build machine's "lame" took for the same file with the export's settings (128
// kbit/s, plain stereo, the high-quality preset, no bit reservoir), timed by the shell around the
// command alone; -1 when it is not installed or failed.
double NativeSeconds(const std::wstring& folder, const std::wstring& wavName)
{
    const std::wstring result = folder + L"bench-native-us.txt";
    DeleteFileW(result.c_str());
    const std::string dir = UnixPath(folder), wav = UnixPath(folder + wavName);
    const std::string command = "command -v lame >/dev/null || exit 3; s=$(date +%s%N); lame --quiet -m s -q 2 "
                                "--nores -b 128 '" + wav + "' '" + dir + "bench-native.mp3' || exit 1; "
                                "e=$(date +%s%N); echo $(( (e - s) / 1000 )) > '" + UnixPath(result) + "'";
    if (!RunUnixShell(command, folder, 120000))
        return -1;
    FILE* f = _wfopen(result.c_str(), L"r");
    long long us = -1;
    if (f) {
        if (std::fscanf(f, "%lld", &us) != 1)
            us = -1;
        std::fclose(f);
    }
    DeleteFileW(result.c_str());
    return us > 0 ? us / 1e6 : -1;
}

}  // namespace

int main()
{
    const std::wstring out = Folder() + L"testout\\";
    CreateDirectoryW(out.c_str(), nullptr);
    const int lengths[2] = {15, 60};
    double took[2];
    for (int i = 0; i < 2; ++i) {
        const std::wstring wav = out + L"bench-" + std::to_wstring(lengths[i]) + L"s.wav";
        if (!WriteRecording(wav, lengths[i])) {
            std::printf("cannot write %ls\n", wav.c_str());
            return 1;
        }
        took[i] = ExportSeconds(wav, out + L"bench-" + std::to_wstring(lengths[i]) + L"s.mp3");
        if (took[i] <= 0) {
            std::printf("the export of %d s failed\n", lengths[i]);
            return 1;
        }
        std::printf("%2d s recording: exported in %.3f s, %.1f x real time\n", lengths[i], took[i], lengths[i] / took[i]);
    }
    std::printf("60 s / 15 s export time: %.2f (linear: 4)\n", took[1] / took[0]);
    const double native = NativeSeconds(out, L"bench-60s.wav");
    if (native <= 0) {
        std::printf("cannot compare: the build machine's \"lame\" command is missing or failed\n");
        return 1;
    }
    std::printf("60 s, native lame: %.3f s, %.1f x real time\n", native, 60 / native);
    std::printf("export / native lame: %.2f (aim at most 1.5)\n", took[1] / native);
    return 0;
}
