#include "WindowTestSupport.h"
#include <algorithm>

namespace wintest
{
namespace
{
LRESULT CALLBACK ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received().push_back(message);
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
} // namespace

LPCWSTR ProbeClass()
{
    static ATOM s_atom = 0;
    if (s_atom == 0)
    {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &ProbeProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"QxProbe";
        s_atom = ::RegisterClassW(&wc);
    }
    return L"QxProbe";
}

std::vector<UINT>& Received()
{
    static std::vector<UINT> s_received;
    return s_received;
}

bool WasReceived(UINT message)
{
    return std::find(Received().begin(), Received().end(), message) != Received().end();
}

MapCounts Counts()
{
    MapCounts counts = {0, 0};
    AfxGetWindowMapCounts(&counts.nPermanent, &counts.nTemporary);
    return counts;
}

HMODULE TestDialogsDll()
{
    static HMODULE s_hDll = ::LoadLibraryW(L"QxMfcTestDialogs.dll");
    return s_hDll;
}
} // namespace wintest
