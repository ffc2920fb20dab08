#pragma once
// Fixed-seed damage for reader tests, as users meet damaged files and records: bit flips, bytes
// overwritten, huge and negative 32-bit counts and lengths written over the input, truncation,
// appended bytes, spans dropped or doubled; for text, numbers replaced by out-of-range ones and
// lines dropped or doubled. The same seed gives the same cases on every machine.
#include <ctype.h>
#include <stdint.h>
#include <random>
#include <string>
#include <vector>

class CMutator
{
public:
    explicit CMutator(uint32_t nSeed) : m_Random(nSeed) {}

    // A number in [0, n).
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : (uint32_t)(m_Random() % n); }

    // One to three binary mutations of a valid input.
    std::vector<uint8_t> Mutate(const std::vector<uint8_t>& valid)
    {
        std::vector<uint8_t> data = valid;
        const uint32_t nSteps = 1 + Below(3);
        for (uint32_t i = 0; i < nSteps; ++i)
            MutateOnce(data);
        return data;
    }

    // One to three mutations of a text input: the binary ones, or a number, a line or a
    // separator changed.
    std::string MutateText(const std::string& valid)
    {
        std::string text = valid;
        const uint32_t nSteps = 1 + Below(3);
        for (uint32_t i = 0; i < nSteps; ++i)
        {
            switch (Below(4))
            {
            case 0: ReplaceNumber(text); break;
            case 1: DropOrDoubleLine(text); break;
            default:
            {
                std::vector<uint8_t> bytes(text.begin(), text.end());
                MutateOnce(bytes);
                text.assign(bytes.begin(), bytes.end());
                break;
            }
            }
        }
        return text;
    }

private:
    void MutateOnce(std::vector<uint8_t>& data)
    {
        static const uint32_t kCounts[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x40000000u, 0xFFFF0000u,
                                           0x0000FFFFu, 0x00010000u, 0xFFFFFFFEu, 0x00000101u, 0x00001000u};
        const uint32_t n = (uint32_t)data.size();
        switch (Below(7))
        {
        case 0: // bit flip
            if (n != 0)
                data[Below(n)] ^= (uint8_t)(1u << Below(8));
            break;
        case 1: // byte overwritten
            if (n != 0)
                data[Below(n)] = (uint8_t)Below(256);
            break;
        case 2: // a count or length: huge, negative or just past the end
            if (n >= 4)
            {
                const uint32_t at = Below(n - 3) & ~(Below(2) ? 3u : 0u);
                const uint32_t v = kCounts[Below(sizeof(kCounts) / sizeof(kCounts[0]))];
                for (int k = 0; k < 4; ++k)
                    data[at + k] = (uint8_t)(v >> (8 * k));
            }
            break;
        case 3: // truncated
            data.resize(Below(n + 1));
            break;
        case 4: // bytes appended
        {
            const uint32_t nMore = 1 + Below(16);
            for (uint32_t k = 0; k < nMore; ++k)
                data.push_back((uint8_t)Below(256));
            break;
        }
        case 5: // a span dropped
            if (n != 0)
            {
                const uint32_t at = Below(n), len = 1 + Below(n - at < 16 ? n - at : 16);
                data.erase(data.begin() + at, data.begin() + at + len);
            }
            break;
        default: // a span doubled
            if (n != 0)
            {
                const uint32_t at = Below(n), len = 1 + Below(n - at < 16 ? n - at : 16);
                std::vector<uint8_t> span(data.begin() + at, data.begin() + at + len);
                data.insert(data.begin() + at, span.begin(), span.end());
            }
            break;
        }
    }

    void ReplaceNumber(std::string& text)
    {
        static const char* const kNumbers[] = {"-1", "2", "3", "-2147483648", "2147483647", "4294967295",
                                               "99999999999", "0x7fffffff", "0xFFFF", "-0x1", "", "abc", "1e9"};
        std::vector<size_t> starts;
        for (size_t i = 0; i < text.size(); ++i)
            if (isdigit((unsigned char)text[i]) && (i == 0 || !isalnum((unsigned char)text[i - 1])))
                starts.push_back(i);
        if (starts.empty())
            return;
        const size_t at = starts[Below((uint32_t)starts.size())];
        size_t end = at;
        while (end < text.size() && isalnum((unsigned char)text[end]))
            ++end;
        text.replace(at, end - at, kNumbers[Below(sizeof(kNumbers) / sizeof(kNumbers[0]))]);
    }

    void DropOrDoubleLine(std::string& text)
    {
        std::vector<size_t> starts = {0};
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(i + 1);
        const size_t k = Below((uint32_t)starts.size());
        const size_t begin = starts[k], end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        const std::string line = text.substr(begin, end - begin);
        if (Below(2))
            text.erase(begin, end - begin);
        else
            text.insert(begin, line);
    }

    std::mt19937 m_Random;
};
