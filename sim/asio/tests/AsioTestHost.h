// AsioTestHost.h - a small ASIO host for the tests: finds and creates a driver the way the
// engine's driver list does, and answers the driver's callbacks on the driver's thread.
//
// Threads: the test thread owns the host and the driver; the callbacks run on the driver's thread
// and write only atomics and the driver's buffers (and the message list, under its lock). Only one
// host receives callbacks at a time (the callbacks carry no user pointer), as in a real host.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "AsioInterface.h"
#include "TestSampleFormat.h"

// Reads HKLM "software\asio", takes the subkey named exactly `name`, checks that its class is
// registered with an existing server file, and creates the driver with the class id as interface
// id. Null (with the reason in `why`) when any step fails.
IASIO* CreateAsioDriverByName(const char* name, std::string& why);

class CAsioTestHost {
public:
    // What a block does: the driver's buffers of the block's half, its number and the half.
    using BlockFn = std::function<void(uint32_t block, int half)>;

    CAsioTestHost();
    ~CAsioTestHost();

    // Answers to the driver's questions.
    bool supportsTimeInfo = true;
    bool supportsResetRequest = true;
    int32_t resetAnswer = 1;

    // createBuffers for the first `inputs` inputs and `outputs` outputs.
    ASIOError CreateBuffers(IASIO* driver, int inputs, int outputs, int32_t frames);
    void OnBlock(BlockFn fn) { m_onBlock = std::move(fn); }
    // Sets the done event after this many blocks (0: never).
    void SignalAfter(uint32_t blocks) { m_signalAfter = blocks; }
    bool WaitDone(DWORD ms) const { return WaitForSingleObject(m_done, ms) == WAIT_OBJECT_0; }

    uint8_t* Input(int channel, int half) const;
    uint8_t* Output(int channel, int half) const;

    std::atomic<uint32_t> blocks{0};
    std::atomic<uint32_t> plainSwitches{0};        // bufferSwitch calls
    std::atomic<uint32_t> timeInfoSwitches{0};     // bufferSwitchTimeInfo calls
    std::atomic<uint32_t> badTimeInfo{0};          // time records that did not match the block
    std::atomic<uint32_t> wrongHalves{0};          // halves that did not alternate 0, 1, 0, ...
    std::atomic<int32_t> resetAtBlock{-1};         // blocks done when the reset request came
    std::atomic<DWORD> streamThread{0};            // the thread the last block ran on
    std::vector<std::pair<int32_t, int32_t>> Messages() const;   // (selector, value) in order

private:
    static void QX47_ASIO_CALLBACK BufferSwitch(int32_t half, ASIOBool direct);
    static ASIOTime* QX47_ASIO_CALLBACK BufferSwitchTimeInfo(ASIOTime* time, int32_t half, ASIOBool direct);
    static void QX47_ASIO_CALLBACK SampleRateDidChange(ASIOSampleRate rate);
    static int32_t QX47_ASIO_CALLBACK AsioMessage(int32_t selector, int32_t value, void* message,
                                                  double* opt);
    void Block(int half);

    ASIOCallbacks m_callbacks{};
    std::vector<ASIOBufferInfo> m_infos;
    int m_inputs = 0;
    int32_t m_frames = 0;
    double m_rate = 0;
    BlockFn m_onBlock;
    uint32_t m_signalAfter = 0;
    HANDLE m_done;
    mutable std::mutex m_messageLock;
    std::vector<std::pair<int32_t, int32_t>> m_messages;
};
