/*
 * Builds and checks 16-bit stereo sound for the recording tests and stands in for the dialog and
 * the message boxes around the code under test. Samples are interleaved left, right, so the
 * helpers count in frames of two shorts or four bytes. Sound passes to and from Unix programs as
 * headerless files. Notices reach the host window through its window procedure, which keeps them
 * for the test and hands failures on to the recorder or player. Report texts go to static storage
 * that all log objects share.
 */
#include "RecordTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "testsupport/UnixProcess.h"
#include "testsupport/WaitFor.h"

namespace rectest {

std::wstring ProgramFolder()
{
    // Cuts after the last separator, so C:\\t\\a.exe gives C:\\t\\. A path without one gives an
    // empty string, because npos + 1 wraps to 0.
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

std::wstring OutFolder()
{
    const std::wstring folder = ProgramFolder() + L"testout\\";
    // Fails when the folder is already there, which is the usual case after the first call, so the
    // result is not looked at.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::vector<unsigned char> ReadBytes(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    // A file that cannot be opened gives the same empty vector as an empty file; callers that care
    // must tell the two apart themselves.
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return bytes;
    unsigned char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    // An empty vector may have a null data pointer, so nothing is written for it and the file is
    // just created.
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that it also happens after a short write; its
    // result counts because buffered bytes may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

namespace {
// Lowest byte first, as RIFF wants it: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::vector<unsigned char>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
void Put16(std::vector<unsigned char>& v, uint16_t x)
{
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}
void PutTag(std::vector<unsigned char>& v, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(tag[i]));
}
}  // namespace

// The body is built first because the RIFF size in front of it must be known: it counts "WAVE" and
// the chunks but not the eight bytes of the RIFF tag and size. Without samples the default file
// has a body of 4 + 26 + 8 = 38 bytes and is 46 bytes long.
std::vector<unsigned char> MakeWav(const std::vector<short>& samples, bool withFmt, bool withData, unsigned fmtBytes)
{
    std::vector<unsigned char> body;
    PutTag(body, "WAVE");
    if (withFmt) {
        PutTag(body, "fmt ");
        Put32(body, fmtBytes);
        // Seven fields of 18 bytes in all: PCM, two channels, 44100 frames a second, 44100 * 4 =
        // 176400 bytes a second, 4 bytes a frame, 16 bits a sample, no extra format bytes.
        Put16(body, 1);
        Put16(body, 2);
        Put32(body, 44100);
        Put32(body, 176400);
        Put16(body, 4);
        Put16(body, 16);
        Put16(body, 0);
        // fmtBytes must be at least 18, since the subtraction is unsigned; 22 appends four zeros.
        body.resize(body.size() + (fmtBytes - 18), 0);
    }
    if (withData) {
        PutTag(body, "data");
        Put32(body, static_cast<uint32_t>(samples.size() * 2));
        for (short s : samples)
            Put16(body, static_cast<uint16_t>(s));
    }
    std::vector<unsigned char> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<short> WavSamples(const std::vector<unsigned char>& file)
{
    std::vector<short> samples;
    // The sound starts at 46 only when the fmt chunk has 18 bytes: 12 for RIFF and WAVE, 8 + 18
    // for fmt, 8 for the data tag and size. A shorter file gives no samples, and an odd last byte
    // is dropped.
    for (size_t i = 46; i + 1 < file.size(); i += 2)
        samples.push_back(static_cast<short>(file[i] | (file[i + 1] << 8)));
    return samples;
}

std::vector<short> TestSignal(int frames, int leftAmp, int rightAmp)
{
    std::vector<short> s(static_cast<size_t>(frames) * 2);
    uint32_t noise = 12345;
    const double k = 2 * 3.14159265358979 / 44100;
    for (int i = 0; i < frames; ++i) {
        // The generator starts from the same value in each call and wraps at 32 bits, so equal
        // arguments give equal signals. The noise lies in -300 to 300, so an amplitude above 32467
        // could leave the range of a short.
        noise = noise * 1664525u + 1013904223u;
        const int n = static_cast<int>((noise >> 16) % 601) - 300;
        s[2 * i] = static_cast<short>(leftAmp * std::sin(k * 440 * i) + n);
        s[2 * i + 1] = static_cast<short>(rightAmp * std::sin(k * 660 * i) - n);
    }
    return s;
}

std::pair<int, int> Levels(const std::vector<short>& samples, size_t firstFrame, size_t frames)
{
    int left = 0, right = 0;
    // A range that passes the end of the samples leaves both levels at 0 instead of reading beyond
    // the vector.
    if (2 * (firstFrame + frames) <= samples.size())
        CalcWaveLevel(static_cast<DWORD>(frames * 4), samples.data() + 2 * firstFrame, left, right);
    return {left, right};
}

// Tries each frame offset in turn and leaves it at the first sample that differs by more than the
// tolerance, so the first match wins. Offsets step by whole frames, which keeps left compared with
// left. A needle too short for the range, or a haystack shorter than count, gives -1.
long FindRun(const std::vector<short>& haystack, const std::vector<short>& needle, size_t from, size_t count,
             int tolerance)
{
    if (2 * (from + count) > needle.size())
        return -1;
    const short* n = needle.data() + 2 * from;
    const size_t frames = haystack.size() / 2;
    for (size_t off = 0; off + count <= frames; ++off) {
        const short* h = haystack.data() + 2 * off;
        size_t i = 0;
        while (i < 2 * count && std::abs(h[i] - n[i]) <= tolerance)
            ++i;
        if (i == 2 * count)
            return static_cast<long>(off);
    }
    return -1;
}

// The pieces lie end to end and a shorter rest is left out: 0 to 1000 in pieces of 300 gives
// three. Each is looked for in the whole haystack, so their order there is not checked.
// pieceFrames must be above 0 or the loop never advances.
int FoundPieces(const std::vector<short>& haystack, const std::vector<short>& needle, size_t from, size_t to,
                size_t pieceFrames, int tolerance, int& pieces)
{
    int found = 0;
    pieces = 0;
    for (size_t start = from; start + pieceFrames <= to; start += pieceFrames, ++pieces)
        if (FindRun(haystack, needle, start, pieceFrames, tolerance) >= 0)
            ++found;
    return found;
}

bool RunUnix(const std::string& command, DWORD boundMs)
{
    return RunUnixShell(command, OutFolder(), boundMs);
}

bool StartUnix(const std::string& command)
{
    return StartUnixShell(command);
}

bool FeedMicrophone(const std::vector<short>& signal, const std::wstring& name, const char* sink)
{
    const std::wstring raw = OutFolder() + name;
    std::vector<unsigned char> bytes(signal.size() * 2);
    memcpy(bytes.data(), signal.data(), bytes.size());
    // The raw file has no header, so the command line has to state the sample format. A true
    // answer does not mean the sound has been played, as nothing waits for the command.
    return WriteBytes(raw, bytes) &&
           StartUnix("'" + UnixPath(QX47_TEST_PACAT) +
                     "' --raw --format=s16le --rate=44100 --channels=2 -d " + sink + " '" + UnixPath(raw) + "'");
}

std::vector<short> DecodeMp3(const std::wstring& mp3Path)
{
    const std::wstring raw = mp3Path + L".raw";
    // Removes the output of an earlier run, so that old samples cannot pass for this decoding.
    DeleteFileW(raw.c_str());
    std::vector<short> decoded;
    if (!RunUnix("'" + UnixPath(QX47_TEST_MPG123) + "' -q -s '" + UnixPath(mp3Path) + "' > '" + UnixPath(raw) + "'",
                 60000))
        return decoded;
    const auto bytes = ReadBytes(raw);
    decoded.resize(bytes.size() / 2);
    memcpy(decoded.data(), bytes.data(), decoded.size() * 2);
    return decoded;
}

std::mutex CReportLog::s_mutex;
std::vector<std::wstring> CReportLog::s_texts;

// Objects must end in the reverse order of their making, since each puts back the sink it found. A
// new one also empties the texts of one still alive, because the storage is shared.
CReportLog::CReportLog()
{
    Clear();
    m_previous = SetWaveReportSink(&CReportLog::Sink);
}

CReportLog::~CReportLog()
{
    SetWaveReportSink(m_previous);
}

void CReportLog::Sink(LPCWSTR text, int kind)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // A kind outside 0 to 2 is logged as an error.
    static const wchar_t* kinds[] = {L"Error: ", L"Warning: ", L"Info: "};
    s_texts.push_back(std::wstring(kinds[(kind >= 0 && kind <= 2) ? kind : 0]) + text);
}

std::vector<std::wstring> CReportLog::Texts() const
{
    // Returns a copy made under the lock, so callers can walk the texts while another thread
    // reports more.
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_texts;
}

bool CReportLog::Has(const std::wstring& text) const
{
    for (const auto& t : Texts())
        if (t == text)
            return true;
    return false;
}

void CReportLog::Clear()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_texts.clear();
}

namespace {
const wchar_t kHostClass[] = L"QX47RecordHost";
const int kHostWidth = 360, kHostHeight = 140;
}  // namespace

CHostWindow::CHostWindow(bool visible)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CHostWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHostClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Registering fails for a second window in the same process, which does no harm: the class
    // from the first is still there.
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, kHostClass, L"QX47Cpl", WS_POPUP | (visible ? WS_VISIBLE : 0), 40, 40, kHostWidth,
                             kHostHeight, nullptr, nullptr, wc.hInstance, this);
}

