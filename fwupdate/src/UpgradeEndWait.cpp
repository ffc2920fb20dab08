/*
 * Polls until busy() turns false, giving up once progress() has kept the same value for stallMs; a
 * change restarts that period, so a slow but moving job is not cut off.
 */
#include "UpgradeEndWait.h"

#include <LateBound.h>

namespace {
const DWORD kPollMs = 50;
}

bool CUpgradeEndWait::Wait(const std::function<bool()>& busy, const std::function<LONG()>& progress, DWORD stallMs)
{
    LONG seen = progress();
    ULONGLONG ullLastMove = CLateBound::TickCount64();
    while (busy()) {
        const LONG now = progress();
        if (now != seen) {
            seen = now;
            ullLastMove = CLateBound::TickCount64();
        } else if (CLateBound::TickCount64() - ullLastMove >= stallMs) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, kPollMs, QS_SENDMESSAGE);
        // Peeking delivers messages sent from other threads, so a worker blocked in SendMessage to
        // this thread can go on; posted messages stay queued.
        MSG msg;
        ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return true;
}
