/*
 * Plays the rack with a named mutex and a window: the constructor creates both, and the window
 * procedure finds its object through the window's user data, then answers or counts the two
 * messages. The counters need no lock, because Windows runs the procedure on the thread that
 * created the window; that thread must pump messages for posted ones to be counted.
 */
#include "StandInRack.h"

namespace {

const wchar_t kRackMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const wchar_t kRackClass[] = L"00D52D1506C11402CE1D";
const UINT kRackMode = 1134;
const UINT kAsioResetRequest = 1028;

}  // namespace

CStandInRack::CStandInRack(int nMode) : m_hMutex(NULL), m_hWnd(NULL), m_nMode(nMode), m_nResetRequests(0), m_nModeQuestions(0)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = kRackClass;
    ::RegisterClassW(&wc);
    m_hMutex = ::CreateMutexW(NULL, FALSE, kRackMutex);
    m_hWnd = ::CreateWindowW(kRackClass, L"stand-in rack", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, this);
}

CStandInRack::~CStandInRack()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    if (m_hMutex)
        ::CloseHandle(m_hMutex);
}

LRESULT CALLBACK CStandInRack::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object yet and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* pRack = reinterpret_cast<CStandInRack*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pRack && message == kRackMode) {
        ++pRack->m_nModeQuestions;
        // A question with another wParam is counted too, but gets 0.
        return wParam == 1 ? pRack->m_nMode : 0;
    }
    if (pRack && message == kAsioResetRequest) {
        ++pRack->m_nResetRequests;
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
