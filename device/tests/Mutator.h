#pragma once
// Fixed-seed mutations of a sound input for the readers' damage tests: bit flips, cuts, nasty
// values in the input's count and length fields, appended and overwritten bytes. The same seed
// gives the same cases on every run.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include <windows.h>
#include <psapi.h>

class CMutator {
public:
    // sizeFields: offsets of 32-bit little-endian counts and lengths in the input.
    CMutator(std::vector<uint8_t> base, std::vector<size_t> sizeFields, uint32_t seed)
        : m_Base(std::move(base)), m_SizeFields(std::move(sizeFields)), m_Random(seed)
    {
    }

    std::vector<uint8_t> Next()
    {
        std::vector<uint8_t> b = m_Base;
        switch (Below(5)) {
        case 0:  // one to four bit flips
            for (int n = 1 + Below(4); n > 0; --n)
                b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
            break;
        case 1:  // cut short
            b.resize(Below(b.size()));
            break;
        case 2:  // a count or length that is huge, negative or just one too many
            if (!m_SizeFields.empty()) {
                static const int32_t kNasty[] = {-1, -4, 0x7FFFFFFF, INT32_MIN, 0x40000000, 65536, 257, 897, 51};
                const size_t at = m_SizeFields[Below(m_SizeFields.size())];
                const int32_t v = kNasty[Below(sizeof(kNasty) / sizeof(kNasty[0]))];
                memcpy(b.data() + at, &v, 4);
            } else {
                b[Below(b.size())] = static_cast<uint8_t>(Below(256));
            }
            break;
        case 3:  // bytes appended
            for (size_t n = 1 + Below(64); n > 0; --n)
                b.push_back(static_cast<uint8_t>(Below(256)));
            break;
        default:  // bytes overwritten
            for (int n = 1 + Below(3); n > 0; --n)
                b[Below(b.size())] = static_cast<uint8_t>(Below(256));
            break;
        }
        return b;
    }

private:
    size_t Below(size_t n) { return n ? static_cast<size_t>(m_Random() % n) : 0; }

    std::vector<uint8_t> m_Base;
    std::vector<size_t> m_SizeFields;
    std::mt19937 m_Random;
};

// The most memory this process ever had committed.
inline SIZE_T PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters;
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PeakPagefileUsage : 0;
}
