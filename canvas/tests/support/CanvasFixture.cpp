/*
 * Builds the canvas test set-up and the input that drives it. SetUp creates the window first, then
 * hands its handle, transform and scroll helper to the history and the object list, which all work
 * on the same graph and selection. Input is posted to the window's queue and pumped at once, so a
 * test sees the result on the next line.
 */
#include "CanvasFixture.h"

CSmpEffect* AddBox(CPlugInList& graph, int nID, int x, int y, const char* szName)
{
    CSmpEffect* p = new CSmpEffect(nID);
    p->m_nPlugInID = nID;
    strcpy(p->m_szName, szName);
    p->InitEffectUIAttr(2, 2, 1);
    p->m_x = x;
    p->m_y = y;
    graph.Add(p);
    return p;
}

void CInput::Send(UINT msg, WPARAM flags, int x, int y)
{
    ::PostMessage(hWnd, msg, flags, MAKELPARAM(x, y));
    uitest::PumpPending();
}

void CInput::RightClick(int x, int y)
{
    Send(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
    Send(WM_RBUTTONUP, 0, x, y);
}

void CInput::KeyDown(UINT vk)
{
    ::PostMessage(hWnd, WM_KEYDOWN, vk, 1 | (::MapVirtualKey(vk, MAPVK_VK_TO_VSC) << 16));
    uitest::PumpPending();
}

// The low word is the repeat count and the scan code starts at bit 16; 0xC0000000 sets bits 30 and
// 31, which mark a key that was down and is now released.
void CInput::KeyUp(UINT vk)
{
    ::PostMessage(hWnd, WM_KEYUP, vk, 1 | (::MapVirtualKey(vk, MAPVK_VK_TO_VSC) << 16) | 0xC0000000);
    uitest::PumpPending();
}

void CInput::Wheel(short delta, WPARAM flags, int x, int y)
{
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, so the client
    // point is converted before it is posted.
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    ::PostMessage(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(flags, (WORD)delta), MAKELPARAM(pt.x, pt.y));
    uitest::PumpPending();
}

CHoldCtrl::CHoldCtrl()
{
    ::GetKeyboardState(m_keys);
    // The change goes into a copy, because the destructor needs m_keys as it was read; 0x80 is the
    // bit that marks a key as down.
    BYTE keys[256];
    memcpy(keys, m_keys, sizeof(keys));
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(keys);
}

CHoldCtrl::~CHoldCtrl()
{
    ::SetKeyboardState(m_keys);
}

CMemoryBitmap::CMemoryBitmap(int cx, int cy)
{
    HDC hScreen = ::GetDC(NULL);
    hDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours.
    m_hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(NULL, hScreen);
    m_hOld = ::SelectObject(hDC, m_hBitmap);
    const RECT all = {0, 0, cx, cy};
    ::FillRect(hDC, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
}

CMemoryBitmap::~CMemoryBitmap()
{
    ::SelectObject(hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(hDC);
}

void ParkCursor()
{
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
}

COLORREF ScreenPixel(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    HDC hScreen = ::GetDC(NULL);
    const COLORREF cr = ::GetPixel(hScreen, pt.x, pt.y);
    ::ReleaseDC(NULL, hScreen);
    return cr;
}

CCanvasFixture::CCanvasFixture()
    : m_UnRedo(&m_Graph, nullptr, &m_Notes, nullptr), m_LinkLayer(&m_Log), m_BoxLayer(&m_Log), m_State(OP_OBJ_IDLE)
{
}

CCanvasFixture::~CCanvasFixture() {}

void CCanvasFixture::SetUp()
{
    ParkCursor();
    ASSERT_TRUE(m_View.CreateView(0, 0, 640, 480, L"Tessel test canvas"));
    m_Input.hWnd = m_View.m_hWnd;
    m_UnRedo.SetWnd(m_View.m_hWnd);
    m_UnRedo.SetEnable(1);
    m_Layers.Add(&m_LinkLayer);
    m_Layers.Add(&m_BoxLayer);
    m_ObjList.m_pObjList = &m_Layers;
    m_ObjList.m_pSelObjList = &m_Sel;
    m_ObjList.InitScrollHelperData(&m_View.m_ScrollHelper);
    m_ObjList.InitDrawMulti(m_View.m_hWnd, &m_Graph, &m_View.m_Transform, &m_UnRedo);
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, &m_Graph);
    // Both layers point at the fixture's one m_State, so a test that sets it changes the state for
    // both.
    m_BoxLayer.m_pEditStatus = m_LinkLayer.m_pEditStatus = &m_State;
}

void CCanvasFixture::TearDown()
{
    // A sink local to the test body is already gone here, so it is detached before DestroyWindow
    // sends its messages.
    m_View.SetSink(nullptr);
    if (m_View.m_hWnd != NULL)
        m_View.DestroyWindow();
    m_Graph.RemoveAll();
}
