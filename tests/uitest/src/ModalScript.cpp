#include "uitest/ModalScript.h"
#include <map>
#include "uitest/WaitReport.h"
#include "uitest/WindowInput.h"

namespace uitest
{
namespace
{
// Thread timers carry no data: the running scripts of each thread, by timer id.
thread_local std::map<UINT_PTR, ModalScript*> t_scripts;

const UINT kTickMs = 15;

BOOL CALLBACK CancelThreadWindow(HWND hWnd, LPARAM)
{
    if (::IsWindowVisible(hWnd) || ::IsWindowEnabled(hWnd))
    {
        ::PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
        ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
} // namespace

ModalScript::ModalScript() : m_nextStep(0), m_idTimer(0), m_boundMs(kDefaultBoundMs), m_ullStepStart(0), m_bInTick(false) {}

ModalScript::~ModalScript() { Stop(); }

ModalScript& ModalScript::When(const char* szName, std::function<bool()> cond, std::function<void()> act)
{
    m_steps.push_back({szName, std::move(cond), std::move(act)});
    return *this;
}

ModalScript& ModalScript::Then(const char* szName, std::function<void()> act)
{
    return When(szName, [] { return true; }, std::move(act));
}

ModalScript& ModalScript::Answer(LPCWSTR szTitle, int nButtonID)
{
    std::wstring title = szTitle;
    return When("the box to answer is up", [title] { return FindTopLevelStartingWith(title.c_str()) != NULL; },
                [title, nButtonID] { PostButtonClick(FindTopLevelStartingWith(title.c_str()), nButtonID); });
}

void ModalScript::Start(DWORD boundMs)
{
    Stop();
    m_boundMs = boundMs;
    m_nextStep = 0;
    m_failure.clear();
    m_ullStepStart = ::GetTickCount64();
    m_idTimer = ::SetTimer(NULL, 0, kTickMs, &ModalScript::OnTimer);
    if (m_idTimer != 0)
        t_scripts[m_idTimer] = this;
}

void ModalScript::Stop()
{
    if (m_idTimer == 0)
        return;
    ::KillTimer(NULL, m_idTimer);
    t_scripts.erase(m_idTimer);
    m_idTimer = 0;
}

void CALLBACK ModalScript::OnTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    auto it = t_scripts.find(idEvent);
    if (it != t_scripts.end())
        it->second->Tick();
}

void ModalScript::Tick()
{
    // An action may run a nested loop (a message box) that delivers our timer again.
    if (m_bInTick)
        return;
    m_bInTick = true;
    // A modal loop's window must hold the keyboard whatever other programs on the display do.
    ReactivateThreadWindow();
    while (m_nextStep < m_steps.size() && m_idTimer != 0)
    {
        Step& step = m_steps[m_nextStep];
        if (!step.cond())
        {
            if (::GetTickCount64() - m_ullStepStart > m_boundMs)
                Abort();
            break;
        }
        m_nextStep++;
        m_ullStepStart = ::GetTickCount64();
        step.act();
    }
    if (Finished())
        Stop();
    m_bInTick = false;
}

void ModalScript::Abort()
{
    // What the step saw goes with it: the windows that were up instead of the awaited one.
    m_failure = "step '" + m_steps[m_nextStep].name + "' timed out after " + std::to_string(m_boundMs) +
                " ms; windows:\n" + DescribeWindows();
    Stop();
    ::EndMenu();   // a popup menu's loop ignores the messages below
    ::EnumThreadWindows(::GetCurrentThreadId(), &CancelThreadWindow, 0);
}
} // namespace uitest
