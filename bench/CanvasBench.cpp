// The canvas harness's full repaint at zoom 0 (grid, notes, link and box layers, selection marks,
// into the view's memory DC) with 300 boxes and 600 links, divided by the same repaint with 100
// boxes and 200 links, in one run. Every mouse move outside the hand state repaints the whole
// canvas, so the cost should grow linearly with the graph: a ratio near 3, at most 3.3.
// Rounds alternate between the two graphs; the best round of each counts.
#include "CanvasHarness.h"
#include <algorithm>
#include <cstdio>

namespace
{
const int kPaintsPerRound = 40;
const int kRounds = 7;

int64_t Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// n boxes without a library on a grid, each feeding the next two.
void BuildGraph(CCanvasHarness& h, int nBoxes)
{
    std::vector<CSmpEffect*> boxes;
    for (int i = 0; i < nBoxes; ++i)
    {
        CSmpEffect* p = new CSmpEffect(i + 1);
        p->m_nPlugInID = i + 1;
        strcpy(p->m_szName, "Box");
        p->InitEffectUIAttr(2, 2, 1);
        p->m_x = (i % 20) * 110;
        p->m_y = (i / 20) * 100;
        h.m_Host.m_PlugInList.Add(p);
        boxes.push_back(p);
    }
    for (int i = 0; i < nBoxes; ++i)
        for (int k = 1; k <= 2; ++k)
            h.Link(boxes[i], k - 1, boxes[(i + k) % nBoxes], k - 1);
    h.m_Sel.Add(CSelObj::Effect(1));
    h.m_Tessel.m_bDrawGrid = 1;
}

struct CRig
{
    CCanvasHarness harness;
    HDC hMem = NULL;
    HBITMAP hBitmap = NULL;
    HGDIOBJ hOld = NULL;
    CRect client;
    bool ready = false;

    explicit CRig(int nBoxes)
    {
        if (!harness.Create(0, 0, 900, 700, WS_POPUP))
            return;
        BuildGraph(harness, nBoxes);
        ::GetClientRect(harness.CanvasWnd(), client);
        if (client.IsRectEmpty())
            return;
        HDC hScreen = ::GetDC(NULL);
        hMem = ::CreateCompatibleDC(hScreen);
        hBitmap = ::CreateCompatibleBitmap(hScreen, client.Width(), client.Height());
        ::ReleaseDC(NULL, hScreen);
        hOld = ::SelectObject(hMem, hBitmap);
        ready = hMem != NULL && hBitmap != NULL;
    }
    ~CRig()
    {
        if (!hMem)
            return;
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
    }
    double Round()
    {
        const int64_t t0 = Now();
        for (int i = 0; i < kPaintsPerRound; ++i)
            harness.m_View.PaintInto(hMem, client);
        ::GdiFlush();
        return (double)(Now() - t0);
    }
};
} // namespace

int main()
{
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    CRig small(100);
    CRig large(300);
    if (!small.ready || !large.ready)
    {
        // Without a display the harness has no window to paint: any figure would be made up.
        std::printf("cannot measure: the canvas window could not be created (no display?)\n");
        return 1;
    }
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int r = 0; r < kRounds; ++r)
    {
        bestSmall = std::min(bestSmall, small.Round());
        bestLarge = std::min(bestLarge, large.Round());
    }
    const double msSmall = bestSmall * 1000.0 / freq.QuadPart / kPaintsPerRound;
    const double msLarge = bestLarge * 1000.0 / freq.QuadPart / kPaintsPerRound;
    std::printf("canvas repaint at zoom 0: 100 boxes / 200 links %.3f ms, 300 boxes / 600 links %.3f ms\n", msSmall,
                msLarge);
    std::printf("ratio 300/100: %.2f (linear growth is 3.0; aim at most 3.3)\n", msLarge / msSmall);
    return 0;
}
