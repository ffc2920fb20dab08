#pragma once
// Unplugging or replugging a simulated card from a test's window thread. The system sends its
// device notices to the thread's windows and gives up on a window that does not answer within two
// seconds, so the simulator plugs on another thread while this one keeps its messages moving.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CardSim.h"
#include <dbt.h>
#include "uitest/MessagePump.h"

inline bool PlugWhilePumping(CCardSim& sim, int card, bool plug)
{
    std::atomic<bool> done{false};
    std::thread plugger([&] {
        if (plug)
            sim.Replug(card);
        else
            sim.Unplug(card);
        done = true;
    });
    const bool ended = uitest::WaitFor([&] { return done.load(); }, 60000);
    plugger.join();
    return ended;
}

// The system hears device changes for a process's windows through a listener thread that the
// process's first registration for device notices starts, and that joins the system's notice
// service on its own time: a change made before it joined reaches no window, and on a busy machine
// that can be after a test's first unplug. A probe card of the test's own, plugged and replugged
// till `noticed` sees its arrival, shows the registration heard before the changes a test counts
// (which it tells apart from the probe's by their paths); the probe is unplugged again.
inline bool PlugProbeTillNoticed(CCardSim& sim, const SimCardConfig& probe, const std::function<bool()>& noticed)
{
    const int card = sim.AddCard(probe);
    if (card < 0)
        return false;
    bool heard = uitest::WaitFor(noticed, 5000);
    for (int attempt = 0; !heard && attempt < 5; ++attempt) {
        if (!PlugWhilePumping(sim, card, false) || !PlugWhilePumping(sim, card, true))
            break;
        heard = uitest::WaitFor(noticed, 5000);
    }
    return PlugWhilePumping(sim, card, false) && heard;
}

// A device interface notice a test's window heard, with the interface's path.
struct HeardNotice {
    WPARAM event;
    std::wstring path;
};

// The notices heard, one a line, for the message of a wait for one that did not come.
inline std::string DescribeNotices(const std::vector<HeardNotice>& notices)
{
    std::string text = notices.empty() ? " none" : "";
    for (const HeardNotice& notice : notices) {
        const char* event = notice.event == DBT_DEVICEARRIVAL ? "arrival" : notice.event == DBT_DEVICEREMOVECOMPLETE
                                                                                ? "removal"
                                                                                : "other";
        text += std::string("\n  ") + event + " " + std::string(notice.path.begin(), notice.path.end());
    }
    return text;
}
