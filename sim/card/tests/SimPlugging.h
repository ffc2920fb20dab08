#pragma once
// Unplugging or replugging a simulated card from a test's window thread. The system sends its
// device notices to the thread's windows and gives up on a window that does not answer within two
// seconds, so the simulator plugs on another thread while this one keeps its messages moving.
#include <atomic>
#include <thread>

#include "CardSim.h"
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
