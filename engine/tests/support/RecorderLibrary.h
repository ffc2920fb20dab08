#pragma once
// The recording test plug-in's library, held loaded by the test and reset, so a test can set it
// up before a host loads it (same module, same configuration) and read its log afterwards.
#include <windows.h>
#include <QxTestRecorder.h>
#include <algorithm>
#include <string>
#include <vector>

class CRecorderLibrary
{
public:
    CRecorderLibrary() : m_module(LoadLibraryA("QxTestRecorder.dll")) { Proc<QxTestRecorder_ResetProc>("Reset")(); }
    ~CRecorderLibrary() { FreeLibrary(m_module); }
    CRecorderLibrary(const CRecorderLibrary&) = delete;
    CRecorderLibrary& operator=(const CRecorderLibrary&) = delete;

    template <class P>
    P Proc(const char* name) const
    {
        return (P)(void*)GetProcAddress(m_module, (std::string("QxTestRecorder_") + name).c_str());
    }
    std::vector<QxRecorderEntry> Log() const
    {
        std::vector<QxRecorderEntry> log(QX_TEST_RECORDER_LOG_CAPACITY);
        const int32_t n = Proc<QxTestRecorder_GetLogProc>("GetLog")(log.data(), (int32_t)log.size());
        log.resize((size_t)std::min<int32_t>(n, QX_TEST_RECORDER_LOG_CAPACITY));
        return log;
    }

private:
    HMODULE m_module;
};
