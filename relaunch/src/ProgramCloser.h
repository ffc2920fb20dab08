#pragma once

#include <string>

// Closes a running program by the class of its top-level window and then ends one lingering
// process of a given executable name; none of it while some card is being written (the cards'
// firmware write mark), waiting for a write as long as it moves on. Runs on the shim's only thread
// and blocks it meanwhile.
class CProgramCloser
{
public:
    // The longest a marked write may go without progress before it is taken as stuck: the
    // longest step of a firmware write (one block with its tries, a restart wait, a reconnect)
    // ends well within it (the programs' own ends wait as long,
    // CFirmwareUpgradeManager::kEndWaitMs).
    enum : unsigned long { WRITE_STALL_MS = 180000 };

    explicit CProgramCloser(unsigned long stallMs = WRITE_STALL_MS) : m_stallMs(stallMs) {}

    // False when no window of the class exists; then nothing was done.
    bool Close(const std::wstring& className, bool endProcess, const std::wstring& exeName);

private:
    // Waits while a card is marked and its write has moved on within the stall bound.
    void WaitWhileCardWritten() const;
    static void EndOtherProcess(const std::wstring& exeName);

    const unsigned long m_stallMs;
};
