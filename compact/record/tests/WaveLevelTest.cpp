// The level of a block: mean absolute sample per channel over whole frames.
#include <gtest/gtest.h>

#include <vector>

#include "WaveShared.h"

namespace {

// One input with the level expected for each channel. The samples are interleaved left, right, and
// byteCount is given apart from them so that a case can end inside a frame.
struct LevelCase
{
    const char* name;
    std::vector<short> samples;
    DWORD byteCount;
    int left, right;
};

TEST(CalcWaveLevel, MeanOfAbsoluteSamplesPerChannelOverWholeFrames)
{
    // Nine bytes hold two frames of 4 bytes and one byte over, so left is (100 + 300) / 2 = 200.
    const LevelCase cases[] = {
        {"two frames", {100, -200, -300, 400}, 8, 200, 300},
        {"left first", {1000, 0, 1000, 0}, 8, 1000, 0},
        {"full scale negative", {-32768, -32768}, 4, 32768, 32768},
        {"odd count: the partial frame is left out", {100, 200, 300, 400, 999}, 9, 200, 300},
        {"one byte short of two frames", {10, 20, 30, 40}, 7, 10, 20},
        {"no whole frame", {500, 500}, 3, 0, 0},
        {"nothing", {}, 0, 0, 0},
        {"integer division truncates", {1, 1, 2, 2, 2, 2}, 12, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so an output left unwritten fails even where 0 is expected.
        int left = -1, right = -1;
        CalcWaveLevel(c.byteCount, c.samples.empty() ? nullptr : c.samples.data(), left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

}  // namespace
