/*
 * Produces the samples of the simulated inputs. Prepare selects the source, and Fill asks Sample
 * for one value per frame and encodes it. A nonzero m_fileFrames means the file plays; otherwise
 * the sine does.
 */
#include "SimAsioSignal.h"

#include <cmath>
#include <numbers>

#include "WavFile.h"

bool CSimAsioSignal::Prepare(const CSimAsioSettings& settings, std::string& problem)
{
    Release();
    m_frequency = settings.signalFrequency;
    m_level = settings.signalLevel;
    if (settings.inputWav.empty())
        return true;
    CWavFile::Format format;
    if (!CWavFile::Read(settings.inputWav, format, m_file)) {
        problem = "The input WAV file cannot be read.";
        return false;
    }
    m_fileChannels = format.channels;
    m_fileFrames = m_file.size() / format.channels;
    return true;
}

void CSimAsioSignal::Release()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<double>().swap(m_file);
    m_fileChannels = 0;
    m_fileFrames = 0;
}

double CSimAsioSignal::Sample(int32_t channel, uint64_t frame, uint32_t rate) const
{
    // A file with fewer channels than the card repeats them: input 3 hears channel 1 of a stereo
    // file.
    if (m_fileFrames > 0)
        return m_file[(frame % m_fileFrames) * m_fileChannels + channel % m_fileChannels];
    if (rate == 0)
        return 0.0;
    // At 1000 Hz and rate 48000, frame 12 gives phase 12000, a quarter turn, so the sample equals
    // m_level.
    const uint64_t phase = (static_cast<uint64_t>(m_frequency) * frame) % rate;
    return m_level * std::sin(2.0 * std::numbers::pi * static_cast<double>(phase) / rate);
}

void CSimAsioSignal::Fill(uint8_t* out, int32_t channel, uint64_t first, int32_t n, uint32_t rate,
                          const CAsioSampleCodec& codec) const
{
    const uint32_t step = codec.BytesPerSample();
    for (int32_t i = 0; i < n; ++i)
        codec.Encode(Sample(channel, first + i, rate), out + static_cast<size_t>(i) * step);
}
