#pragma once
// A library pane's entry dragged onto an editor's canvas with the real mouse, as a user drags it.
#include <PaneAudioTree.h>
#include <Sonafer.h>
#include "GraphCanvasHost.h"
#include "RealMouse.h"
#include "uitest/MessagePump.h"

inline void SendPaneMouse(DWORD dwFlags, POINT pt)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (LONG)(pt.x * 65535LL / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)(pt.y * 65535LL / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

// Press on the item, drag onto the canvas point, release; the new effect or null. The tree watches
// for the drag inside its own button-down handler, so the move that starts the drag (by
// startMove) is queued with the press; the pane took the drag once it made the item its current
// one.
inline CSmpEffect* DragPaneEntry(CPaneAudioTree& pane, HTREEITEM hItem, CGraphCanvasHost& host, CRealMouse& mouse,
                                 CPlugInList& graph, CPoint to, CSize startMove = CSize(15, 10))
{
    const int nBefore = graph.GetCount();
    CRect rc;
    pane.m_Tree.GetItemRect(hItem, rc, TRUE);
    CPoint pt = rc.CenterPoint();
    pane.m_Tree.ClientToScreen(&pt);
    if (!mouse.MoveTo(pt))
        return nullptr;
    pane.m_hCurItem = nullptr;
    SendPaneMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendPaneMouse(MOUSEEVENTF_MOVE, CPoint(pt.x + startMove.cx, pt.y + startMove.cy));
    const bool bTaken = uitest::WaitFor([&] {
        uitest::PumpPending();
        return pane.m_hCurItem == hItem;
    });
    EXPECT_TRUE(bTaken) << "the tree began the drag";
    if (bTaken && uitest::WaitFor([&] { return host.Canvas().m_pInsertObj != nullptr; }, 2000))
        mouse.DragToCanvas(to);
    mouse.LeftUp();
    return graph.GetCount() == nBefore + 1 ? graph.GetAt(nBefore) : nullptr;
}
