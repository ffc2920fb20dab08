/*
 * Keeps the two tables that turn a window handle into its CWnd. Permanent entries sit in one
 * process-wide map, reached through Instance and guarded by m_lock; temporary ones sit in a map
 * per thread and need no lock. CWnd::Attach and Detach maintain the first, while CWnd::FromHandle
 * falls back on the second.
 */
#include "CWindowMap.h"
#include "CWnd.h"

namespace
{
thread_local std::unordered_map<HWND, CWnd*>* t_pTemporaries = NULL;

class SharedLock
{
public:
    explicit SharedLock(CReaderWriterLock& lock, bool bExclusive) : m_lock(lock), m_bExclusive(bExclusive)
    {
        if (bExclusive)
            m_lock.LockExclusive();
        else
            m_lock.LockShared();
    }
    ~SharedLock()
    {
        if (m_bExclusive)
            m_lock.UnlockExclusive();
        else
            m_lock.UnlockShared();
    }

private:
    CReaderWriterLock& m_lock;
    bool m_bExclusive;
};
} // namespace

CWindowMap::CWindowMap() = default;

CWindowMap& CWindowMap::Instance()
{
    // Never destroyed: windows may still be torn down while the process ends.
    static CWindowMap* s_pMap = new CWindowMap;
    return *s_pMap;
}

CWnd* CWindowMap::LookupPermanent(HWND hWnd)
{
    SharedLock lock(m_lock, false);
    auto it = m_permanent.find(hWnd);
    return it != m_permanent.end() ? it->second : NULL;
}

BOOL CWindowMap::AddPermanent(HWND hWnd, CWnd* pWnd)
{
    SharedLock lock(m_lock, true);
    // emplace leaves an existing entry alone, so the first owner stays and the caller gets FALSE.
    return m_permanent.emplace(hWnd, pWnd).second;
}

void CWindowMap::RemovePermanent(HWND hWnd, CWnd* pWnd)
{
    SharedLock lock(m_lock, true);
    auto it = m_permanent.find(hWnd);
    // The owner check makes this harmless for a temporary object, whose handle may by now belong
    // to a permanent one.
    if (it != m_permanent.end() && it->second == pWnd)
        m_permanent.erase(it);
}

std::unordered_map<HWND, CWnd*>& CWindowMap::ThreadTemporaries()
{
    if (t_pTemporaries == NULL)
        t_pTemporaries = new std::unordered_map<HWND, CWnd*>();
    return *t_pTemporaries;
}

CWnd* CWindowMap::Temporary(HWND hWnd)
{
    // A reference into the map: a missing handle gets a NULL entry, filled in just below. The
    // object lasts until DeleteTemporaries runs on this thread, so callers must not store it.
    CWnd*& pWnd = ThreadTemporaries()[hWnd];
    if (pWnd == NULL)
    {
        pWnd = new CWnd;
        pWnd->m_hWnd = hWnd;
    }
    return pWnd;
}

void CWindowMap::DeleteTemporaries()
{
    if (t_pTemporaries == NULL)
        return;
    // Swap first: a destructor must not find the map half torn down.
    std::unordered_map<HWND, CWnd*> temporaries;
    temporaries.swap(*t_pTemporaries);
    for (auto& entry : temporaries)
    {
        entry.second->m_hWnd = NULL;   // the window is not the object's to destroy
        delete entry.second;
    }
}

INT_PTR CWindowMap::PermanentCount()
{
    SharedLock lock(m_lock, false);
    return (INT_PTR)m_permanent.size();
}

INT_PTR CWindowMap::TemporaryCount()
{
    return t_pTemporaries != NULL ? (INT_PTR)t_pTemporaries->size() : 0;
}
