/*
 * Routes the driver's mixer by first setting a wide set of cross points to zero gain and then the
 * points of the chosen mode to full gain. Both lists depend on the protocol type and are built in
 * the caller's array through a small bounded list. Types other than 11 and 14 give empty lists, so
 * Route then changes nothing.
 */
#include "MixerRouting.h"

#include <cmath>

#include "DriverLink.h"

namespace {

// Writes into an array it does not own, which must have room for MAX_POINTS entries. Points beyond
// that are dropped, and Count gives the number stored.
class CPointList {
public:
    explicit CPointList(MixerCrossPoint* out) : m_pOut(out), m_n(0) {}
    void Add(int p, int q, int r, int s)
    {
        if (m_n < CMixerRouting::MAX_POINTS)
            m_pOut[m_n++] = MixerCrossPoint{static_cast<uint8_t>(p), static_cast<uint8_t>(q), static_cast<uint8_t>(r),
                                            static_cast<uint8_t>(s)};
    }
    // The step's stereo pair: (p, 2i, r, 2j) and (p, 2i+1, r, 2j+1).
    void AddPair(int p, int i, int r, int j)
    {
        Add(p, 2 * i, r, 2 * j);
        Add(p, 2 * i + 1, r, 2 * j + 1);
    }
    // Every (i, j) step of an outer loop over i and an inner loop over j.
    void AddPairs(int p, int iCount, int r, int jCount)
    {
        // Adds 2 * iCount * jCount points. For (0, 4, 1, 2) that is 16, beginning (0,0,1,0),
        // (0,1,1,1), (0,0,1,2), (0,1,1,3).
        for (int i = 0; i < iCount; ++i)
            for (int j = 0; j < jCount; ++j)
                AddPair(p, i, r, j);
    }
    void AddAll(const MixerCrossPoint* points, int n)
    {
        for (int k = 0; k < n; ++k)
            Add(points[k].p, points[k].q, points[k].r, points[k].s);
    }
    int Count() const { return m_n; }

private:
    MixerCrossPoint* m_pOut;
    int m_n;
};

// Points set to full gain in a mode. Each must also be in the clearing list of its protocol type,
// or it would stay open after a change to the other mode.
const MixerCrossPoint kK23Kx[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 1, 3}, {0, 4, 1, 0}, {0, 5, 1, 1},
                                  {0, 6, 1, 2}, {0, 7, 1, 3}, {1, 0, 0, 0}, {1, 1, 0, 1}, {1, 2, 0, 2}, {1, 3, 0, 3}};
const MixerCrossPoint kK23Vst[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 0, 1, 2}, {0, 1, 1, 3}, {0, 2, 0, 6}, {0, 3, 0, 7},
                                   {0, 4, 1, 0}, {0, 5, 1, 1}, {0, 4, 1, 2}, {0, 5, 1, 3}, {0, 6, 0, 0}, {0, 7, 0, 1},
                                   {1, 0, 0, 2}, {1, 1, 0, 3}, {1, 2, 0, 4}, {1, 3, 0, 5}};
const MixerCrossPoint kQx47KxTail[] = {{1, 0, 0, 0}, {1, 1, 0, 1}};
const MixerCrossPoint kQx47Vst[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 0, 0}, {0, 3, 0, 1},
                                    {0, 4, 0, 4}, {0, 5, 0, 5}, {1, 0, 0, 2}, {1, 1, 0, 3}};

// Takes the length from the array's type, so a point added to a table is counted without further
// changes.
template <int N>
constexpr int CountOf(const MixerCrossPoint (&)[N]) { return N; }

}  // namespace

int CMixerRouting::ClearingList(int protocolType, MixerCrossPoint* out)
{
    CPointList list(out);
    if (protocolType == 11) {
        // The four calls add 16, 32, 8 and 16 points, 72 in all, so MAX_POINTS must not be smaller
        // than that.
        list.AddPairs(0, 4, 1, 2);
        list.AddPairs(0, 4, 0, 4);
        list.AddPairs(1, 2, 1, 2);
        list.AddPairs(1, 2, 0, 4);
    } else if (protocolType == 14) {
        // Here the calls add 6, 18, 2 and 6 points, 32 in all.
        list.AddPairs(0, 3, 1, 1);
        list.AddPairs(0, 3, 0, 3);
        list.AddPair(1, 0, 1, 0);
        list.AddPairs(1, 1, 0, 3);
    }
    return list.Count();
}

int CMixerRouting::ModeList(int protocolType, int vstMode, MixerCrossPoint* out)
{
    CPointList list(out);
    if (protocolType == 11) {
        if (vstMode)
            list.AddAll(kK23Vst, CountOf(kK23Vst));
        else
            list.AddAll(kK23Kx, CountOf(kK23Kx));
    } else if (protocolType == 14) {
        if (vstMode) {
            list.AddAll(kQx47Vst, CountOf(kQx47Vst));
        } else {
            // Gives (0,0,1,0), (0,1,1,1) up to (0,4,1,0), (0,5,1,1); with the two tail points the
            // mode has 8.
            list.AddPairs(0, 3, 1, 1);
            list.AddAll(kQx47KxTail, CountOf(kQx47KxTail));
        }
    }
    return list.Count();
}

// Full gain is 2 to the power of 24: 100 percent gives 16777216 and 50 percent gives 8388608,
// rounded to the nearest whole number.
uint32_t CMixerRouting::GainOfPercent(double percent)
{
    return static_cast<uint32_t>(std::llround(percent * 16777216.0 / 100.0));
}

void CMixerRouting::Route(CDriverLink& driver, int protocolType, int vstMode)
{
    MixerCrossPoint points[MAX_POINTS];
    int n = ClearingList(protocolType, points);
    for (int k = 0; k < n; ++k)
        driver.SetMixerGain(points[k].p, points[k].q, points[k].r, points[k].s, GainOfPercent(0));
    // The mode's points come after the clearing because they are among the cleared ones; in the
    // reverse order they would end at zero. The array is reused, as the first list has been sent
    // by now.
    n = ModeList(protocolType, vstMode, points);
    for (int k = 0; k < n; ++k)
        driver.SetMixerGain(points[k].p, points[k].q, points[k].r, points[k].s, GainOfPercent(100));
}
