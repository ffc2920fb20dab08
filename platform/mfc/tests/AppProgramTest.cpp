// A program on the framework's application object runs its message loop with pre-translation
// and idle work, ends when its main window goes, and exits with ExitInstance's code.
#include <gtest/gtest.h>
#include "QxMfc.h"
#include <stdio.h>
#include <string>

TEST(AppProgramTest, MessageLoopIdleWorkAndExitCode)
{
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    CString strReport;
    strReport.Format(L"%sqxmfc_program_%lu.txt", szTemp, ::GetCurrentProcessId());
    ::DeleteFileW(strReport);
    CString strCommand;
    strCommand.Format(L"QxMfcTestProgram.exe 7 %s", (LPCWSTR)strReport);

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessW(NULL, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    strCommand.ReleaseBuffer();
    DWORD dwWait = ::WaitForSingleObject(pi.hProcess, 60000);
    if (dwWait != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 99);
    DWORD dwExit = 0;
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ASSERT_EQ((DWORD)WAIT_OBJECT_0, dwWait) << "the program did not end with its main window";
    EXPECT_EQ(7u, dwExit);

    char szLine[256] = {};
    FILE* pFile = _wfopen(strReport, L"r");
    ASSERT_NE(nullptr, pFile);
    fgets(szLine, sizeof(szLine), pFile);
    fclose(pFile);
    ::DeleteFileW(strReport);
    EXPECT_EQ(std::string("taken=1 child=1 temps=1/0 main=cleared\n"), szLine);
}
