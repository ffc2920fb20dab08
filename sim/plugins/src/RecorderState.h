// The recorder library's configuration and call log: one per module, for the module's lifetime,
// shared by every recorder instance the module creates.
//
// The test's thread writes the configuration before the host loads the plug-in; the host's
// threads append to the log. Appending claims a slot with an atomic counter, so no caller waits;
// readers are expected to read while the plug-in is idle.
#pragma once

#include "QxTestRecorder.h"
#include "Vst2Interface.h"

#include <atomic>

class RecorderState {
public:
    static RecorderState& Instance();

    struct HostCall {
        int32_t when;
        int32_t opcode;
        int32_t index;
        intptr_t value;
        void* ptr;
        float opt;
    };

    struct Config {
        int32_t magic;
        int32_t uniqueId;
        int32_t numInputs;
        int32_t numOutputs;
        int32_t numParams;
        int32_t numPrograms;
        int32_t flags;
        bool entryFails;
        float fill;  // what outputs without an input of their own carry
        bool hasAnswer[128];
        intptr_t answer[128];
        HostCall calls[QX_TEST_RECORDER_MAX_CALLS];
        int32_t callCount;
    };

    void Reset();
    Config& GetConfig() { return m_config; }
    bool AddHostCall(const HostCall& call);

    // Claims the next log entry, zeroed with its kind set; null when the log is full.
    QxRecorderEntry* Append(int32_t kind);
    int32_t CopyLog(QxRecorderEntry* entries, int32_t capacity) const;
    static void SetText(QxRecorderEntry* entry, const char* text);

    void CountProcess(int32_t which);
    int32_t ProcessCount(int32_t which) const;

    AEffect* GetLastEffect() const { return m_lastEffect.load(); }
    void SetLastEffect(AEffect* effect) { m_lastEffect.store(effect); }
    void ForgetEffect(AEffect* effect);

private:
    RecorderState();

    Config m_config;
    QxRecorderEntry m_log[QX_TEST_RECORDER_LOG_CAPACITY];
    std::atomic<int32_t> m_logCount{0};
    std::atomic<int32_t> m_processCounts[3];
    std::atomic<AEffect*> m_lastEffect{nullptr};
};
