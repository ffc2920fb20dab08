#include "SnapshotsManager.h"
#include "SmpEffect.h"
#include "SnapshotList.h"
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

// File layout: u32 lengths and counts (little-endian), texts without terminator in the thread's
// ANSI code page, f32 values.
namespace
{
const uint32_t EFFECT_NAME_MAX = 64;
const uint32_t SNAPSHOT_NAME_MAX = CSnapshot::NAME_SIZE;
const uint32_t TIME_MAX = CSnapshot::TIME_SIZE;

void CurrentTimeText(wchar_t* pszOut)
{
    time_t now = time(nullptr);
    struct tm* local = localtime(&now);
    if (local == nullptr || wcsftime(pszOut, CSnapshot::TIME_SIZE, L"%c", local) == 0)
        pszOut[0] = 0;
}

// Writes into memory first, so the file is only created once everything is known to be sound.
class CSnapshotWriter
{
public:
    void U32(uint32_t v) { Bytes(&v, 4); }
    void F32(float v) { Bytes(&v, 4); }
    void Bytes(const void* p, size_t n)
    {
        const BYTE* b = (const BYTE*)p;
        for (size_t i = 0; i < n; ++i)
            m_Data.Add(b[i]);
    }
    // Text with its length; false when the converted text is longer than the field allows.
    bool Text(const wchar_t* psz, uint32_t nMax)
    {
        char buffer[1024];
        int n = WideCharToMultiByte(CP_THREAD_ACP, 0, psz, (int)wcslen(psz), buffer, sizeof(buffer), nullptr, nullptr);
        if (n < 0 || (uint32_t)n > nMax || (n == 0 && psz[0] != 0))
            return false;
        U32((uint32_t)n);
        Bytes(buffer, (size_t)n);
        return true;
    }
    // Writes beside the target and renames, so a failure never leaves a partial file.
    bool Commit(const wchar_t* pszPath) const
    {
        CStringW strTemp(pszPath);
        strTemp += L".part";
        FILE* f = _wfopen(strTemp, L"wb");
        if (f == nullptr)
            return false;
        size_t n = (size_t)m_Data.GetSize();
        bool ok = fwrite(m_Data.GetData(), 1, n, f) == n;
        ok = fclose(f) == 0 && ok;
        if (ok)
            ok = MoveFileExW(strTemp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
        if (!ok)
            DeleteFileW(strTemp);
        return ok;
    }

private:
    CArray<BYTE, BYTE> m_Data;
};

// Reads a snapshot file field by field; no read goes past the end of the file, so a count that
// the file cannot hold fails before anything is taken for it.
class CSnapshotReader
{
public:
    ~CSnapshotReader()
    {
        if (m_pFile != nullptr)
            fclose(m_pFile);
    }
    bool Open(const wchar_t* pszPath)
    {
        m_pFile = _wfopen(pszPath, L"rb");
        if (m_pFile == nullptr || _fseeki64(m_pFile, 0, SEEK_END) != 0)
            return false;
        const __int64 nSize = _ftelli64(m_pFile);
        if (nSize < 0 || _fseeki64(m_pFile, 0, SEEK_SET) != 0)
            return false;
        m_nSize = (unsigned __int64)nSize;
        return true;
    }
    bool U32(uint32_t& v) { return Bytes(&v, 4); }
    bool Bytes(void* p, size_t n)
    {
        if (n > Left() || (n != 0 && fread(p, 1, n, m_pFile) != n))
            return false;
        m_nPos += n;
        return true;
    }
    // Text of at most nMax bytes, converted; false when too long, short or not fitting the field.
    // A NUL among the bytes ends the text there.
    bool Text(uint32_t nMax, wchar_t* pszOut, size_t cchOut)
    {
        uint32_t n;
        char buffer[1024];
        if (!U32(n) || n > nMax || !Bytes(buffer, n))
            return false;
        int cch = n ? MultiByteToWideChar(CP_THREAD_ACP, 0, buffer, (int)n, pszOut, (int)cchOut - 1) : 0;
        if (n != 0 && cch == 0)
            return false;
        pszOut[cch] = 0;
        return true;
    }
    unsigned __int64 Left() const { return m_nSize - m_nPos; }

private:
    FILE* m_pFile = nullptr;
    unsigned __int64 m_nSize = 0;
    unsigned __int64 m_nPos = 0;
};

bool WriteHeader(CSnapshotWriter& w, CSmpEffect* pNode)
{
    char szName[EFFECT_NAME_MAX + 1] = {0};
    pNode->EffGetEffectName(szName);
    uint32_t n = (uint32_t)strnlen(szName, EFFECT_NAME_MAX);
    w.U32(n);
    w.Bytes(szName, n);
    w.U32((uint32_t)pNode->m_pEffect->uniqueID);
    w.U32((uint32_t)pNode->m_pEffect->version);
    return true;
}

// Name, time, count and the plug-in's current number of values; false when the snapshot holds
// fewer values than the plug-in has parameters or a text does not fit the file's limits.
bool WriteSnapshot(CSnapshotWriter& w, const CSnapshot& s, int nParams)
{
    if (s.GetCount() < nParams || !w.Text(s.m_szName, SNAPSHOT_NAME_MAX) || !w.Text(s.m_szTime, TIME_MAX))
        return false;
    w.U32((uint32_t)nParams);
    for (int i = 0; i < nParams; ++i)
        w.F32(s.GetAt(i));
    return true;
}

bool ReadHeader(CSnapshotReader& r, CSmpEffect* pNode)
{
    uint32_t n, uid, version;
    char szName[EFFECT_NAME_MAX];
    if (!r.U32(n) || n > EFFECT_NAME_MAX || !r.Bytes(szName, n) || !r.U32(uid) || !r.U32(version))
        return false;
    return uid == (uint32_t)pNode->m_pEffect->uniqueID && version == (uint32_t)pNode->m_pEffect->version;
}

// A snapshot with a value for every parameter of the plug-in. Values beyond the parameter count
// are kept (a recall passes only the plug-in's own); fewer would make the list unsavable (a save
// writes one value per parameter). A value is kept as the plug-in gave it when the snapshot was
// saved: plug-ins answer outside 0 to 1 too. The name may be empty, as the file allows.
bool ReadSnapshot(CSnapshotReader& r, CSnapshot& s, int nParams)
{
    uint32_t nValues;
    if (!r.Text(SNAPSHOT_NAME_MAX, s.m_szName, CSnapshot::NAME_SIZE) ||
        !r.Text(TIME_MAX, s.m_szTime, CSnapshot::TIME_SIZE))
        return false;
    if (!r.U32(nValues) || nValues < (uint32_t)nParams || (unsigned __int64)nValues * 4 > r.Left())
        return false;
    // Sized once for the count the file was just found to hold: an array grown value by value
    // moves all its values again every thousand or so, which a large file pays in the square.
    s.m_Values.SetSize((INT_PTR)nValues);
    return r.Bytes(s.m_Values.GetData(), (size_t)nValues * 4);
}

bool HasName(const CSnapshotList& list, const wchar_t* pszName)
{
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (wcscmp(list[i].m_szName, pszName) == 0)
            return true;
    return false;
}
} // namespace

CSnapshotsManager::CSnapshotsManager() : m_pNode(nullptr)
{
}

int CSnapshotsManager::Init(CSmpEffect* pNode)
{
    m_pNode = pNode;
    return pNode != nullptr;
}

bool CSnapshotsManager::IsRow(int nRow) const
{
    return m_pNode != nullptr && nRow >= 0 && nRow < m_pNode->m_SnapshotList.GetCount();
}

void CSnapshotsManager::TakeCurrentValues(CSnapshot& snapshot) const
{
    snapshot.RemoveAll();
    int n = m_pNode->m_pEffect ? m_pNode->m_pEffect->numParams : 0;
    for (int i = 0; i < n; ++i)
        snapshot.Add(m_pNode->EffGetParameter(i));
    wchar_t szTime[CSnapshot::TIME_SIZE];
    CurrentTimeText(szTime);
    snapshot.SetCreatTime(szTime);
}

int CSnapshotsManager::Create(const wchar_t* pszName)
{
    if (m_pNode == nullptr || pszName == nullptr || pszName[0] == 0)
        return 0;
    CSnapshot snapshot;
    if (!snapshot.SetSnapshotName(pszName))
        return 0;
    TakeCurrentValues(snapshot);
    m_pNode->m_SnapshotList.Add(snapshot);
    return 1;
}

int CSnapshotsManager::Update(int nRow)
{
    if (!IsRow(nRow))
        return 0;
    TakeCurrentValues(m_pNode->m_SnapshotList[nRow]);
    return 1;
}

int CSnapshotsManager::Delete(int nRow)
{
    if (!IsRow(nRow))
        return 0;
    INT_PTR nBefore = m_pNode->m_SnapshotList.GetCount();
    m_pNode->m_SnapshotList.RemoveAt(nRow);
    return m_pNode->m_SnapshotList.GetCount() == nBefore - 1;
}

int CSnapshotsManager::Rename(int nRow, const wchar_t* pszName)
{
    if (!IsRow(nRow) || pszName == nullptr || pszName[0] == 0)
        return 0;
    return m_pNode->m_SnapshotList[nRow].SetSnapshotName(pszName) ? 1 : 0;
}

int CSnapshotsManager::Recall(int nRow)
{
    if (!IsRow(nRow))
        return 0;
    const CSnapshot& s = m_pNode->m_SnapshotList[nRow];
    // The file decides how many values a snapshot holds; the plug-in is only ever given indexes
    // of its own parameters, which it may use to index its own storage.
    int n = s.GetCount();
    if (m_pNode->m_pEffect != nullptr && m_pNode->m_pEffect->numParams < n)
        n = m_pNode->m_pEffect->numParams;
    for (int i = 0; i < n; ++i)
        m_pNode->EffSetParameter(i, s.GetAt(i));
    return 1;
}

int CSnapshotsManager::IsSnapshotNameExist(const wchar_t* pszName)
{
    if (m_pNode == nullptr || pszName == nullptr || pszName[0] == 0)
        return 0;
    return HasName(m_pNode->m_SnapshotList, pszName) ? 1 : 0;
}

bool CSnapshotsManager::HasPlugin(const wchar_t* pszPath) const
{
    return m_pNode != nullptr && pszPath != nullptr && m_pNode->m_pEffect != nullptr;
}

int CSnapshotsManager::SaveRows(const wchar_t* pszPath, int nFirst, int nCount, bool bWithCount)
{
    CSnapshotWriter w;
    WriteHeader(w, m_pNode);
    if (bWithCount)
        w.U32((uint32_t)nCount);
    for (int i = nFirst; i < nFirst + nCount; ++i)
        if (!WriteSnapshot(w, m_pNode->m_SnapshotList[i], m_pNode->m_pEffect->numParams))
            return 0;
    return w.Commit(pszPath) ? 1 : 0;
}

int CSnapshotsManager::SaveToFile(int nRow, const wchar_t* pszPath)
{
    if (!IsRow(nRow) || !HasPlugin(pszPath))
        return 0;
    return SaveRows(pszPath, nRow, 1, false);
}

int CSnapshotsManager::LoadFromFile(const wchar_t* pszPath)
{
    if (!HasPlugin(pszPath))
        return 0;
    const int nParams = m_pNode->m_pEffect->numParams;
    CSnapshotReader r;
    CSnapshot s;
    // A name the node holds already, the empty one too, is not taken twice.
    if (!r.Open(pszPath) || !ReadHeader(r, m_pNode) || !ReadSnapshot(r, s, nParams) ||
        HasName(m_pNode->m_SnapshotList, s.m_szName))
        return 0;
    m_pNode->m_SnapshotList.Add(s);
    return 1;
}

int CSnapshotsManager::SaveAllToFile(const wchar_t* pszPath)
{
    if (!HasPlugin(pszPath))
        return 0;
    return SaveRows(pszPath, 0, (int)m_pNode->m_SnapshotList.GetCount(), true);
}

int CSnapshotsManager::LoadAllFromFile(const wchar_t* pszPath)
{
    if (!HasPlugin(pszPath))
        return 0;
    const int nParams = m_pNode->m_pEffect->numParams;
    CSnapshotReader r;
    uint32_t nCount;
    if (!r.Open(pszPath) || !ReadHeader(r, m_pNode) || !r.U32(nCount))
        return 0;
    // Each sound snapshot is appended as it is read, so a file damaged further on keeps those
    // before the damage (the answer is 0 all the same). Every snapshot takes at least its three
    // counts, so the count cannot outrun the file.
    for (uint32_t i = 0; i < nCount; ++i)
    {
        CSnapshot s;
        if (!ReadSnapshot(r, s, nParams))
            return 0;
        if (!HasName(m_pNode->m_SnapshotList, s.m_szName))
            m_pNode->m_SnapshotList.Add(s);
    }
    return 1;
}
