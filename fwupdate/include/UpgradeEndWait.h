#pragma once
// How a program's end waits for the workers of its firmware updates: for as long as they move on.
// A write of a long chain of images is waited for to its end; a worker whose progress count has
// not moved for the stall bound is stuck in a call that does not return and is given up on.
// Sent messages are answered meanwhile: a worker may have this thread run its card's calls, and
// the card's restart notices are sent, not posted.
//
// Threads: the waiting (UI) thread; busy and progress are asked on it.
#include <windows.h>

#include <functional>

class CUpgradeEndWait {
public:
    // busy: whether a worker still runs; progress: a count that moves on with any of them. true
    // once none runs, false when they still ran after stallMs without a move.
    static bool Wait(const std::function<bool()>& busy, const std::function<LONG()>& progress, DWORD stallMs);
};
