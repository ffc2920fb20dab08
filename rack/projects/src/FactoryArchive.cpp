#include "FactoryArchive.h"
// unzip.h first: it brings the zlib declarations iowin32.h is written against.
#include <unzip.h>
#include <iowin32.h>
#include <vector>

namespace
{
const int kChunk = 64 * 1024;
const int kNameBuffer = 1024;

// Entry names are stored in the archive in the ANSI code page of the program.
CString WideOf(const char* pszName)
{
    return CString(CA2W(pszName, CP_THREAD_ACP));
}

unzFile Zip(void* h)
{
    return static_cast<unzFile>(h);
}
} // namespace

CFactoryArchive::CFactoryArchive() : m_hZip(nullptr) {}

CFactoryArchive::~CFactoryArchive()
{
    Close();
}

bool CFactoryArchive::Open(const CString& strArchive)
{
    Close();
    // The wide file functions, so an archive under a folder that the ANSI page cannot spell opens.
    zlib_filefunc64_def functions;
    fill_win32_filefunc64W(&functions);
    m_hZip = unzOpen2_64((LPCWSTR)strArchive, &functions);
    return m_hZip != nullptr;
}

void CFactoryArchive::Close()
{
    if (m_hZip != nullptr)
        unzClose(Zip(m_hZip));
    m_hZip = nullptr;
}

bool CFactoryArchive::IsPlainFileName(const CString& strEntryName)
{
    return !strEntryName.IsEmpty() && strEntryName.FindOneOf(L"\\/") < 0 && strEntryName.Find(L"..") < 0;
}

bool CFactoryArchive::Locate(const CString& strFileName)
{
    if (m_hZip == nullptr || !IsPlainFileName(strFileName))
        return false;
    // The name goes through the ANSI page as the archive stores it, then both are compared.
    const CString strWanted = WideOf(CW2A(strFileName, CP_THREAD_ACP));
    for (int nResult = unzGoToFirstFile(Zip(m_hZip)); nResult == UNZ_OK; nResult = unzGoToNextFile(Zip(m_hZip)))
    {
        char szName[kNameBuffer] = {};
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(Zip(m_hZip), &info, szName, sizeof(szName) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const CString strName = WideOf(szName);
        if (IsPlainFileName(strName) && strName.CompareNoCase(strWanted) == 0)
            return true;
    }
    return false;
}

bool CFactoryArchive::ExtractTo(const CString& strPath)
{
    if (m_hZip == nullptr)
        return false;
    const int nSlash = strPath.ReverseFind(L'\\');
    const CString strFolder = nSlash > 0 ? strPath.Left(nSlash) : CString(L".");
    wchar_t szTemp[MAX_PATH] = {};
    if (!::GetTempFileNameW(strFolder, L"prj", 0, szTemp))
        return false;
    const HANDLE hFile = ::CreateFileW(szTemp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool bWhole = hFile != INVALID_HANDLE_VALUE && WriteCurrentEntry(hFile);
    if (hFile != INVALID_HANDLE_VALUE)
        bWhole = ::CloseHandle(hFile) && bWhole;
    if (bWhole && ::MoveFileExW(szTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(szTemp);
    return false;
}

// The current entry's bytes into the file; true only when all of them came and the archive's
// checksum agrees.
bool CFactoryArchive::WriteCurrentEntry(HANDLE hFile)
{
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(Zip(m_hZip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(Zip(m_hZip)) != UNZ_OK)
        return false;
    std::vector<char> chunk(kChunk);
    ZPOS64_T nTotal = 0;
    bool bOk = true;
    for (;;)
    {
        const int nRead = unzReadCurrentFile(Zip(m_hZip), chunk.data(), (unsigned)chunk.size());
        if (nRead <= 0)
        {
            bOk = nRead == 0;
            break;
        }
        DWORD dwWritten = 0;
        if (!::WriteFile(hFile, chunk.data(), (DWORD)nRead, &dwWritten, nullptr) || dwWritten != (DWORD)nRead)
        {
            bOk = false;
            break;
        }
        nTotal += (ZPOS64_T)nRead;
    }
    // Closing the entry checks its checksum once it was read to the end.
    const bool bChecked = unzCloseCurrentFile(Zip(m_hZip)) == UNZ_OK;
    return bOk && bChecked && nTotal == info.uncompressed_size;
}
