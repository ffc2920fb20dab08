#pragma once
// For the engine's ASIO tests: the simulated driver of this build registered as installed (the
// way its own tests register it), a configuration key of this process alone, and a reader of the
// driver's live capture of its outputs.
#include <windows.h>
#include <SimAsioConfig.h>
#include <stdint.h>
#include <string>

#include "testsupport/WaitFor.h"

class CSimAsioConfig
{
public:
    // Registers QX47SimAsio.dll of the program folder and points the driver at this process's key.
    static bool Register()
    {
        HMODULE dll = LoadLibraryW(qx47sim::kSimAsioDllName);
        auto reg = dll ? (HRESULT(STDAPICALLTYPE*)())(void*)GetProcAddress(dll, "DllRegisterServer") : nullptr;
        const bool ok = reg != nullptr && reg() == S_OK;
        SetEnvironmentVariableW(qx47sim::kSimAsioConfigKeyEnv, Key().c_str());
        return ok;
    }
    static std::wstring Key()
    {
        return std::wstring(qx47sim::kSimAsioConfigKey) + L"Engine-" + std::to_wstring(GetCurrentProcessId());
    }

    // An empty configuration for one test; removed when the test ends.
    CSimAsioConfig()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, Key().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~CSimAsioConfig()
    {
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str());
    }
    CSimAsioConfig(const CSimAsioConfig&) = delete;
    CSimAsioConfig& operator=(const CSimAsioConfig&) = delete;

    void Set(const wchar_t* value, int32_t v)
    {
        const DWORD d = (DWORD)v;
        RegSetValueExW(m_key, value, 0, REG_DWORD, (const BYTE*)&d, sizeof(d));
    }
    void Set(const wchar_t* value, const std::wstring& text)
    {
        RegSetValueExW(m_key, value, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)));
    }
    void Remove(const wchar_t* value) { RegDeleteValueW(m_key, value); }

private:
    HKEY m_key = nullptr;
};

// The simulated driver registered once per process, with an empty configuration per test.
struct CSimDriver : CSimAsioConfig
{
    CSimDriver() { static const bool s_bRegistered = CSimAsioConfig::Register(); (void)s_bRegistered; }
};

// The driver's capture mapping, opened while the driver holds it; stays readable after.
class CSimCapture
{
public:
    explicit CSimCapture(const std::wstring& name)
    {
        m_map = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
        m_view = m_map ? (const uint8_t*)MapViewOfFile(m_map, FILE_MAP_READ, 0, 0, 0) : nullptr;
    }
    ~CSimCapture()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_map)
            CloseHandle(m_map);
    }
    CSimCapture(const CSimCapture&) = delete;
    CSimCapture& operator=(const CSimCapture&) = delete;

    bool IsOpen() const { return m_view != nullptr; }
    const qx47sim::SimAsioCaptureHeader& Header() const { return *(const qx47sim::SimAsioCaptureHeader*)m_view; }
    // Waits until the driver captured this many frames.
    bool WaitFrames(uint32_t frames, DWORD ms) const
    {
        return WaitFor([&] { return Header().framesCaptured >= frames; }, ms);
    }
    // One captured sample of an Int32LSB stream as the float it stands for (24 significant bits).
    double Sample(uint32_t frame, uint32_t channel) const
    {
        const qx47sim::SimAsioCaptureHeader& h = Header();
        int32_t v;
        memcpy(&v, m_view + h.headerSize + ((size_t)frame * h.channels + channel) * h.bytesPerSample, 4);
        return (double)(v >> 8) / 8388608.0;
    }

private:
    HANDLE m_map = nullptr;
    const uint8_t* m_view = nullptr;
};
