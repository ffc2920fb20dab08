/*
 * Keeps the played output as interleaved frames, with a header of counters, behind two pointers
 * that lead either into a named mapping or to private memory. Open chooses the store and describes
 * its layout in the header, Begin resets the counts of a run, CaptureBlock places each block by
 * its number, and WriteWav converts the frames that framesCaptured covers. Close points the header
 * back at the private one, so the counters can be written without an open store.
 */
#include "SimAsioCapture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "WavFile.h"

using qx47sim::SimAsioCaptureHeader;

CSimAsioCapture::~CSimAsioCapture()
{
    Close();
}

bool CSimAsioCapture::Open(const CSimAsioSettings& settings, const CAsioSampleCodec& codec,
                           int32_t frames, std::string& problem)
{
    Close();
    m_codec = codec;
    m_wavPath = settings.captureWav;
    m_frameBytes = static_cast<uint32_t>(settings.outputs) * codec.BytesPerSample();
    uint64_t capacity = 0;
    if (!settings.captureWav.empty() || !settings.captureMapping.empty()) {
        capacity = settings.captureFrames;
        // Without a configured length the block limit decides, else ten seconds at no less than
        // 48000 Hz: 44100 also gives 480000 frames, enough for ten seconds after a change to
        // 48000.
        if (capacity == 0)
            capacity = settings.blockLimit > 0
                           ? static_cast<uint64_t>(settings.blockLimit) * frames
                           : static_cast<uint64_t>(std::max(settings.sampleRate, 48000.0)) * 10;
    }
    // Caps the samples at 1 GiB, which is 134217728 frames at 8 bytes each. With no outputs the
    // frame size is 0, and the capacity becomes 0 instead of a division by zero.
    capacity = std::min<uint64_t>(capacity, m_frameBytes ? (1u << 30) / m_frameBytes : 0);
    const size_t dataBytes = static_cast<size_t>(capacity) * m_frameBytes;
    if (!settings.captureMapping.empty()) {
        size_t available = 0;
        if (!MapStore(settings.captureMapping, sizeof(SimAsioCaptureHeader) + dataBytes, available,
                      problem))
            return false;
        // A smaller existing mapping cuts the capacity to the whole frames that fit; a larger one
        // leaves it as configured.
        if (m_frameBytes)
            capacity = std::min<uint64_t>(capacity, available / m_frameBytes);
    } else {
        try {
            m_private.assign(dataBytes, 0);
        } catch (const std::bad_alloc&) {
            problem = "No memory for the capture.";
            return false;
        }
        m_frames = m_private.data();
    }
    SimAsioCaptureHeader& h = *m_header;
    // A mapping that a watcher kept open outlives the driver instance: its count of starts goes on.
    const uint32_t starts = h.starts;
    std::memset(static_cast<void*>(&h), 0, sizeof(h));
    h.starts = starts;
    h.magic = qx47sim::kSimAsioCaptureMagic;
    h.headerSize = sizeof(SimAsioCaptureHeader);
    h.channels = static_cast<uint32_t>(settings.outputs);
    h.sampleType = codec.Type();
    h.bytesPerSample = codec.BytesPerSample();
    h.bufferSize = static_cast<uint32_t>(frames);
    h.capacityFrames = static_cast<uint32_t>(capacity);
    return true;
}

// The mapping may exist already (a test made it first to watch it): then its size wins, and
// `available` tells how many bytes follow the header.
bool CSimAsioCapture::MapStore(const std::wstring& name, size_t bytes, size_t& available,
                               std::string& problem)
{
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                   static_cast<DWORD>(static_cast<uint64_t>(bytes) >> 32),
                                   static_cast<DWORD>(bytes), name.c_str());
    // Length 0 maps the whole object, whatever size it was made with; VirtualQuery then tells how
    // large the view is, in whole pages.
    if (m_mapping)
        m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    MEMORY_BASIC_INFORMATION info{};
    if (!m_view || !VirtualQuery(m_view, &info, sizeof(info)) ||
        info.RegionSize < sizeof(SimAsioCaptureHeader)) {
        problem = "The capture mapping cannot be created.";
        Close();
        return false;
    }
    available = info.RegionSize - sizeof(SimAsioCaptureHeader);
    m_header = static_cast<SimAsioCaptureHeader*>(m_view);
    m_frames = static_cast<uint8_t*>(m_view) + sizeof(SimAsioCaptureHeader);
    return true;
}

