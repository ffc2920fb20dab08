// A call that waits for the calling thread's windows, made from another thread.
#pragma once
#include <windows.h>
#include <functional>

#include "uitest/MessagePump.h"

namespace uitest
{
// Runs fn on a thread of its own while the calling thread pumps its messages (for calls that
// send to this thread's windows and wait, such as a card simulator telling the system's windows
// of a card that came or went); answers whether fn ended within boundMs. The thread is joined
// either way.
bool RunElsewhere(const std::function<void()>& fn, DWORD boundMs = kDefaultBoundMs,
                  const std::source_location& where = std::source_location::current());
} // namespace uitest
