#include "SimAsioFixture.h"

#include <cmath>
#include <numbers>

#include "AsioTestHost.h"
#include "SimAsioConfig.h"

using namespace qx47sim;

std::wstring SimAsioTest::s_key;

std::wstring TempPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"qx47simasio-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

double Sine(uint64_t frame, uint32_t frequency, double level, uint32_t rate)
{
    const uint64_t phase = (uint64_t(frequency) * frame) % rate;
    return level * std::sin(2.0 * std::numbers::pi * double(phase) / rate);
}

void SimAsioTest::SetUpTestSuite()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Register the driver of this build, wherever it lies, as a host would find it installed.
    HMODULE dll = LoadLibraryW(kSimAsioDllName);
    ASSERT_NE(dll, nullptr);
    auto reg = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(GetProcAddress(dll, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    // A configuration key of this process alone, so test programs may run side by side.
    s_key = std::wstring(kSimAsioConfigKey) + L"Test-" + std::to_wstring(GetCurrentProcessId());
    SetEnvironmentVariableW(kSimAsioConfigKeyEnv, s_key.c_str());
}

void SimAsioTest::SetUp()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, s_key.c_str());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, s_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &m_key, nullptr), ERROR_SUCCESS);
}

void SimAsioTest::TearDown()
{
    RegCloseKey(m_key);
    RegDeleteTreeW(HKEY_CURRENT_USER, s_key.c_str());
}

void SimAsioTest::Set(const wchar_t* value, int32_t v)
{
    const DWORD d = static_cast<DWORD>(v);
    RegSetValueExW(m_key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof(d));
}

void SimAsioTest::Set(const wchar_t* value, const std::wstring& text)
{
    RegSetValueExW(m_key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void SimAsioTest::FreeRun(uint32_t blocks, int32_t frames)
{
    Set(kValFreeRun, 1);
    Set(kValBlockLimit, static_cast<int32_t>(blocks));
    Set(kValPreferredBufferSize, frames);
    Set(kValMinBufferSize, 16);
}

DriverPtr SimAsioTest::CreateDriver()
{
    std::string why;
    IASIO* driver = CreateAsioDriverByName(kSimAsioDriverName, why);
    EXPECT_NE(driver, nullptr) << why;
    return DriverPtr(driver);
}
