#pragma once
// A fixed-seed mutation campaign over one reader: damaged copies of a valid input go through a
// check that the test gives (the reader refused the input and changed nothing, or what it
// accepted is a valid result), while the allocations of the modules under test are watched. A
// case may not ask the heap for more than a fixed allowance plus a small multiple of its input:
// a count or length taken from the input must be bounded by what the input can hold.
//
// Stops at the first failing case, whose number and input the failure message shows.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "AllocationWatch.h"
#include "Mutator.h"

class CMutationCampaign
{
public:
    enum { FIXED_ALLOWANCE = 256 * 1024, PER_INPUT_BYTE = 16 };

    CMutationCampaign(uint32_t nSeed, const std::vector<std::string>& modules) : m_Mutator(nSeed), m_Watch(modules) {}

    // Runs nCases damaged copies of valid through readAndCheck (bool (const std::string& input):
    // true when the reader accepted the input); answers how many were accepted.
    template <class F>
    int Run(const std::string& valid, int nCases, bool bText, F&& readAndCheck)
    {
        EXPECT_TRUE(m_Watch.IsWatching()) << "no allocation call of the modules under test is watched";
        int nAccepted = 0;
        for (int i = 0; i < nCases; ++i)
        {
            const std::string input = bText ? m_Mutator.MutateText(valid) : Damage(valid);
            SCOPED_TRACE("case " + std::to_string(i) + ": " + Printable(input));
            m_Watch.Reset();
            if (readAndCheck(input))
                ++nAccepted;
            EXPECT_LE(m_Watch.LargestRequest(), (size_t)FIXED_ALLOWANCE + PER_INPUT_BYTE * input.size())
                << "an allocation beyond what the input can hold";
            if (::testing::Test::HasFailure())
                break;
        }
        return nAccepted;
    }

    CMutator& Mutator() { return m_Mutator; }

private:
    std::string Damage(const std::string& valid)
    {
        const std::vector<uint8_t> bytes = m_Mutator.Mutate(std::vector<uint8_t>(valid.begin(), valid.end()));
        return std::string(bytes.begin(), bytes.end());
    }

    static std::string Printable(const std::string& input)
    {
        std::string out;
        for (size_t i = 0; i < input.size() && i < 512; ++i)
        {
            const unsigned char c = (unsigned char)input[i];
            char hex[8];
            snprintf(hex, sizeof(hex), c >= 32 && c < 127 && c != '\\' ? "%c" : "\\x%02X", c);
            out += hex;
        }
        return input.size() > 512 ? out + "..." : out;
    }

    CMutator m_Mutator;
    CAllocationWatch m_Watch;
};
