/*
 * Shows one plug-in parameter as a slider in a child window of the host's window and answers the
 * host's editor requests. Dispatch leads to Open and Close; Open creates the window and sets the
 * slider from the effect's current value. Slider moves come back through Proc to OnSlider, which
 * sets the parameter and then tells the host. The effect must outlive the editor, which keeps a
 * plain pointer to it.
 */
#include "TestEditor.h"

#include <commctrl.h>

namespace {
const wchar_t kClassName[] = L"QxTestPluginEditor";

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    // Looking the module up by an address inside it gives the plug-in library rather than the
    // host's executable. The reference count is left unchanged, so no matching FreeLibrary is due.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}
}  // namespace

TestEditor::TestEditor(AEffect* effect, audioMasterCallback host, VstInt32 paramIndex, short width, short height)
    : m_effect(effect), m_host(host), m_paramIndex(paramIndex), m_rect{0, 0, height, width}
{
}

TestEditor::~TestEditor()
{
    Close();
}

bool TestEditor::Dispatch(VstInt32 opcode, void* ptr, VstIntPtr* result)
{
    *result = 0;
    switch (opcode) {
    case effEditGetRect:
        // The host receives a pointer to the member itself, so it is valid only while the editor
        // exists.
        if (ptr)
            *static_cast<ERect**>(ptr) = &m_rect;
        *result = 1;
        return true;
    case effEditOpen:
        *result = Open(static_cast<HWND>(ptr)) ? 1 : 0;
        return true;
    case effEditClose:
        Close();
        return true;
    case effEditIdle:
        ++m_idles;
        return true;
    default:
        return false;
    }
}

bool TestEditor::Open(HWND parent)
{
    // Opening twice replaces the first window instead of leaking it.
    Close();
    if (!parent)
        return false;
    const HINSTANCE module = ThisModule();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &TestEditor::Proc;
    wc.hInstance = module;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // a second registration of the same class fails harmlessly
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // The last argument carries this object to Proc, which stores it during WM_NCCREATE.
    m_hWnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, m_rect.right,
                             m_rect.bottom, parent, nullptr, module, this);
    if (!m_hWnd)
        return false;
    m_hSlider = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_HORZ, 10, m_rect.bottom / 2 - 15,
                                m_rect.right - 20, 30, m_hWnd, reinterpret_cast<HMENU>(SLIDER_ID), module, nullptr);
    SendMessageW(m_hSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, SLIDER_STEPS));
    // Adding 0.5 rounds to the nearest step: a value of 0.256 gives 25.6 + 0.5 = 26.1, so position
    // 26. Setting the position from code sends no WM_HSCROLL, so opening the editor reports no
    // change to the host.
    const float value = m_effect->getParameter(m_effect, m_paramIndex);
    SendMessageW(m_hSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(value * static_cast<float>(SLIDER_STEPS) + 0.5f));
    return true;
}

void TestEditor::Close()
{
    // Destroying the host's window also destroys this child, so the handle may already be dead
    // here. Destroying the child takes the slider with it.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = m_hSlider = nullptr;
}

void TestEditor::OnSlider()
{
    // Position 26 of 100 steps becomes 0.26.
    const float value = static_cast<float>(SendMessageW(m_hSlider, TBM_GETPOS, 0, 0)) / static_cast<float>(SLIDER_STEPS);
    m_effect->setParameter(m_effect, m_paramIndex, value);
    if (m_host)
        m_host(m_effect, audioMasterAutomate, m_paramIndex, 0, nullptr, value);
}

LRESULT CALLBACK TestEditor::Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE has stored the pointer, hence the check
    // below.
    auto* editor = reinterpret_cast<TestEditor*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // A trackbar reports its moves to its parent as WM_HSCROLL, with its own handle in lParam.
    if (msg == WM_HSCROLL && editor && reinterpret_cast<HWND>(lParam) == editor->m_hSlider) {
        editor->OnSlider();
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