CHostWindow::~CHostWindow()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

// The object pointer arrives with WM_NCCREATE, but m_hWnd is set only once CreateWindowExW
// returns; until then messages go to the default procedure. An answer of -1 from Handle means not
// handled.
LRESULT CALLBACK CHostWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<CHostWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && self->m_hWnd == hWnd) {
        const LRESULT r = self->Handle(msg, wParam, lParam);
        if (r != -1)
            return r;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

LRESULT CHostWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Notices that the commands take are counted only as far as the end of playback and the MP3
    // result; levels, failures and status texts stay unrecorded then. WM_PAINT is kept back so
    // that Paint still draws the window.
    if (commands && msg != WM_PAINT && commands->OnNotify(msg, wParam, lParam)) {
        if (msg == WM_MP3_DONE)
            mp3Done = static_cast<int>(wParam);
        if (msg == WM_PLAYBACK_ENDED)
            ++ended;
        return 0;
    }
    switch (msg) {
    case WM_WAVE_NOTIFY:
        levels.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_PLAYBACK_ENDED:
        ++ended;
        return 0;
    case WM_WAVE_FAILED:
        failures.emplace_back(msg, wParam);
        if (recorder)
            recorder->HandleFailureNotice(wParam, lParam);
        return 0;
    case WM_PLAYBACK_FAILED:
        failures.emplace_back(msg, wParam);
        if (player)
            player->HandleFailureNotice(wParam, lParam);
        return 0;
    case WM_MP3_PROGRESS:
        status = CMp3Export::ProgressText(wParam).GetString();
        statusTexts.push_back(status);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_MP3_DONE:
        mp3Done = static_cast<int>(wParam);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    // Claims the background as erased, since Paint fills the whole area itself.
    case WM_ERASEBKGND:
        return 1;
    default:
        return -1;
    }
}

