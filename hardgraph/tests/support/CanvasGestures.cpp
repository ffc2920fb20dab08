/*
 * Plays editor gestures through CRealMouse on a CGraphCanvasHost and reads the outcome back from
 * the CPlugInList. The port functions give press points in canvas units, which the link gesture
 * hands to the mouse. That gesture reports only whether the mouse succeeded; whether a link came
 * of it shows in GraphLinks.
 */
#include "CanvasGestures.h"
#include <algorithm>
#include "uitest/MessagePump.h"

CSmpEffect* DragInByMouse(CGraphCanvasHost& host, CRealMouse& mouse, CPlugInList& graph, const std::string& path,
                          CPoint to, const wchar_t* pszName)
{
    const int nBefore = graph.GetCount();
    host.m_Strip.m_strPath = CString(path.c_str());
    host.m_Strip.m_strName = pszName;
    if (!mouse.MoveTo(host.ScreenOfStrip()) || !mouse.LeftDown())
        return nullptr;
    // The press arrives as a message, so wait until the canvas holds an insert object before
    // moving.
    if (!uitest::WaitFor([&] { return host.Canvas().m_pInsertObj != nullptr; }))
        return nullptr;
    if (!mouse.DragToCanvas(to) || !mouse.LeftUp())
        return nullptr;
    // The new effect is expected last: with 2 before, only a count of 3 returns GetAt(2).
    return graph.GetCount() == nBefore + 1 ? graph.GetAt(nBefore) : nullptr;
}

CPoint OutPortOf(const CSmpEffect& e, int nPin)
{
    // Pin 2 lies 36 + 32 = 68 units below m_y.
    return CPoint(e.m_x + e.m_rcBox.right - 5, e.m_y + 36 + 16 * nPin);
}

CPoint InPortOf(const CSmpEffect& e, int nPin)
{
    return CPoint(e.m_x + 5, e.m_y + 36 + 16 * nPin);
}

bool DrawLinkByMouse(CRealMouse& mouse, CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld)
{
    bool bDone = false;
    auto gesture = [&] {
        bDone = mouse.MoveToCanvas(OutPortOf(*pOut, nOutPin)) && mouse.LeftDown() &&
                mouse.DragToCanvas(InPortOf(*pIn, nInPin)) && mouse.LeftUp();
    };
    if (vkHeld != 0)
        CRealMouse::WithKey(vkHeld, gesture);
    else
        gesture();
    return bDone;
}

std::vector<std::vector<int>> GraphLinks(CPlugInList& graph)
{
    std::vector<std::vector<int>> links;
    for (int i = 0; i < graph.GetCount(); ++i)
    {
        const CSmpEffect* e = graph.GetAt(i);
        for (int j = 0; j < e->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = e->m_ChannelList[j];
            // Direction 1 is the output end; taking it alone lists a link once, not from both
            // ends.
            if (end.m_nDirection == 1)
                links.push_back({e->m_nPlugInID, end.m_nPin, end.m_nPeerID, end.m_nPeerPin});
        }
    }
    std::sort(links.begin(), links.end());
    return links;
}
