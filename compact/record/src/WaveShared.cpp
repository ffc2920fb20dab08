/*
 * Works out the average level of a stereo 16-bit block, and reports errors to an installed sink
 * or, without one, in a message box. The sink is one atomic pointer for the whole process, so it
 * can be swapped while a worker reports.
 */
#include "WaveShared.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<WaveReportSink> g_sink{nullptr};
}

void CalcWaveLevel(DWORD byteCount, const void* samples, int& left, int& right)
{
    // A frame is two 16-bit samples, left first; spare bytes are dropped, so 4098 bytes give 1024
    // frames.
    const DWORD frames = byteCount / 4;
    left = right = 0;
    if (frames == 0 || !samples)
        return;
    const auto* bytes = static_cast<const unsigned char*>(samples);
    // Two 32-bit sums cannot overflow below 65536 frames; blocks are at most a few thousand.
    int64_t sumLeft = 0, sumRight = 0;
    for (DWORD i = 0; i < frames; ++i) {
        int16_t pair[2];
        std::memcpy(pair, bytes + 4 * i, sizeof pair);
        // Widened to int first, so -32768 gives 32768.
        sumLeft += std::abs(static_cast<int>(pair[0]));
        sumRight += std::abs(static_cast<int>(pair[1]));
    }
    left = static_cast<int>(sumLeft / frames);
    right = static_cast<int>(sumRight / frames);
}

void ReportWaveError(LPCWSTR text, int kind)
{
    if (WaveReportSink sink = g_sink.load()) {
        sink(text, kind);
        return;
    }
    static const struct { LPCWSTR caption; UINT icon; } kinds[] = {
        {L"Error", MB_ICONHAND}, {L"Warning", MB_ICONEXCLAMATION}, {L"Info", MB_ICONINFORMATION}};
    // A kind outside 0 to 2 is shown as an error.
    const auto& k = kinds[(kind >= 0 && kind <= 2) ? kind : 0];
    CModalLoop::ShowMessageBox(nullptr, text, k.caption, MB_OK | k.icon);
}

WaveReportSink SetWaveReportSink(WaveReportSink sink)
{
    return g_sink.exchange(sink);
}
