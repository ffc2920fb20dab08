/*
 * Keeps the recorder's settings, call log and processing counters together in one object per
 * module. Reset restores the defaults, AddHostCall queues calls into the configuration, Append
 * hands out log entries for the caller and SetText to fill, and CopyLog copies them out. The log
 * count, the processing counts and the last effect pointer are atomic; the configuration is not.
 */
#include "RecorderState.h"

#include <algorithm>
#include <cstring>

RecorderState& RecorderState::Instance()
{
    static RecorderState state;
    return state;
}

RecorderState::RecorderState()
{
    Reset();
}

void RecorderState::Reset()
{
    // The last effect pointer is not part of a reset and keeps its value.
    std::memset(&m_config, 0, sizeof m_config);
    m_config.magic = kEffectMagic;
    m_config.uniqueId = QX_TEST_RECORDER_UNIQUE_ID;
    m_config.numInputs = 2;
    m_config.numOutputs = 2;
    m_config.numParams = 1;
    m_config.numPrograms = 1;
    m_config.flags = effFlagsCanReplacing;
    std::memset(m_log, 0, sizeof m_log);
    m_logCount.store(0);
    for (auto& count : m_processCounts)
        count.store(0);
}

bool RecorderState::AddHostCall(const HostCall& call)
{
    // The upper limit on when matches the 128 slots of the answer tables.
    if (m_config.callCount >= QX_TEST_RECORDER_MAX_CALLS || call.when < QXREC_AT_PROCESS || call.when >= 128)
        return false;
    m_config.calls[m_config.callCount++] = call;
    return true;
}

QxRecorderEntry* RecorderState::Append(int32_t kind)
{
    // The counter keeps rising once the log is full, so later callers get null and the total still
    // includes the entries that found no room.
    const int32_t slot = m_logCount.fetch_add(1);
    if (slot >= QX_TEST_RECORDER_LOG_CAPACITY)
        return nullptr;
    QxRecorderEntry* entry = &m_log[slot];
    std::memset(entry, 0, sizeof *entry);
    entry->kind = kind;
    return entry;
}

int32_t RecorderState::CopyLog(QxRecorderEntry* entries, int32_t capacity) const
{
    // The result is the number claimed, not copied: with 25 claimed and room for 10, ten entries
    // are copied and 25 is returned. A null buffer just asks for the total.
    const int32_t total = m_logCount.load();
    const int32_t n = std::min({total, capacity, static_cast<int32_t>(QX_TEST_RECORDER_LOG_CAPACITY)});
    if (entries && n > 0)
        std::memcpy(entries, m_log, sizeof(QxRecorderEntry) * n);
    return total;
}

void RecorderState::SetText(QxRecorderEntry* entry, const char* text)
{
    // A null entry is accepted, so the result of Append can be passed on unchecked.
    if (!entry || !text)
        return;
    std::strncpy(entry->text, text, sizeof entry->text - 1);
    entry->text[sizeof entry->text - 1] = '\0';
}

void RecorderState::CountProcess(int32_t which)
{
    if (which >= 0 && which < 3)
        m_processCounts[which].fetch_add(1);
}

int32_t RecorderState::ProcessCount(int32_t which) const
{
    return which >= 0 && which < 3 ? m_processCounts[which].load() : 0;
}

void RecorderState::ForgetEffect(AEffect* effect)
{
    // Clears the pointer only while it still names this effect: if A and then B were stored,
    // forgetting A leaves B in place.
    AEffect* expected = effect;
    m_lastEffect.compare_exchange_strong(expected, nullptr);
}
