// Steps that run while a modal loop (DoModal, a property sheet, a message box, a menu) holds
// the calling thread: a thread timer checks the current step's condition every few
// milliseconds in whatever loop is running, runs its action once the condition holds, and
// moves on. A step that waits longer than the bound fails the script, and the script then
// ends the thread's popup menu and cancels its dialogs so the test ends instead of hanging.
// Before each check, a thread that another program left without an active window gets it back
// (ReactivateThreadWindow), so keyboard steps reach the modal window.
//
// Ownership: the script lives on the test's stack; its destructor stops the timer.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "uitest/MessagePump.h"

namespace uitest
{
class ModalScript
{
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Runs act once cond holds.
    ModalScript& When(const char* szName, std::function<bool()> cond, std::function<void()> act);
    // Runs act at once (after the previous step).
    ModalScript& Then(const char* szName, std::function<void()> act);
    // Once a window titled szTitle (or szTitle followed by more, as a countdown) is up, clicks its
    // button with the id: for a skinned message box, the id of the answer code.
    ModalScript& Answer(LPCWSTR szTitle, int nButtonID);

    // Starts checking on the calling thread; each step may wait up to boundMs.
    void Start(DWORD boundMs = kDefaultBoundMs);
    void Stop();

    bool Finished() const { return m_nextStep == m_steps.size(); }
    // The step that timed out, or empty.
    const std::string& Failure() const { return m_failure; }

private:
    struct Step
    {
        std::string name;
        std::function<bool()> cond;
        std::function<void()> act;
    };

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR idEvent, DWORD);
    void Tick();
    void Abort();

    std::vector<Step> m_steps;
    size_t m_nextStep;
    UINT_PTR m_idTimer;
    DWORD m_boundMs;
    ULONGLONG m_ullStepStart;
    bool m_bInTick;
    std::string m_failure;
};
} // namespace uitest
