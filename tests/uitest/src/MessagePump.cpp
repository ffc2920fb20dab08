#include "uitest/MessagePump.h"
#include "uitest/RunElsewhere.h"
#include "uitest/WaitReport.h"

#include <atomic>
#include <thread>

namespace uitest
{
namespace
{
thread_local MessageFilter t_pfnFilter = NULL;
}

MessageFilter SetMessageFilter(MessageFilter pfnFilter)
{
    MessageFilter pfnOld = t_pfnFilter;
    t_pfnFilter = pfnFilter;
    return pfnOld;
}

int PumpPending()
{
    int nDispatched = 0;
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage((int)msg.wParam);   // leave it for the loop that owns it
            break;
        }
        NoteDispatched(msg);
        // A test that pumps inside a box is one more modal loop: the thread's message filter
        // (a framework's rule for what runs under a box) sees each message first, as it does in
        // the system's own loops.
        if (::CallMsgFilterW(&msg, MSGF_DIALOGBOX))
        {
            nDispatched++;
            continue;
        }
        if (t_pfnFilter == NULL || !t_pfnFilter(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        nDispatched++;
    }
    return nDispatched;
}

bool WaitFor(const std::function<bool()>& cond, DWORD boundMs, const std::source_location& where)
{
    ULONGLONG ullEnd = ::GetTickCount64() + boundMs;
    for (;;)
    {
        PumpPending();
        if (cond())
            return true;
        ULONGLONG ullNow = ::GetTickCount64();
        if (ullNow >= ullEnd)
        {
            if (cond())
                return true;
            ReportRunOut("uitest::WaitFor", boundMs, where);
            return false;
        }
        // Wake on the next message, or after a short while for conditions no message announces.
        DWORD dwWait = (DWORD)(ullEnd - ullNow < 10 ? ullEnd - ullNow : 10);
        ::MsgWaitForMultipleObjectsEx(0, NULL, dwWait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool RunElsewhere(const std::function<void()>& fn, DWORD boundMs, const std::source_location& where)
{
    std::atomic<bool> done(false);
    std::thread worker([&] {
        fn();
        done = true;
    });
    const bool bEnded = WaitFor([&] { return done.load(); }, boundMs, where);
    worker.join();
    return bEnded;
}
} // namespace uitest
