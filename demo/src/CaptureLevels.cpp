/*
 * Creates a named shared memory block, reads the sample frames another program part writes into
 * it, and reduces them to peak and RMS levels. Create must succeed first, since the other methods
 * read through the view it maps. Measure checks its range against CapturedFrames, then walks the
 * range block by block, using IsSilent to skip blocks and Sample to decode each value.
 */
#include "CaptureLevels.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
const int kInt16LSB = 16;
const int kInt32LSB = 18;
const int kFloat32LSB = 19;
}

CCaptureLevels::~CCaptureLevels()
{
    if (m_pView != nullptr)
        UnmapViewOfFile(m_pView);
    if (m_hMapping != nullptr)
        CloseHandle(m_hMapping);
}

bool CCaptureLevels::Create(const std::wstring& name, unsigned nChannels, unsigned nFrames)
{
    // Widened to 64 bits before multiplying, as the size is passed on in two 32-bit halves: 2
    // channels of 480000 frames need 3840000 bytes after the header.
    const uint64_t bytes = sizeof(qx47sim::SimAsioCaptureHeader) + uint64_t(nChannels) * 4 * nFrames;
    m_hMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, DWORD(bytes >> 32), DWORD(bytes),
                                    name.c_str());
    if (m_hMapping == nullptr)
        return false;
    m_pView = MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0);
    m_pHeader = (const qx47sim::SimAsioCaptureHeader*)m_pView;
    return m_pView != nullptr;
}

unsigned CCaptureLevels::CapturedFrames() const
{
    // Until the header carries the magic, nothing counts as captured, so Measure refuses any
    // non-empty range.
    if (m_pHeader == nullptr || m_pHeader->magic != qx47sim::kSimAsioCaptureMagic)
        return 0;
    return m_pHeader->framesCaptured < m_pHeader->capacityFrames ? m_pHeader->framesCaptured
                                                                  : m_pHeader->capacityFrames;
}

// Does no bounds check: the caller must have a mapped header and keep frame and channel in range.
// Frames are interleaved, and integers scale to -1.0 up to just below 1.0; 16-bit bytes 00 C0 give
// -16384 / 32768 = -0.5.
bool CCaptureLevels::Sample(unsigned nFrame, unsigned nChannel, double& value) const
{
    const unsigned char* p = (const unsigned char*)m_pView + m_pHeader->headerSize +
                             (size_t(nFrame) * m_pHeader->channels + nChannel) * m_pHeader->bytesPerSample;
    switch (m_pHeader->sampleType)
    {
    case kInt16LSB:
        value = int16_t(p[0] | p[1] << 8) / 32768.0;
        return true;
    case kInt32LSB:
        value = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) /
                2147483648.0;
        return true;
    case kFloat32LSB:
    {
        float f;
        memcpy(&f, p, sizeof(f));
        value = f;
        return true;
    }
    default:
        return false;
    }
}

bool CCaptureLevels::IsSilent(unsigned nChannel, unsigned nFirst, unsigned nCount) const
{
    for (unsigned i = nFirst; i < nFirst + nCount; ++i)
    {
        double value = 0.0;
        // An unreadable sample type counts as not silent, so Measure goes on to Sample and fails
        // instead of skipping every block.
        if (!Sample(i, nChannel, value) || value != 0.0)
            return false;
    }
    return true;
}

bool CCaptureLevels::Measure(unsigned nChannel, unsigned nReference, unsigned nFirst, unsigned nCount,
                             unsigned nBlock, SChannelLevel& level, unsigned& nSilentBlocks) const
{
    level = SChannelLevel();
    nSilentBlocks = 0;
    const unsigned nChannels = m_pHeader ? m_pHeader->channels : 0;
    if (nCount == 0 || nBlock == 0 || nChannel >= nChannels || nReference >= nChannels ||
        nFirst + nCount > CapturedFrames())
        return false;
    double dSquares = 0.0;
    unsigned nMeasured = 0;
    for (unsigned nStart = nFirst; nStart < nFirst + nCount; nStart += nBlock)
    {
        // The last block may be short: 1000 frames in blocks of 256 end with 232.
        const unsigned nLength = std::min(nBlock, nFirst + nCount - nStart);
        if (IsSilent(nReference, nStart, nLength))
        {
            nSilentBlocks++;
            continue;
        }
        for (unsigned i = nStart; i < nStart + nLength; ++i)
        {
            double value = 0.0;
            if (!Sample(i, nChannel, value))
                return false;
            level.dPeak = std::fmax(level.dPeak, std::fabs(value));
            dSquares += value * value;
        }
        nMeasured += nLength;
    }
    // Divides by the frames kept, not nCount; if every block was silent, the level stays 0 and the
    // call still succeeds.
    level.dRms = nMeasured ? std::sqrt(dSquares / nMeasured) : 0.0;
    return true;
}
