#pragma once
// The accepted ASIO drivers with the one that is current: creates the current driver as an
// in-process COM object and releases it. At most one driver object is current in the process.
//
// Threads: UI thread; the current driver pointer is read by the driver's own thread.
#include <atomic>
#include "AsioDriverList.h"

class SONAFER_API AsioDrivers : public AsioDriverList
{
public:
    AsioDrivers();
    ~AsioDrivers() override;

    // Makes the accepted driver with this (cut) name current; on failure the driver current
    // before is brought back when it had another name.
    bool LoadDriver(const char* pszName);
    void RemoveCurrentDriver();
    bool GetCurrentClsid(GUID* pClsid);
    int GetCurrentIndex() const { return m_nCurrent; }

    // The process's current driver object, null when none.
    static IASIO* GetProcessDriver() { return s_pDriver.load(); }
    static void ClearProcessDriver() { s_pDriver.store(nullptr); }

private:
    bool CreateDriver(AsioDriverEntry* pEntry);
    int m_nCurrent;
    static std::atomic<IASIO*> s_pDriver;
};