void CHostWindow::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT rc{0, 0, kHostWidth, kHostHeight};
    HBRUSH back = CreateSolidBrush(RGB(38, 42, 50));
    FillRect(dc, &rc, back);
    DeleteObject(back);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(230, 230, 230));
    TextOutW(dc, 16, 12, clock.c_str(), static_cast<int>(clock.size()));
    TextOutW(dc, 16, 108, status.c_str(), static_cast<int>(status.size()));
    // The old font goes back in first, as a font must not be deleted while selected into a device
    // context.
    SelectObject(dc, old);
    DeleteObject(font);
    // The meters as the main dialog shows them: each level clamped to 10000.
    const std::pair<int, int> last = levels.empty() ? std::make_pair(0, 0) : levels.back();
    const int values[2] = {last.first, last.second};
    for (int m = 0; m < 2; ++m) {
        RECT frame{16, 44 + 30 * m, kHostWidth - 16, 64 + 30 * m};
        HBRUSH dark = CreateSolidBrush(RGB(20, 22, 26));
        FillRect(dc, &frame, dark);
        DeleteObject(dark);
        RECT bar = frame;
        // The frame is 328 pixels wide, so a level of 5000 draws a bar of 164.
        bar.right = frame.left + (frame.right - frame.left) * (values[m] < 10000 ? values[m] : 10000) / 10000;
        HBRUSH green = CreateSolidBrush(RGB(26, 134, 185));
        FillRect(dc, &bar, green);
        DeleteObject(green);
    }
    EndPaint(m_hWnd, &ps);
}

}  // namespace rectest
