#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A job object that holds the processes a test starts, and every process they start in turn.
// Closing it (the destructor) ends them all, so no test leaves a process behind.
class CTestJob
{
public:
    CTestJob();
    ~CTestJob();
    CTestJob(const CTestJob&) = delete;
    CTestJob& operator=(const CTestJob&) = delete;

    // Starts a program inside the job; its process handle stays owned by the job object.
    // showCommand < 0: no show command is given. Returns null on failure.
    HANDLE Start(const std::wstring& program, const std::wstring& arguments, int showCommand = -1,
                 const std::wstring& folder = std::wstring());

    // Processes that ever ran in the job, and those running now.
    DWORD TotalProcesses() const;
    DWORD ActiveProcesses() const;
    // Waits up to timeoutMs for every process in the job to end.
    bool WaitAllEnded(DWORD timeoutMs) const;

private:
    HANDLE m_hJob;
    std::vector<HANDLE> m_processes;
};
