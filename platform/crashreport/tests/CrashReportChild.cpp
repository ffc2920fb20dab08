// Started by CrashReportTest: installs the reporter with the report folder and flags of its
// command line ("<folder> <flags>") and then crashes on purpose.
#include <CrashReport.h>

#include <stdlib.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    CrashReportSetAppName(L"CrashChild");
    CrashReportSetReportFolder(argv[1]);
    CrashReportSetFlags(wcstoul(argv[2], NULL, 10));
    CrashReportInstallFilter();
    volatile int* pNowhere = NULL;
    *pNowhere = 1;
    return 0;
}
