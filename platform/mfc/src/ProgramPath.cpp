/*
 * Finds the running program's full path and cuts it at the last backslash to get its folder; if
 * the query fails, both are empty.
 */
#include "ProgramPath.h"

CString GetProgramFile()
{
    // Paths may exceed MAX_PATH; grow the buffer until the whole name fits.
    CString strPath;
    for (DWORD nSize = MAX_PATH;; nSize *= 2)
    {
        const DWORD nLen = ::GetModuleFileNameW(NULL, strPath.GetBuffer((int)nSize), nSize);
        if (nLen == 0)
        {
            strPath.ReleaseBuffer(0);
            return strPath;
        }
        // A cut-off name returns the full buffer size: 259 of 260 fits, while 260 of 260 tries
        // again with 520.
        if (nLen < nSize)
        {
            strPath.ReleaseBuffer((int)nLen);
            return strPath;
        }
        strPath.ReleaseBuffer(0);
    }
}

CString GetProgramFolder()
{
    const CString strPath = GetProgramFile();
    const int nSlash = strPath.ReverseFind(L'\\');
    return nSlash >= 0 ? strPath.Left(nSlash) : CString();
}
