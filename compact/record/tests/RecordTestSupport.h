#pragma once
// What the recording tests share: a host window in place of the compact main dialog (it records
// what the recorder, the player and the export post to it, paints a clock, two level meters and
// the status text), the error texts diverted from message boxes, WAV files made and read, a
// signal generator, and Unix helpers (pacat, parec, mpg123) started through Wine.
#include <windows.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Mp3Export.h"
#include "RecordCommands.h"
#include "WavePlay.h"
#include "WaveRecord.h"
#include "testsupport/UnixProcess.h"

namespace rectest {

std::wstring ProgramFolder();   // with a trailing backslash
std::wstring OutFolder();       // ProgramFolder() + "testout\\", created

std::vector<unsigned char> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::vector<unsigned char>& bytes);
// A RIFF WAVE file: "fmt " of fmtBytes (the recorder's format, padded with zeros past 18) and
// "data" with the given sound; either chunk may be left out.
std::vector<unsigned char> MakeWav(const std::vector<short>& samples, bool withFmt = true, bool withData = true,
                                   unsigned fmtBytes = 18);
// The sound of a WAV file as its 16-bit samples (after its 46-byte header).
std::vector<short> WavSamples(const std::vector<unsigned char>& file);

// A stereo test signal: a 440 Hz sine on the left (amplitude leftAmp), a 660 Hz sine on the right
// (rightAmp), with a small deterministic noise on both so that a stretch of it is unique.
std::vector<short> TestSignal(int frames, int leftAmp, int rightAmp);
// Mean absolute level of each channel, as CalcWaveLevel computes it, over a range of frames.
std::pair<int, int> Levels(const std::vector<short>& samples, size_t firstFrame, size_t frames);
// The frame offset in haystack where the frames of needle [from, from+count) recur within
// tolerance, or -1.
long FindRun(const std::vector<short>& haystack, const std::vector<short>& needle, size_t from, size_t count,
             int tolerance);
// How many pieces of pieceFrames frames of needle, from frame from on up to frame to, recur in
// haystack within tolerance; pieces := how many pieces there are.
int FoundPieces(const std::vector<short>& haystack, const std::vector<short>& needle, size_t from, size_t to,
                size_t pieceFrames, int tolerance, int& pieces);

// Runs a shell command line of the build machine (through sh -c); answers once it has ended
// (a marker file written after it), false when it did not end within boundMs.
bool RunUnix(const std::string& command, DWORD boundMs);
// Starts one and does not wait.
bool StartUnix(const std::string& command);

// Plays the signal into a microphone sink of with-pulse.sh (by default "qx47mic") in the
// background; its raw samples are kept in the output folder under the name.
bool FeedMicrophone(const std::vector<short>& signal, const std::wstring& name, const char* sink = "qx47mic");
// The 16-bit stereo samples mpg123 decodes from an MP3 file (empty when it could not); the raw
// output is kept beside the file.
std::vector<short> DecodeMp3(const std::wstring& mp3Path);

// The error texts shown while an object is alive, in place of message boxes.
class CReportLog
{
public:
    CReportLog();
    ~CReportLog();
    std::vector<std::wstring> Texts() const;
    bool Has(const std::wstring& text) const;
    void Clear();

private:
    static void Sink(LPCWSTR text, int kind);
    static std::mutex s_mutex;
    static std::vector<std::wstring> s_texts;
    WaveReportSink m_previous;
};

// The window the recorder, player and export report to, in place of the compact main dialog.
class CHostWindow
{
public:
    // Shown only for a screenshot: destroying a shown window costs Wine a wait for the display.
    explicit CHostWindow(bool visible = false);
    ~CHostWindow();
    HWND Hwnd() const { return m_hWnd; }

    CWaveRecord* recorder = nullptr;   // handed their failure notices
    CWavePlay* player = nullptr;
    CRecordCommands* commands = nullptr;   // when set, handed every notice first

    // What arrived (read on the window's thread, after pumping).
    std::vector<std::pair<int, int>> levels;
    int ended = 0;
    std::vector<std::pair<UINT, WPARAM>> failures;
    std::vector<std::wstring> statusTexts;
    int mp3Done = -1;

    std::wstring clock = L"00:00:00";
    std::wstring status = L" ";

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();
    HWND m_hWnd = nullptr;
};

}  // namespace rectest
