#include "RecordConfig.h"

#include <mmsystem.h>
#include <vector>

namespace
{
const wchar_t kSection[] = L"RecordCfg";

CStringW ReadName(LPCWSTR pszFile, LPCWSTR pszKey, LPCWSTR pszDefault)
{
    wchar_t szName[CRecordConfig::NAME_CHARS + 1] = {0};
    GetPrivateProfileStringW(kSection, pszKey, pszDefault, szName, CRecordConfig::NAME_CHARS + 1, pszFile);
    return szName;
}

template <class CAPS, class GETCAPS>
int FindDevice(UINT nDevices, GETCAPS pfnGetCaps, LPCWSTR pszName)
{
    std::vector<CStringW> names(nDevices);
    for (UINT i = 0; i < nDevices; ++i)
    {
        CAPS caps = {};
        if (pfnGetCaps(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR)
            names[i] = caps.szPname;
    }
    return CRecordConfig::FindName(names.data(), (int)nDevices, pszName);
}
} // namespace

CRecordConfig::CRecordConfig()
    : m_nBufferSize(DEFAULT_BUFFER_SIZE), m_strInName(L"QX47 In 1/2"), m_strOutName(L"QX47 Out 1/2")
{
}

void CRecordConfig::Read(LPCWSTR pszFile)
{
    const int nSize = (int)GetPrivateProfileIntW(kSection, L"BufferSize", DEFAULT_BUFFER_SIZE, pszFile);
    // The settings show the size as one of eight steps; any other stored number would pick no step.
    const bool bListed = nSize >= BUFFER_STEP && nSize <= BUFFER_STEP * BUFFER_STEPS && nSize % BUFFER_STEP == 0;
    m_nBufferSize = bListed ? nSize : DEFAULT_BUFFER_SIZE;
    m_strInName = ReadName(pszFile, L"InName", L"QX47 In 1/2");
    m_strOutName = ReadName(pszFile, L"OutName", L"QX47 Out 1/2");
}

void CRecordConfig::Write(LPCWSTR pszFile) const
{
    wchar_t szSize[16];
    wsprintfW(szSize, L"%d", m_nBufferSize);
    WritePrivateProfileStringW(kSection, L"BufferSize", szSize, pszFile);
    WritePrivateProfileStringW(kSection, L"InName", m_strInName.Left(NAME_CHARS), pszFile);
    WritePrivateProfileStringW(kSection, L"OutName", m_strOutName.Left(NAME_CHARS), pszFile);
}

int CRecordConfig::LastContaining(const CStringW* pNames, int nCount, LPCWSTR pszPart)
{
    int nFound = -1;
    for (int i = 0; i < nCount && pszPart != nullptr; ++i)
        if (pNames[i].Find(pszPart) >= 0)
            nFound = i;
    return nFound;
}

// A stored name is normally a device's whole name, as the settings took it; "Mic" must then find
// "Mic" and not the "Mic 2" listed after it. Only a name no device has in full (the defaults,
// which the system extends) is looked for as a part.
int CRecordConfig::FindName(const CStringW* pNames, int nCount, LPCWSTR pszName)
{
    for (int i = 0; i < nCount && pszName != nullptr; ++i)
        if (pNames[i] == pszName)
            return i;
    return LastContaining(pNames, nCount, pszName);
}

int CRecordConfig::FindInputDevice() const
{
    return FindDevice<WAVEINCAPSW>(waveInGetNumDevs(), [](UINT i, WAVEINCAPSW* p, UINT n) { return waveInGetDevCapsW(i, p, n); },
                                   m_strInName);
}

int CRecordConfig::FindOutputDevice() const
{
    return FindDevice<WAVEOUTCAPSW>(waveOutGetNumDevs(),
                                    [](UINT i, WAVEOUTCAPSW* p, UINT n) { return waveOutGetDevCapsW(i, p, n); }, m_strOutName);
}
