#pragma once
// What the canvas tests share: a visible canvas view on the test display with its transform and
// scroll bars, a graph of effect boxes (nodes without a library), the engine's undo history
// (whose notification window is the view), the test box and link layers in an object list with
// its selection, and input posted to the view as the system would post it.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <TesselLib.h>
#include <uitest/UiTest.h>
#include "CanvasView.h"
#include "TestBoxLayer.h"

// The history with its notification window set, as the engine sets it to the rack window.
class CTestUnRedo : public CUnRedo
{
public:
    using CUnRedo::CUnRedo;
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
};

// A node without a library with a 2-in, 2-out box (70 x 72 for a name of up to 8 characters) at (x, y).
CSmpEffect* AddBox(CPlugInList& graph, int nID, int x, int y, const char* szName = "Box");

// The posted input of a mouse gesture, in client pixels of the view; each call dispatches what
// it posted before it returns.
struct CInput
{
    HWND hWnd;
    void Send(UINT msg, WPARAM flags, int x, int y);
    // Delivered at once, with nothing else dispatched (so no paint happens before the caller's).
    void SendNow(UINT msg, WPARAM flags, int x, int y) { ::SendMessage(hWnd, msg, flags, MAKELPARAM(x, y)); }
    void Down(int x, int y, WPARAM flags = 0) { Send(WM_LBUTTONDOWN, flags | MK_LBUTTON, x, y); }
    void Drag(int x, int y, WPARAM flags = 0) { Send(WM_MOUSEMOVE, flags | MK_LBUTTON, x, y); }
    void Hover(int x, int y, WPARAM flags = 0) { Send(WM_MOUSEMOVE, flags, x, y); }
    void Up(int x, int y, WPARAM flags = 0) { Send(WM_LBUTTONUP, flags, x, y); }
    void Click(int x, int y, WPARAM flags = 0)
    {
        Down(x, y, flags);
        Up(x, y, flags);
    }
    void RightClick(int x, int y);
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Wheel(short delta, WPARAM flags, int x, int y);
};

// Holds Ctrl in the calling thread's keyboard state (what GetKeyState reads) while it lives.
class CHoldCtrl
{
public:
    CHoldCtrl();
    ~CHoldCtrl();
private:
    BYTE m_keys[256];
};

// A bitmap of cx by cy pixels in a memory DC, filled black, for drawing that a test reads back.
class CMemoryBitmap
{
public:
    CMemoryBitmap(int cx, int cy);
    ~CMemoryBitmap();
    CMemoryBitmap(const CMemoryBitmap&) = delete;
    CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;
    HDC hDC;

private:
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// Moves the real cursor away from the test windows, so that no real mouse move reaches them.
void ParkCursor();
// The canvas pixel colour the view shows at a client point (from the screen).
COLORREF ScreenPixel(HWND hWnd, int x, int y);

class CCanvasFixture : public ::testing::Test
{
protected:
    CCanvasFixture();
    ~CCanvasFixture() override;
    void SetUp() override;
    void TearDown() override;

    CCallLog m_Log;
    CPlugInList m_Graph;
    CTextObjList m_Notes;
    CTestUnRedo m_UnRedo;
    CSelObjList m_Sel;
    CDrawObjListWrap m_Layers;
    CTestLinkLayer m_LinkLayer;
    CTestBoxLayer m_BoxLayer;
    CDrawObjList m_ObjList;
    CCanvasView m_View;
    OpOBJ_TYPE m_State;
    CInput m_Input;
};
