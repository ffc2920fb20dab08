/*
 * Keeps the window tests' shared state in function-local statics, so any test can use a helper
 * first without a setup call. A window of the probe class records into the vector that Received()
 * hands out, and WasReceived() searches that same vector. Nothing here empties it, so a test that
 * wants only its own messages must clear it through the returned reference.
 */
#include "WindowTestSupport.h"
#include <algorithm>

namespace wintest
{
namespace
{
// Records before forwarding, so messages that DefWindowProcW sends from within the call are listed
// after the one that caused them.
LRESULT CALLBACK ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received().push_back(message);
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
} // namespace

LPCWSTR ProbeClass()
{
    static ATOM s_atom = 0;
    // Registering the same class name twice fails, so a non-zero atom skips it; a failed
    // registration leaves 0 and is tried again on the next call.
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

// A template in memory: a dialog with one OK button, as a library builds its boxes.
std::vector<WORD> OneButtonTemplate(DWORD dwStyle)
{
    std::vector<WORD> t;
    auto putDword = [&](DWORD d) { t.push_back(LOWORD(d)); t.push_back(HIWORD(d)); };
    auto putText = [&](LPCWSTR s) { for (; *s; s++) t.push_back(*s); t.push_back(0); };
    putDword(dwStyle | DS_SETFONT);
    putDword(0);                  // extended style
    t.push_back(1);               // one item
    t.push_back(0); t.push_back(0); t.push_back(120); t.push_back(50);
    t.push_back(0);               // no menu
    t.push_back(0);               // the standard class
    putText(L"In memory");
    t.push_back(9);
    putText(L"MS Shell Dlg");
    // The count here is 9 header words, 2 for menu and class, 10 for the title, 1 for the point
    // size and 13 for the font name: 35, padded to 36.
    if (t.size() % 2) t.push_back(0);   // items start on a DWORD boundary
    putDword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    putDword(0);
    t.push_back(35); t.push_back(15); t.push_back(50); t.push_back(14);
    t.push_back(IDOK);
    t.push_back(0xFFFF); t.push_back(0x0080);   // button
    putText(L"OK");
    t.push_back(0);               // no creation data
    return t;
}

HMODULE TestDialogsDll()
{
    static HMODULE s_hDll = ::LoadLibraryW(L"QxMfcTestDialogs.dll");
    return s_hDll;
}
} // namespace wintest
