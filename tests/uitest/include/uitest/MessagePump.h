// Message pumping for tests: the calling thread's windows keep working while a test waits.
#pragma once
#include <windows.h>
#include <functional>
#include <source_location>

namespace uitest
{
// The default bound of every wait: generous, so a loaded machine still passes (a window of a
// test that runs beside many others can take more than ten seconds to come up). Only a failing
// wait ever lasts this long.
constexpr DWORD kDefaultBoundMs = 30000;

// A filter the pump offers each message to before dispatching it (a framework's
// pre-translation, so dialogs get their keyboard navigation); true means it was handled.
typedef BOOL(WINAPI* MessageFilter)(MSG* pMsg);
// Sets the calling thread's filter (NULL: none); answers the previous one.
MessageFilter SetMessageFilter(MessageFilter pfnFilter);

// Dispatches every message waiting in the calling thread's queue; returns how many.
int PumpPending();

// Pumps the calling thread's messages until cond() holds or boundMs have passed; answers cond().
// A wait that runs out prints where it was called from and what the windows and the last messages
// were (uitest/WaitReport.h).
bool WaitFor(const std::function<bool()>& cond, DWORD boundMs = kDefaultBoundMs,
             const std::source_location& where = std::source_location::current());
} // namespace uitest
