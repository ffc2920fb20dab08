/*
 * Runs a test's processes inside one Windows job object that ends them when its last handle
 * closes. Start creates each process, puts it in the job, lets it run and keeps its handle in
 * m_processes; the count queries and WaitAllEnded ask the job instead, so they cover child
 * processes as well. A handle returned by Start is only borrowed and is valid until the destructor
 * closes it.
 */
#include "TestJob.h"

#include "testsupport/WaitFor.h"

CTestJob::CTestJob() : m_hJob(CreateJobObjectW(nullptr, nullptr))
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(m_hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

CTestJob::~CTestJob()
{
    // Termination is asynchronous, so each started process gets up to five seconds to be really
    // gone before its handle is closed.
    TerminateJobObject(m_hJob, 1);
    for (HANDLE h : m_processes) {
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
    CloseHandle(m_hJob);
}

HANDLE CTestJob::Start(const std::wstring& program, const std::wstring& arguments, int showCommand,
                       const std::wstring& folder)
{
    // Quotes keep a path with spaces as one argument. CreateProcessW may write to the command
    // line, so it needs this modifiable string.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // 0 is a real show command (SW_HIDE), so only a negative number can mean none.
    if (showCommand >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(showCommand);
    }
    PROCESS_INFORMATION pi{};
    // Suspended until it is in the job, so nothing it starts can escape it.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return nullptr;
    // Wine refuses the assignment while the new process's first thread is still being set up,
    // which on a busy machine outlasts CreateProcess: ask again until it is ready.
    if (!WaitFor([&] { return AssignProcessToJobObject(m_hJob, pi.hProcess) != FALSE; }, 10000)) {
        // Still suspended and outside the job, this process would not end with it and must be
        // terminated here.
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return nullptr;
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    m_processes.push_back(pi.hProcess);
    return pi.hProcess;
}

DWORD CTestJob::TotalProcesses() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    QueryInformationJobObject(m_hJob, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr);
    return info.TotalProcesses;
}

DWORD CTestJob::ActiveProcesses() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    QueryInformationJobObject(m_hJob, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr);
    return info.ActiveProcesses;
}

bool CTestJob::WaitAllEnded(DWORD timeoutMs) const
{
    return WaitFor([this] { return ActiveProcesses() == 0; }, timeoutMs);
}
