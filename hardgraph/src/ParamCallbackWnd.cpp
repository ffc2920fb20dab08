/*
 * Carries parameter reports to the thread that called Create: Post queues the effect's ID and
 * parameter index to a message-only window, and WndProc looks the effect up and runs the facade's
 * callback. A report posted before Create is dropped.
 */
#include "ParamCallbackWnd.h"
#include "Brennet.h"

namespace
{
const UINT kParamReport = WM_APP + 1;
const wchar_t kClass[] = L"BrennetParamReport";
} // namespace

CParamCallbackWnd& CParamCallbackWnd::Instance()
{
    static CParamCallbackWnd s_Instance;
    return s_Instance;
}

void CParamCallbackWnd::Create()
{
    if (m_hWnd != nullptr)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &WndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowW(kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    m_dwUiThread = ::GetCurrentThreadId();
}

void CParamCallbackWnd::Post(int nPlugInID, int nIndex)
{
    if (m_hWnd != nullptr)
        ::PostMessageW(m_hWnd, kParamReport, (WPARAM)nPlugInID, (LPARAM)nIndex);
}

LRESULT CALLBACK CParamCallbackWnd::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != kParamReport)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    CPlugInList* pList = g_DspManager.m_pPlugInList;
    CSmpEffect* pEffect = pList != nullptr ? pList->GetPlugInByID((int)wParam) : nullptr;
    // The callback ignores the value and reads the parameters from the effect, so 0 serves here.
    if (pEffect != nullptr)
        CBrennet::OnSetParamNotify(pEffect, (int)lParam, 0.0f);
    return 0;
}