void CSimAsioCapture::Close()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    m_view = nullptr;
    m_mapping = nullptr;
    // The old header may lie in the view just unmapped, so the pointer must not outlive it.
    m_header = &m_privateHeader;
    m_frames = nullptr;
    std::vector<uint8_t>().swap(m_private);
}

void CSimAsioCapture::Begin(uint32_t sampleRate)
{
    // The layout fields, timeInfoMode and controlPanelCalls are left alone: they span the runs
    // made with the same buffers.
    SimAsioCaptureHeader& h = *m_header;
    h.sampleRate = sampleRate;
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&h.starts));
    h.framesCaptured = 0;
    h.blocksSwitched = 0;
    h.resetRequestsSent = 0;
    h.lastResetAnswer = 0;
    h.outputReadyCalls = 0;
}

void CSimAsioCapture::CaptureBlock(uint32_t block, const CSimAsioBuffers& buffers)
{
    const uint64_t n = static_cast<uint64_t>(buffers.Frames());
    // The position comes from the block number: with 512 frames and a capacity of 1600, block 3
    // starts at 1536 and keeps 64 frames, and block 4 is dropped.
    const uint64_t first = block * n;
    const uint64_t capacity = m_header->capacityFrames;
    if (!m_frames || first >= capacity)
        return;
    const uint64_t count = std::min(n, capacity - first);
    const uint32_t step = m_codec.BytesPerSample();
    for (int32_t c = 0; c < buffers.OutputCount(); ++c) {
        const uint8_t* src = buffers.Output(c, static_cast<int>(block & 1));
        uint8_t* dst = m_frames + first * m_frameBytes + static_cast<uint64_t>(c) * step;
        // The source holds one channel's samples in a row, while the store interleaves channels,
        // so dst advances a whole frame per sample. A channel without a host buffer is stored as
        // zeros.
        for (uint64_t f = 0; f < count; ++f, dst += m_frameBytes) {
            if (src)
                std::memcpy(dst, src + f * step, step);
            else
                std::memset(dst, 0, step);
        }
    }
    // Set after the samples are copied, so a live reader that sees the new count finds those
    // frames written. The value is a total, not an increment.
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_header->framesCaptured),
                        static_cast<LONG>(first + count));
}

bool CSimAsioCapture::WriteWav() const
{
    if (m_wavPath.empty())
        return true;
    // Must run before Close, which drops the frames, and after Begin, which supplies the sample
    // rate. Samples keep their size and order; ToWav converts them one at a time.
    const SimAsioCaptureHeader& h = *m_header;
    const size_t samples = static_cast<size_t>(h.framesCaptured) * h.channels;
    std::vector<uint8_t> data(samples * h.bytesPerSample);
    for (size_t i = 0; i < samples; ++i)
        m_codec.ToWav(m_frames + i * h.bytesPerSample, data.data() + i * h.bytesPerSample);
    CWavFile::Format format;
    format.formatTag = m_codec.WavFormatTag();
    format.channels = static_cast<uint16_t>(h.channels);
    format.sampleRate = h.sampleRate;
    format.bitsPerSample = m_codec.WavBitsPerSample();
    return CWavFile::Write(m_wavPath, format, data.data(), data.size());
}

void CSimAsioCapture::SetTimeInfoMode(bool timeInfo)
{
    m_header->timeInfoMode = timeInfo ? 1 : 0;
}

void CSimAsioCapture::SetStreaming(bool streaming)
{
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_header->streaming), streaming ? 1 : 0);
}

void CSimAsioCapture::CountSwitch()
{
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_header->blocksSwitched));
}

void CSimAsioCapture::CountReset(int32_t answer)
{
    // Stored before the count rises, so a reader that waits for the count finds the answer to that
    // request.
    m_header->lastResetAnswer = answer;
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_header->resetRequestsSent));
}

void CSimAsioCapture::CountOutputReady()
{
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_header->outputReadyCalls));
}

void CSimAsioCapture::CountControlPanel()
{
    // Calls made before Open land in the private header, and Open sets this count back to 0.
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_header->controlPanelCalls));
}
